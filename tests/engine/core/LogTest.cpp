// The log: formatted lines, a replaceable sink, many threads at once.
#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/Log.h"

using namespace engine;

namespace {

// Captures every logged line for the tests. SetUp installs a sink that appends to lines under the
// mutex, since log may be called from several threads, and TearDown puts the previous sink back.
// That restore matters because the lambda holds this and must not stay installed once the fixture
// is gone.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = setLogSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(mutex);
            lines.push_back(line);
        });
    }
    void TearDown() override { setLogSink(previous); }
    LogSink previous;
    std::mutex mutex;
    std::vector<std::string> lines;
};

TEST_F(LogTest, FormatsOneLinePerCall) {
    log("player %d has %s", 7, "meat");
    log("%.2f%%", 12.5);
    std::string big(5000, 'x');
    log("[%s]", big.c_str());  // longer than the first buffer
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "player 7 has meat");
    EXPECT_EQ(lines[1], "12.50%");
    EXPECT_EQ(lines[2], "[" + big + "]");
}

TEST_F(LogTest, SinkCanBeReplacedAndRestored) {
    std::vector<std::string> other;
    // The returned sink is the one SetUp installed, so putting it back makes lines fill again and
    // also drops the lambda that refers to the local vector.
    LogSink mine = setLogSink([&](const std::string& line) { other.push_back(line); });
    log("to the other");
    setLogSink(mine);
    log("back");
    EXPECT_EQ(other, (std::vector<std::string>{"to the other"}));
    EXPECT_EQ(lines, (std::vector<std::string>{"back"}));
}

TEST_F(LogTest, ManyThreadsLoseNoLineAndMixNone) {
    constexpr int kThreads = 8, kEach = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kEach; ++i) log("thread %d line %d", t, i);
        });
    // Joining first lets the checks below read lines without taking the mutex.
    for (auto& th : threads) th.join();
    ASSERT_EQ(lines.size(), size_t(kThreads * kEach));
    // Each pair of t and i gives a different text, so 1600 lines must yield 1600 set entries; a
    // line written twice would make the set smaller.
    std::set<std::string> unique(lines.begin(), lines.end());
    EXPECT_EQ(unique.size(), lines.size());
    EXPECT_TRUE(unique.count("thread 3 line 199"));
}

}  // namespace

#pragma once
// Shared by the services tests: a scratch directory as the writable path and a fresh engine
// state for each test.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace services_test {

class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "services-XXXXXX").string();
        if (mkdtemp(pattern.data())) _path = pattern + "/";
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& path() const { return _path; }  // ends with '/'
    std::string file(const std::string& name) const { return _path + name; }

private:
    std::string _path;
};

// Runs frames until done() holds; real time passes between frames only so that a worker
// thread doing real I/O can progress. False when it never happened.
template <class Done>
bool pumpFramesUntil(Done done, std::chrono::seconds limit = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        engine::Director::getInstance()->mainLoop(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance()->reset();
        engine::FileUtils::getInstance()->setWritablePath(dir.path());
    }
    void TearDown() override {
        engine::Director::getInstance()->reset();
        engine::FileUtils::getInstance()->reset();
    }
    ScratchDir dir;
};

}  // namespace services_test

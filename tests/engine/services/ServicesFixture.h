#pragma once
// Shared by the services tests: a temporary directory as the writable path and a fresh engine
// state for each test.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "TempDir.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace services_test {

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
    testing_support::TempDir dir;
};

}  // namespace services_test

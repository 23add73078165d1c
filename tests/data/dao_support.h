#pragma once
// Shared set-up of the data tests: a fresh writable directory for the engine, fixture
// databases placed where the game opens them, and a capture of the log.
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DatabaseUtils.h"
#include "FixtureDatabase.h"
#include "TempDir.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace data_tests {

class LogCapture {
public:
    LogCapture() {
        _previous = engine::setLogSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(_mutex);
            _lines.push_back(line);
        });
    }
    ~LogCapture() { engine::setLogSink(_previous); }
    std::vector<std::string> lines() const {
        std::lock_guard<std::mutex> lock(_mutex);
        return _lines;
    }
    int count(const std::string& prefix) const {
        int n = 0;
        for (const auto& line : lines()) n += line.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
    void clear() {
        std::lock_guard<std::mutex> lock(_mutex);
        _lines.clear();
    }

private:
    mutable std::mutex _mutex;
    std::vector<std::string> _lines;
    engine::LogSink _previous;
};

// A test whose writable directory is a fresh temporary one.
class WritableDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance()->reset();
        engine::FileUtils::getInstance()->setWritablePath(dir.path());
    }
    void TearDown() override { engine::FileUtils::getInstance()->reset(); }

    // The database files where the game opens them.
    void makeSaveDatabase(const std::string& rows = "") {
        testing_support::FixtureDatabase::create(Qel::DatabaseUtils::getMovedSaveDataPath(), "save", rows);
    }
    void makeStaticDatabase(const std::string& rows = "") {
        testing_support::FixtureDatabase::create(Qel::DatabaseUtils::getMovedStaticDataPath(), "static", rows);
    }

    testing_support::TempDir dir;
};

}  // namespace data_tests

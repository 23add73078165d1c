#pragma once
// Shared set-up of the data tests: a fresh writable directory for the engine, fixture
// databases placed where the game opens them, and a capture of the log.
#include <string>

#include <gtest/gtest.h>

#include "DatabaseUtils.h"
#include "FixtureDatabase.h"
#include "LogCapture.h"
#include "TempDir.h"
#include "engine/FileUtils.h"

namespace data_tests {

using testing_support::LogCapture;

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

// The data directory's lock within one process: a lock is taken per open of the lock file, so
// two holders here stand for two games.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <string>

#include "DataDirLock.h"
#include "TempDir.h"

namespace {

using desktop::DataDirLock;

TEST(DataDirLockTest, OneHolderAtATimeAndFreeWhenItGoes) {
    testing_support::TempDir dir;
    struct stat info {};
    EXPECT_FALSE(DataDirLock::isHeld(dir.path()));
    EXPECT_NE(stat(dir.file(DataDirLock::LOCK_FILE).c_str(), &info), 0) << "asking made the lock file";

    std::string error;
    auto first = std::make_unique<DataDirLock>();
    ASSERT_TRUE(first->acquire(dir.path(), error)) << error;
    EXPECT_TRUE(DataDirLock::isHeld(dir.path()));
    EXPECT_TRUE(DataDirLock::isHeld(dir.path())) << "asking took the lock away";

    DataDirLock second;
    EXPECT_FALSE(second.acquire(dir.path(), error));
    std::string shown = dir.path();
    shown.pop_back();
    EXPECT_EQ(error, "another game is running on " + shown);

    first.reset();
    EXPECT_FALSE(DataDirLock::isHeld(dir.path()));
    EXPECT_TRUE(second.acquire(dir.path(), error)) << error;
    EXPECT_TRUE(second.held());
}

TEST(DataDirLockTest, ADirectoryThatCannotHoldTheFileIsAClearError) {
    testing_support::TempDir dir;
    DataDirLock lock;
    std::string error;
    EXPECT_FALSE(lock.acquire(dir.file("missing"), error));
    EXPECT_EQ(error.rfind("cannot open " + dir.file("missing/") + DataDirLock::LOCK_FILE + ": ", 0), 0u) << error;
    EXPECT_FALSE(lock.held());
}

}  // namespace

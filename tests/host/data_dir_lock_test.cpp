// The data directory's lock within one process: a lock is taken per open of the directory, so
// two holders here stand for two games.
#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "DataDirLock.h"
#include "TempDir.h"

namespace {

using desktop::DataDirLock;

std::vector<std::string> entries(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (const dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}

TEST(DataDirLockTest, OneHolderAtATimeAndFreeWhenItGoes) {
    testing_support::TempDir dir;
    EXPECT_FALSE(DataDirLock::isHeld(dir.path()));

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

// Nothing in the directory stands for the lock, so nothing a player deletes there lets a
// second game in; an earlier build's lock file is left alone and stops nobody.
TEST(DataDirLockTest, TheLockIsNoFileAPlayerCouldDelete) {
    testing_support::TempDir dir;
    std::string error;
    DataDirLock first;
    ASSERT_TRUE(first.acquire(dir.path(), error)) << error;
    EXPECT_TRUE(entries(dir.path()).empty()) << "the lock made " << ::testing::PrintToString(entries(dir.path()));
    DataDirLock second;
    EXPECT_FALSE(second.acquire(dir.path(), error));

    testing_support::TempDir older;
    std::ofstream(older.file("game.lock")) << "";
    DataDirLock onOlder;
    EXPECT_TRUE(onOlder.acquire(older.path(), error)) << error;
    EXPECT_EQ(entries(older.path()), std::vector<std::string>{"game.lock"});
}

TEST(DataDirLockTest, AMissingDirectoryIsAClearError) {
    testing_support::TempDir dir;
    DataDirLock lock;
    std::string error;
    EXPECT_FALSE(lock.acquire(dir.file("missing"), error));
    EXPECT_EQ(error, "cannot open " + dir.file("missing") + ": No such file or directory");
    EXPECT_FALSE(lock.held());
    EXPECT_FALSE(DataDirLock::isHeld(dir.file("missing")));
}

}  // namespace

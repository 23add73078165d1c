// Saves the file refuses for a while (another program's lock of any kind, a full disk, an I/O
// error at the commit): each is kept whole, merged by row, read as kept, and written whole as
// soon as the file takes it; the file meanwhile keeps its last whole state.
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include <sqlite3.h>

#include "HeldLock.h"
#include "Refusal.h"
#include "SaveData.h"
#include "SaveDataTransaction.h"
#include "engine/Director.h"
#include "engine/Scheduler.h"
#include "save_support.h"

namespace {

using data_tests::LogCapture;
using testing_support::HeldLock;
using testing_support::Refusal;

const char* const KEPT = "save data refused by the file, saves kept until it takes them: ";
const char* const WRITTEN = "save data written to the file: ";

// What the game's own DAOs read: "count/power/grill rows".
std::string seen() {
    Meat meat;
    MeatsSaveDao().selectByCode(meat, "001");
    PlayerState player;
    PlayerStateSaveDao().select(player);
    return std::to_string(meat.get_prey_count()) + "/" + std::to_string(player.get_women_power()) + "/" +
           std::to_string(DeployedMeatsDao().selectAll().size());
}

// The scheduler's frames, as the game would run them, for the given seconds.
void frames(float seconds) {
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    for (float t = 0; t < seconds; t += 0.05f) scheduler->update(0.05f);
}

Qel::SaveData& save() { return *Qel::SaveData::inUse(); }

class KeptSavesTest : public data_tests::SaveTest, public ::testing::WithParamInterface<Refusal::Kind> {};

// Alone and in a scope: the file keeps its last whole state, the game reads what it saved,
// and the retry writes everything, whole, once the cause is gone.
TEST_P(KeptSavesTest, ASaveTheFileRefusesIsKeptWholeAndWrittenOnceItTakesIt) {
    for (const bool scoped : {false, true}) {
        SCOPED_TRACE(scoped ? "scope" : "alone");
        makeDatabases();
        LogCapture log;
        Refusal refusal(GetParam());
        refusal.start();
        if (scoped) {
            const Qel::SaveDataTransaction scope;
            EXPECT_TRUE(take());
        } else {
            EXPECT_TRUE(take());
        }
        EXPECT_EQ(refusal.read(data_tests::SaveTest::savedOn), "0/0/1");
        EXPECT_EQ(seen(), "1/5/0");
        EXPECT_TRUE(save().hasKeptSaves());
        frames(1.0f);
        EXPECT_TRUE(writeCount(2));
        EXPECT_EQ(refusal.read(data_tests::SaveTest::savedOn), "0/0/1");
        EXPECT_EQ(seen(), "2/5/0");
        refusal.end();
        frames(0.2f);
        EXPECT_FALSE(save().hasKeptSaves());
        EXPECT_EQ(saved(), "2/5/0");
        EXPECT_EQ(log.count(KEPT), 1) << log.text();
        EXPECT_EQ(log.count(WRITTEN), 1) << log.text();
        EXPECT_EQ(log.count("exception: "), 0) << log.text();

        // The file again, as ever.
        EXPECT_TRUE(take(3, 7));
        EXPECT_EQ(saved(), "3/7/0");
    }
}

// However long the file refuses, the kept saves hold each row once: their memory does not
// grow with the number of saves.
TEST_P(KeptSavesTest, KeptSavesAreMergedByRow) {
    Refusal refusal(GetParam());
    refusal.start();
    take(1, 1);
    const size_t first = save().keptBytes();
    for (int i = 2; i <= 500; ++i) take(i, i);
    EXPECT_LE(save().keptBytes(), first + 1024);
    EXPECT_EQ(seen(), "500/500/0");
    refusal.end();
    EXPECT_TRUE(save().writeKeptSaves());
    EXPECT_EQ(saved(), "500/500/0");
}

// No save waits for the cause: a generous bound, far below a second, for many saves.
TEST_P(KeptSavesTest, NoSaveStopsTheGameForTheRefusal) {
    Refusal refusal(GetParam());
    refusal.start();
    const auto begun = std::chrono::steady_clock::now();
    for (int i = 1; i <= 3; ++i) take(i, i);
    frames(0.5f);
    const auto spent = std::chrono::steady_clock::now() - begun;
    EXPECT_LT(spent, std::chrono::milliseconds(900));
    refusal.end();
}

INSTANTIATE_TEST_SUITE_P(Causes, KeptSavesTest,
                         ::testing::Values(Refusal::EXCLUSIVE, Refusal::READER, Refusal::WRITER, Refusal::DISK_FULL,
                                           Refusal::IO_ERROR),
                         [](const ::testing::TestParamInfo<Refusal::Kind>& info) {
                             return std::string(Refusal::name(info.param));
                         });

class KeptSavesReadTest : public data_tests::SaveTest {};

// A lock that shuts readers out: a kept row reads as kept; a row that is not kept cannot be
// read, and that is said once, not at every read.
TEST_F(KeptSavesReadTest, WhatCannotBeReadIsSaidOnce) {
    LogCapture log;
    HeldLock lock(HeldLock::EXCLUSIVE);
    EXPECT_TRUE(writeCount(4));
    Meat meat;
    MeatsSaveDao().selectByCode(meat, "001");
    EXPECT_EQ(meat.get_prey_count(), 4);
    for (int i = 0; i < 5; ++i) {
        PlayerState player;
        player.set_women_power(-1);
        PlayerStateSaveDao().select(player);
        EXPECT_EQ(player.get_women_power(), -1);
        EXPECT_TRUE(MeatsSaveDao().selectAll().empty());
    }
    EXPECT_EQ(log.count("save data cannot be read now, nothing read: "), 1) << log.text();
    EXPECT_EQ(log.count("exception: "), 0) << log.text();

    // Once the player row is saved, it is kept whole and reads as kept.
    PlayerState player;
    player.set_uuid("u");
    player.set_id(1);
    player.set_women_power(8);
    PlayerStateSaveDao().update(player);
    PlayerState read;
    PlayerStateSaveDao().select(read);
    EXPECT_EQ(read.get_uuid(), "u");
    EXPECT_EQ(read.get_women_power(), 8);
}

// A kept row the file refuses for good once the cause is gone (the other program changed the
// file meanwhile) is dropped alone: the others are written.
TEST_F(KeptSavesReadTest, AKeptRowTheFileRefusesForGoodIsDroppedAlone) {
    LogCapture log;
    {
        HeldLock lock(HeldLock::WRITER);
        EXPECT_TRUE(take());
        lock.db().exec("CREATE TRIGGER reject BEFORE DELETE ON deployed_meats "
                       "BEGIN SELECT RAISE(ABORT, 'grill refused'); END;");
        lock.commit();
    }
    EXPECT_TRUE(save().writeKeptSaves());
    EXPECT_EQ(saved(), "1/5/1");
    EXPECT_EQ(log.count("save data: a kept row dropped: deployed_meats: grill refused"), 1) << log.text();
    EXPECT_EQ(log.count(WRITTEN), 1) << log.text();
    EXPECT_FALSE(save().hasKeptSaves());
}

// A cause that goes in the middle of a scope leaves no part of it in the file, and none is
// lost.
TEST_F(KeptSavesReadTest, ACauseGoneDuringAScopeLeavesNoPartOfIt) {
    for (const auto kind : {HeldLock::READER, HeldLock::WRITER, HeldLock::EXCLUSIVE}) {
        SCOPED_TRACE(HeldLock::name(kind));
        makeDatabases();
        {
            HeldLock lock(kind);
            const Qel::SaveDataTransaction scope;
            EXPECT_TRUE(writeCount(1));
            lock.release();
            PlayerState player;
            player.set_women_power(5);
            PlayerStateSaveDao().update(player);
            EXPECT_TRUE(DeployedMeatsDao().deleteAndInsert({}));
        }
        const std::string after = saved();
        EXPECT_TRUE(after == "0/0/1" || after == "1/5/0") << after;
        EXPECT_TRUE(save().writeKeptSaves());
        EXPECT_EQ(saved(), "1/5/0");
    }
}

// A save once the file is free again, before any frame retried: the kept saves go first, then
// the save itself, alone or as a scope, on the file.
TEST_F(KeptSavesReadTest, TheFirstSaveOnceTheFileIsFreeWritesTheKeptSavesFirst) {
    for (const bool scoped : {false, true}) {
        SCOPED_TRACE(scoped ? "scope" : "alone");
        makeDatabases();
        {
            HeldLock lock(HeldLock::WRITER);
            EXPECT_TRUE(take());
        }
        if (scoped) {
            const Qel::SaveDataTransaction scope;
            EXPECT_TRUE(writeCount(3));
        } else {
            EXPECT_TRUE(writeCount(3));
        }
        EXPECT_FALSE(save().hasKeptSaves());
        EXPECT_EQ(saved(), "3/5/0");
    }
}

// A disk that fills in the middle of a scope on the file, at its first change: that write and
// every later one of the scope are kept with it, whole.
TEST_F(KeptSavesReadTest, AScopeRefusedInTheMiddleIsKeptWhole) {
    LogCapture log;
    {
        testing_support::VfsShim full;
        {
            const Qel::SaveDataTransaction scope;
            full.failEveryWrite(SQLITE_FULL);
            EXPECT_TRUE(take());
            EXPECT_TRUE(writeCount(2));
        }
        EXPECT_TRUE(save().hasKeptSaves());
        EXPECT_EQ(saved(), "0/0/1");
        EXPECT_EQ(seen(), "2/5/0");
    }
    EXPECT_TRUE(save().writeKeptSaves());
    EXPECT_EQ(saved(), "2/5/0");
    EXPECT_EQ(log.count(KEPT), 1) << log.text();
    EXPECT_EQ(log.count("exception: "), 0) << log.text();
}

// The owner's end is the file's last chance: what it takes then is written whole.
TEST_F(KeptSavesReadTest, TheSavesEndWritesWhatTheFileTakesThen) {
    auto owner = std::make_unique<Qel::SaveData>();
    {
        HeldLock lock(HeldLock::READER);
        EXPECT_TRUE(take());
        EXPECT_TRUE(owner->hasKeptSaves());
    }
    owner.reset();
    EXPECT_EQ(saved(), "1/5/0");
}

}  // namespace

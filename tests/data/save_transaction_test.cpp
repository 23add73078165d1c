// The save transaction: the save DAOs of one scope share one connection and commit together
// or not at all; nested scopes join; outside a scope every DAO saves on its own, as before. A
// save that meets another program's lock is kept back whole and written once the lock is free.
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <thread>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "DeployedMeat.h"
#include "DeployedMeatsDao.h"
#include "HeldLock.h"
#include "Meat.h"
#include "MeatsDao.h"
#include "MeatsSaveDao.h"
#include "PlayerState.h"
#include "PlayerStateSaveDao.h"
#include "SaveDataTransaction.h"
#include "VfsShim.h"
#include "dao_support.h"
#include "engine/Director.h"
#include "engine/Scheduler.h"

namespace {

using data_tests::LogCapture;
using data_tests::WritableDirTest;
using testing_support::FixtureDatabase;
using testing_support::HeldLock;

const char* const ROLLED_BACK = "save data transaction rolled back: ";

std::string joined(const LogCapture& log) {
    std::string text;
    for (const std::string& line : log.lines()) text += line + "\n";
    return text;
}

class SaveTransactionTest : public WritableDirTest {
protected:
    void SetUp() override {
        WritableDirTest::SetUp();
        makeDatabases();
    }

    // A kind eaten 0 times, a player with 0 women power and one meat on the grill.
    void makeDatabases() {
        makeSaveDatabase(
            "INSERT INTO meats (code, enable, prey_count) VALUES ('001', 1, 0);"
            "INSERT INTO player_state (uuid, id, women_power) VALUES ('u', 1, 0);"
            "INSERT INTO deployed_meats VALUES (1, '001', 0.5, 0.5);");
        makeStaticDatabase("INSERT INTO meats (code, name, category, rank) VALUES ('001', 'kalbi', 'torvanel', 1);");
    }

    // What another connection reads: "count/power/grill rows".
    static std::string saved() {
        SQLite::Database db(Qel::DatabaseUtils::getMovedSaveDataPath(), SQLite::OPEN_READONLY);
        return db.execAndGet("SELECT prey_count FROM meats WHERE code = '001'").getString() + "/" +
               db.execAndGet("SELECT women_power FROM player_state").getString() + "/" +
               db.execAndGet("SELECT count(*) FROM deployed_meats").getString();
    }

    // One take's three writes, each through a DAO of its own: the count 1, the power 5, the
    // grill emptied. False when a write reported a failure.
    static bool take(int64_t count = 1, int64_t power = 5) {
        const bool counted = writeCount(count);
        PlayerState player;
        PlayerStateSaveDao().select(player);
        player.set_women_power(power);
        PlayerStateSaveDao().update(player);
        const bool grill = DeployedMeatsDao().deleteAndInsert({});
        return counted && grill;
    }

    // The kind's eaten count through a DAO of its own. False when it reported a failure.
    static bool writeCount(int64_t count) {
        Meat meat;
        meat.set_code("001");
        meat.set_enable(1);
        meat.set_prey_count(count);
        return MeatsSaveDao().update(meat);
    }

    static void rejectGrillWrites() {
        FixtureDatabase::exec(Qel::DatabaseUtils::getMovedSaveDataPath(),
                              "CREATE TRIGGER reject BEFORE DELETE ON deployed_meats "
                              "BEGIN SELECT RAISE(ABORT, 'grill refused'); END;"
                              "CREATE TRIGGER reject_new BEFORE INSERT ON deployed_meats "
                              "BEGIN SELECT RAISE(ABORT, 'grill refused'); END;");
    }
};

TEST_F(SaveTransactionTest, CommitsEveryWriteAtItsEndAndNoneBefore) {
    LogCapture log;
    {
        const Qel::SaveDataTransaction scope;
        EXPECT_TRUE(take());
        // The DAOs see their own writes; other connections still see the old rows.
        Meat meat;
        MeatsSaveDao().selectByCode(meat, "001");
        EXPECT_EQ(meat.get_prey_count(), 1);
        EXPECT_TRUE(DeployedMeatsDao().selectAll().empty());
        EXPECT_EQ(saved(), "0/0/1");
    }
    EXPECT_EQ(saved(), "1/5/0");
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(SaveTransactionTest, DaosInsideBorrowOneConnectionAndContentReadsOpenTheirOwn) {
    testing_support::VfsShim shim;
    {
        const Qel::SaveDataTransaction scope;
        // Two DAOs alive at once, a read among the writes, and a content read.
        DeployedMeatsDao grill;
        MeatsSaveDao counts;
        Meat meat;
        counts.selectByCode(meat, "001");
        MeatsDao().selectBySaveData(meat);
        EXPECT_EQ(meat.get_name(), "kalbi");
        meat.set_prey_count(2);
        EXPECT_TRUE(counts.update(meat));
        EXPECT_TRUE(grill.deleteAndInsert({}));
        PlayerState player;
        player.load();
        player.save();
    }
    EXPECT_EQ(shim.mostAtOnce("save_data.sqlite"), 1);
    EXPECT_EQ(shim.mostAtOnce("static_data.sqlite"), 1);
    EXPECT_EQ(saved(), "2/0/0");
}

// Each way a scope can go wrong leaves every row as it was, with one line that says why.
TEST_F(SaveTransactionTest, AFailureInsideRollsBackEverything) {
    struct Case {
        const char* name;
        const char* reason;  // the rest of the roll-back line
    };
    const Case cases[] = {
        {"grill write fails", "an operation failed"},
        {"exception passes", "an exception passed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeDatabases();
        const std::string name = c.name;
        if (name == "grill write fails") rejectGrillWrites();
        LogCapture log;
        try {
            const Qel::SaveDataTransaction scope;
            const bool written = take();
            EXPECT_EQ(written, name != "grill write fails");
            if (name == "grill write fails") {
                // Nothing after the failure may land on its own.
                EXPECT_FALSE(writeCount(9));
            }
            if (name == "exception passes") throw std::runtime_error("interrupted");
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(saved(), "0/0/1");
        EXPECT_EQ(log.count(ROLLED_BACK), 1) << joined(log);
        EXPECT_EQ(log.count(std::string(ROLLED_BACK) + c.reason), 1) << joined(log);
        EXPECT_EQ(log.count("exception: "), name == "grill write fails" ? 1 : 0) << joined(log);

        // Afterwards the DAOs save on their own again.
        if (name == "grill write fails") {
            FixtureDatabase::exec(Qel::DatabaseUtils::getMovedSaveDataPath(),
                                  "DROP TRIGGER reject; DROP TRIGGER reject_new;");
        }
        EXPECT_TRUE(take(3, 7));
        EXPECT_EQ(saved(), "3/7/0");
    }
}

const char* const DEFERRED = "save data locked by another program, saving deferred: ";
const char* const WRITTEN_AGAIN = "save data written again: ";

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

// A save that meets another program's lock, in a scope or alone, writes nothing: the file keeps
// its last whole state, the game goes on with what it saved, and once the lock is free the
// scheduled retry writes every save it kept back.
TEST_F(SaveTransactionTest, ASaveThatMeetsALockIsWrittenWholeOnceTheLockIsFree) {
    // The frames never wait longer than this for a lock.
    EXPECT_LE(Qel::DatabaseUtils::SAVE_DATA_BUSY_TIMEOUT_MS, 50);
    for (const auto kind : {HeldLock::READER, HeldLock::WRITER}) {
        for (const bool scoped : {false, true}) {
            SCOPED_TRACE(std::string(HeldLock::name(kind)) + (scoped ? ", scope" : ", alone"));
            makeDatabases();
            LogCapture log;
            {
                HeldLock lock(kind);
                if (scoped) {
                    const Qel::SaveDataTransaction scope;
                    EXPECT_TRUE(take());
                } else {
                    EXPECT_TRUE(take());
                }
                EXPECT_EQ(saved(), "0/0/1");
                EXPECT_EQ(seen(), "1/5/0");
                EXPECT_TRUE(Qel::SaveDataTransaction::isDeferred());
                {
                    // Retried while the lock is held: refused at once, before anything is written.
                    testing_support::VfsShim shim;
                    frames(1.0f);
                    EXPECT_EQ(shim.writes(), 0);
                }
                EXPECT_TRUE(writeCount(2));
                EXPECT_EQ(saved(), "0/0/1");
                EXPECT_EQ(seen(), "2/5/0");
            }
            frames(0.2f);
            EXPECT_EQ(saved(), "2/5/0");
            EXPECT_FALSE(Qel::SaveDataTransaction::isDeferred());
            EXPECT_EQ(log.count(DEFERRED), 1) << joined(log);
            EXPECT_EQ(log.count(WRITTEN_AGAIN), 1) << joined(log);
            EXPECT_EQ(log.count("exception: "), 0) << joined(log);

            // The file again.
            EXPECT_TRUE(take(3, 7));
            EXPECT_EQ(saved(), "3/7/0");
            EXPECT_EQ(log.lines().size(), 2u) << joined(log);
        }
    }
}

// A lock let go in the middle of a save leaves no part of it in the file, and none is lost.
TEST_F(SaveTransactionTest, ALockLetGoDuringASaveLeavesNoPartOfIt) {
    for (const auto kind : {HeldLock::READER, HeldLock::WRITER}) {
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
        EXPECT_TRUE(Qel::SaveDataTransaction::writeDeferred());
        EXPECT_EQ(saved(), "1/5/0");
    }
}

// A lock that shuts readers out too leaves nothing to copy: the save is lost, whole, and the
// next one after the lock goes to the file.
TEST_F(SaveTransactionTest, ASaveThatCannotEvenCopyTheFileIsLostWhole) {
    LogCapture log;
    {
        HeldLock lock(HeldLock::EXCLUSIVE);
        {
            const Qel::SaveDataTransaction scope;
            EXPECT_FALSE(take());
        }
        EXPECT_FALSE(take());
        EXPECT_FALSE(Qel::SaveDataTransaction::isDeferred());
    }
    EXPECT_EQ(saved(), "0/0/1");
    EXPECT_GE(log.count("save data locked, nothing read or saved: "), 1) << joined(log);
    EXPECT_EQ(log.count(DEFERRED), 0) << joined(log);
    EXPECT_TRUE(take(3, 7));
    EXPECT_EQ(saved(), "3/7/0");
}

// A kept-back save that the file refuses once the lock is gone (the other program changed it)
// is dropped alone: the others are written.
TEST_F(SaveTransactionTest, AKeptBackSaveTheFileRefusesIsDroppedAlone) {
    LogCapture log;
    {
        HeldLock lock(HeldLock::WRITER);
        EXPECT_TRUE(take());
        lock.db().exec("CREATE TRIGGER reject BEFORE DELETE ON deployed_meats "
                       "BEGIN SELECT RAISE(ABORT, 'grill refused'); END;");
        lock.commit();
    }
    EXPECT_TRUE(Qel::SaveDataTransaction::writeDeferred());
    EXPECT_EQ(saved(), "1/5/1");
    EXPECT_EQ(log.count("save data: a deferred save dropped: grill refused"), 1) << joined(log);
    EXPECT_EQ(log.count(WRITTEN_AGAIN), 1) << joined(log);
    EXPECT_FALSE(Qel::SaveDataTransaction::isDeferred());
}

TEST_F(SaveTransactionTest, NestedScopesJoinTheOuterOne) {
    LogCapture log;
    {
        const Qel::SaveDataTransaction outer;
        {
            const Qel::SaveDataTransaction inner;
            EXPECT_TRUE(take());
        }
        EXPECT_EQ(saved(), "0/0/1") << "an inner scope commits nothing by itself";
        EXPECT_TRUE(writeCount(2));
    }
    EXPECT_EQ(saved(), "2/5/0");

    // A failure in an inner scope spoils the outer one, with a single line.
    rejectGrillWrites();
    {
        const Qel::SaveDataTransaction outer;
        EXPECT_TRUE(writeCount(8));
        {
            const Qel::SaveDataTransaction inner;
            EXPECT_FALSE(DeployedMeatsDao().deleteAndInsert({DeployedMeat()}));
        }
        PlayerState player;
        player.set_women_power(9);
        PlayerStateSaveDao().update(player);
    }
    EXPECT_EQ(saved(), "2/5/0");
    EXPECT_EQ(log.count(ROLLED_BACK), 1) << joined(log);
}

// A DAO made before a scope began and used inside it joins it: its write is rolled back with
// the scope's, and no second connection meets the scope's lock.
TEST_F(SaveTransactionTest, ADaoMadeBeforeAScopeJoinsIt) {
    LogCapture log;
    MeatsSaveDao early;
    try {
        const Qel::SaveDataTransaction scope;
        Meat meat;
        meat.set_code("001");
        meat.set_prey_count(6);
        EXPECT_TRUE(early.update(meat));
        throw std::runtime_error("interrupted");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(saved(), "0/0/1");
    EXPECT_FALSE(Qel::SaveDataTransaction::isDeferred());
    EXPECT_EQ(log.count(std::string(ROLLED_BACK) + "an exception passed"), 1) << joined(log);
}

TEST_F(SaveTransactionTest, OutsideAScopeEveryDaoSavesOnItsOwn) {
    EXPECT_FALSE(Qel::SaveDataTransaction::inScope());
    EXPECT_TRUE(writeCount(4));
    EXPECT_EQ(saved(), "4/0/1");

    // The grill's rewrite is still a transaction of its own.
    rejectGrillWrites();
    LogCapture log;
    EXPECT_FALSE(DeployedMeatsDao().deleteAndInsert({}));
    EXPECT_EQ(saved(), "4/0/1");
    EXPECT_EQ(log.count("exception: "), 1);
    EXPECT_EQ(log.count(ROLLED_BACK), 0);

    // A scope lends its connection to its own thread only.
    const Qel::SaveDataTransaction scope;
    EXPECT_TRUE(Qel::SaveDataTransaction::inScope());
    bool lentElsewhere = true;
    std::thread([&lentElsewhere] { lentElsewhere = Qel::SaveDataTransaction::inScope(); }).join();
    EXPECT_FALSE(lentElsewhere);
}

// A scope that cannot begin writes nothing, not even through connections of the DAOs' own.
TEST_F(SaveTransactionTest, AScopeThatCannotBeginWritesNothing) {
    std::filesystem::remove(Qel::DatabaseUtils::getMovedSaveDataPath());
    LogCapture log;
    {
        const Qel::SaveDataTransaction scope;
        EXPECT_FALSE(writeCount(1));
        EXPECT_FALSE(DeployedMeatsDao().deleteAndInsert({}));
    }
    EXPECT_EQ(log.count("save data transaction not begun, nothing saved: "), 1) << joined(log);
    EXPECT_EQ(log.count("exception: "), 0) << joined(log);
    EXPECT_EQ(log.count(ROLLED_BACK), 0);
    EXPECT_FALSE(std::filesystem::exists(Qel::DatabaseUtils::getMovedSaveDataPath()));
    EXPECT_FALSE(Qel::SaveDataTransaction::isDeferred());
}

}  // namespace

// The save transaction: the save DAOs of one scope share one connection and commit together
// or not at all; nested scopes join; outside a scope every DAO saves on its own, as before.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <stdexcept>
#include <thread>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "DeployedMeat.h"
#include "DeployedMeatsDao.h"
#include "Meat.h"
#include "MeatsDao.h"
#include "MeatsSaveDao.h"
#include "PlayerState.h"
#include "PlayerStateSaveDao.h"
#include "SaveDataTransaction.h"
#include "VfsShim.h"
#include "dao_support.h"

namespace {

using data_tests::LogCapture;
using data_tests::WritableDirTest;
using testing_support::FixtureDatabase;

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
        {"commit refused", "commit failed: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeDatabases();
        const std::string name = c.name;
        if (name == "grill write fails") rejectGrillWrites();
        SQLite::Database reader(Qel::DatabaseUtils::getMovedSaveDataPath(), SQLite::OPEN_READONLY);
        SQLite::Statement reading(reader, "SELECT * FROM player_state");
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
            // A reader in the middle of its read holds the file: the commit cannot finish.
            if (name == "commit refused") {
                ASSERT_TRUE(reading.executeStep());
            }
        } catch (const std::runtime_error&) {
        }
        reading.reset();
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

// Another program's lock on the save database (a backup reading it, sqlite3 writing to it),
// held by a connection on a thread of its own until the game's save has met it, then let go.
class LockHolder {
public:
    enum Kind { READER, WRITER };
    explicit LockHolder(Kind kind) {
        std::future<bool> holding = _held.get_future();
        _thread = std::thread([this, kind] {
            try {
                hold(kind);
            } catch (const std::exception& e) {
                ADD_FAILURE() << "the lock holder failed: " << e.what();
                if (!_heldSet) _held.set_value(false);
            }
        });
        EXPECT_TRUE(holding.get());
    }
    ~LockHolder() {
        _saveOver = true;
        _thread.join();
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    // Called just before the save; the holder lets go once the save waits.
    void saving() { _saving = true; }

private:
    void hold(Kind kind) {
        SQLite::Database db(Qel::DatabaseUtils::getMovedSaveDataPath(), SQLite::OPEN_READWRITE);
        std::unique_ptr<SQLite::Statement> reading;
        if (kind == READER) {
            db.exec("BEGIN");
            reading = std::make_unique<SQLite::Statement>(db, "SELECT * FROM meats");
            reading->executeStep();
        } else {
            db.exec("BEGIN IMMEDIATE");
        }
        _heldSet = true;
        _held.set_value(true);
        while (!_saving && !_saveOver) std::this_thread::yield();
        if (kind == READER) {
            // A writer waiting for readers to finish shuts new readers out: seen, the reader goes.
            while (!_saveOver && !newReadersShutOut()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } else {
            // A writer waiting for the lock leaves no mark to see: a moment's hold.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        reading.reset();
        db.exec("ROLLBACK");
    }
    static bool newReadersShutOut() {
        try {
            SQLite::Database probe(Qel::DatabaseUtils::getMovedSaveDataPath(), SQLite::OPEN_READONLY);
            probe.execAndGet("SELECT count(*) FROM sqlite_master");
            return false;
        } catch (const SQLite::Exception&) {
            return true;
        }
    }

    std::promise<bool> _held;
    bool _heldSet = false;  // the holder's thread only
    std::thread _thread;
    std::atomic<bool> _saving{false};
    std::atomic<bool> _saveOver{false};
};

// A save that meets another connection's lock waits for it instead of failing as "database
// is locked", alone and in a scope.
TEST_F(SaveTransactionTest, ASaveWaitsForALockAnotherConnectionHolds) {
    for (const auto kind : {LockHolder::READER, LockHolder::WRITER}) {
        for (const bool scoped : {false, true}) {
            SCOPED_TRACE(std::string(kind == LockHolder::READER ? "reader" : "writer") + (scoped ? ", scope" : ", alone"));
            makeDatabases();
            LogCapture log;
            bool written = false;
            {
                LockHolder holder(kind);
                holder.saving();
                if (scoped) {
                    const Qel::SaveDataTransaction scope;
                    written = take();
                } else {
                    written = take();
                }
            }
            EXPECT_TRUE(written);
            EXPECT_EQ(saved(), "1/5/0");
            EXPECT_TRUE(log.lines().empty()) << joined(log);
        }
    }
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

TEST_F(SaveTransactionTest, OutsideAScopeEveryDaoSavesOnItsOwn) {
    EXPECT_EQ(Qel::SaveDataTransaction::lend().database, nullptr);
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
    EXPECT_NE(Qel::SaveDataTransaction::lend().database, nullptr);
    bool lentElsewhere = true;
    std::thread([&lentElsewhere] { lentElsewhere = Qel::SaveDataTransaction::lend().database != nullptr; }).join();
    EXPECT_FALSE(lentElsewhere);
}

TEST_F(SaveTransactionTest, AScopeThatCannotBeginLeavesTheDaosAsOutside) {
    std::filesystem::remove(Qel::DatabaseUtils::getMovedSaveDataPath());
    LogCapture log;
    {
        const Qel::SaveDataTransaction scope;
        EXPECT_EQ(Qel::SaveDataTransaction::lend().database, nullptr);
        EXPECT_FALSE(writeCount(1));  // its own connection, which cannot open either
    }
    EXPECT_EQ(log.count("save data transaction not begun, saving without it: "), 1) << joined(log);
    EXPECT_EQ(log.count("exception: "), 1) << joined(log);
    EXPECT_EQ(log.count(ROLLED_BACK), 0);
}

}  // namespace

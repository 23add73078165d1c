// The save transaction: the save DAOs of one scope share one connection and commit together
// or not at all; nested scopes join; outside a scope every DAO saves on its own, as before.
#include <filesystem>
#include <memory>
#include <stdexcept>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "DeployedMeat.h"
#include "DeployedMeatsDao.h"
#include "Meat.h"
#include "MeatsDao.h"
#include "MeatsSaveDao.h"
#include "PlayerState.h"
#include "PlayerStateSaveDao.h"
#include "SaveData.h"
#include "SaveDataTransaction.h"
#include "VfsShim.h"
#include "save_support.h"

namespace {

using data_tests::LogCapture;
using data_tests::WritableDirTest;
using testing_support::FixtureDatabase;

const char* const ROLLED_BACK = "save data transaction rolled back: ";

using SaveTransactionTest = data_tests::SaveTest;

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
        EXPECT_EQ(log.count(ROLLED_BACK), 1) << log.text();
        EXPECT_EQ(log.count(std::string(ROLLED_BACK) + c.reason), 1) << log.text();
        EXPECT_EQ(log.count("exception: "), name == "grill write fails" ? 1 : 0) << log.text();

        // Afterwards the DAOs save on their own again.
        if (name == "grill write fails") {
            FixtureDatabase::exec(Qel::DatabaseUtils::getMovedSaveDataPath(),
                                  "DROP TRIGGER reject; DROP TRIGGER reject_new;");
        }
        EXPECT_TRUE(take(3, 7));
        EXPECT_EQ(saved(), "3/7/0");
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
    EXPECT_EQ(log.count(ROLLED_BACK), 1) << log.text();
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
    EXPECT_FALSE(Qel::SaveData::inUse()->hasKeptSaves());
    EXPECT_EQ(log.count(std::string(ROLLED_BACK) + "an exception passed"), 1) << log.text();
}

TEST_F(SaveTransactionTest, OutsideAScopeEveryDaoSavesOnItsOwn) {
    EXPECT_FALSE(Qel::SaveData::inUse()->inScope());
    EXPECT_TRUE(writeCount(4));
    EXPECT_EQ(saved(), "4/0/1");

    // The grill's rewrite is still a transaction of its own.
    rejectGrillWrites();
    LogCapture log;
    EXPECT_FALSE(DeployedMeatsDao().deleteAndInsert({}));
    EXPECT_EQ(saved(), "4/0/1");
    EXPECT_EQ(log.count("exception: "), 1);
    EXPECT_EQ(log.count(ROLLED_BACK), 0);

}

// A scope that cannot begin for another reason than a refusal for a while (here: no file)
// writes nothing, also through a DAO made before it, and even once the file is back.
TEST_F(SaveTransactionTest, AScopeThatCannotBeginWritesNothing) {
    const std::string path = Qel::DatabaseUtils::getMovedSaveDataPath();
    std::filesystem::rename(path, path + ".away");
    LogCapture log;
    MeatsSaveDao early;
    {
        const Qel::SaveDataTransaction scope;
        std::filesystem::rename(path + ".away", path);
        Meat meat;
        meat.set_code("001");
        meat.set_prey_count(6);
        EXPECT_FALSE(early.update(meat));
        EXPECT_FALSE(writeCount(1));
        EXPECT_FALSE(DeployedMeatsDao().deleteAndInsert({}));
    }
    EXPECT_EQ(log.count("save data transaction not begun, nothing saved: "), 1) << log.text();
    EXPECT_EQ(log.count("exception: "), 0) << log.text();
    EXPECT_EQ(log.count(ROLLED_BACK), 0);
    EXPECT_EQ(saved(), "0/0/1");
    EXPECT_FALSE(Qel::SaveData::inUse()->hasKeptSaves());
}

}  // namespace

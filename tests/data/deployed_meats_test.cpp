// Meats on the grill: the entity, the numbering of new meats, the whole-table rewrite (and its
// roll-back), and making up for time away.
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "AlgorithmUtils.h"
#include "DeployedMeat.h"
#include "DeployedMeatsDao.h"
#include "DeployedMeatsList.h"
#include "EntityManager.h"
#include "GameDirector.h"
#include "MainGameModel.h"
#include "PlayerState.h"
#include "VfsShim.h"
#include "dao_support.h"

namespace {

using data_tests::LogCapture;
using data_tests::WritableDirTest;
using testing_support::FixtureDatabase;

// The percentages are fractions of the given size, not values up to 100: 0.5 of width 400 gives x
// = 200, and 0.25 of height 300 gives y = 75.
TEST(DeployedMeatEntity, DefaultsPictureAndPlace) {
    DeployedMeat meat;
    EXPECT_EQ(meat.get_sequence(), 0);
    EXPECT_EQ(meat.get_code(), "");
    EXPECT_EQ(meat.get_relative_percentage_x(), 0.0);
    EXPECT_EQ(meat.get_relative_percentage_y(), 0.0);
    EXPECT_EQ(meat.get_cook_state(), 0);

    meat.set_code("012");
    meat.set_relative_percentage_x(0.5);
    meat.set_relative_percentage_y(0.25);
    EXPECT_EQ(meat.getObjectFileName(), "niku_012.png");
    const engine::Vec2 point = meat.getRelativePoint(engine::Size(400, 300));
    EXPECT_FLOAT_EQ(point.x, 200.0f);
    EXPECT_FLOAT_EQ(point.y, 75.0f);
}

// The copy constructor and the assignment are checked separately, since each must carry the state
// by itself. A stored row has no place for it, so a copy that dropped it could not get it back
// from the database.
TEST(DeployedMeatEntity, CookStateIsCopied) {
    DeployedMeat meat;
    meat.roasted();
    EXPECT_EQ(meat.get_cook_state(), 1);
    meat.burnt();
    DeployedMeat copy(meat);
    DeployedMeat assigned;
    assigned = meat;
    EXPECT_EQ(copy.get_cook_state(), 2);
    EXPECT_EQ(assigned.get_cook_state(), 2);
}

// Writes both the table and the in-memory grill as "sequence:code" lists, such as "1:a,3:c", so
// that the tests can compare the two directly.
class DeployedMeatsTest : public WritableDirTest {
protected:
    // A save database holding the given grill rows.
    void makeGrill(const std::string& rows) {
        // Without rows the INSERT is left out, because VALUES with nothing after it is a syntax
        // error. There is no column list, so each row must give sequence, code, x and y in the
        // table's order.
        makeSaveDatabase(rows.empty() ? "" : "INSERT INTO deployed_meats VALUES " + rows + ";");
    }
    // Reads over a separate read-only connection, so it sees what was committed and not what a
    // list holds in memory. The result is sorted by sequence.
    static std::string savedSequences() {
        SQLite::Database db(Qel::DatabaseUtils::getMovedSaveDataPath(), SQLite::OPEN_READONLY);
        SQLite::Statement statement(db, "SELECT sequence, code FROM deployed_meats ORDER BY sequence");
        std::string result;
        while (statement.executeStep()) {
            if (!result.empty()) result += ",";
            result += statement.getColumn(0).getString() + ":" + statement.getColumn(1).getString();
        }
        return result;
    }
    // Keeps the order of the deque, unlike savedSequences. A meat just added may therefore stand
    // last here and in the middle there.
    static std::string sequencesOf(const std::deque<DeployedMeat>& meats) {
        std::string result;
        for (const DeployedMeat& meat : meats) {
            if (!result.empty()) result += ",";
            result += std::to_string(meat.get_sequence()) + ":" + meat.get_code();
        }
        return result;
    }
};

// Numbers start at 1 and gaps are filled first: 1, 2, 4 gives 3, and 2, 3 gives 1. With no gap the
// next number follows the highest. The last case has its rows out of order, and 7 beyond the gap
// must not matter.
TEST_F(DeployedMeatsTest, EmptySequenceIsTheLowestFreeNumber) {
    struct Case {
        const char* rows;
        int32_t expected;
    };
    const Case cases[] = {
        {"", 1},
        {"(1,'a',0,0),(2,'a',0,0),(4,'a',0,0)", 3},
        {"(2,'a',0,0),(3,'a',0,0)", 1},
        {"(1,'a',0,0),(2,'a',0,0),(3,'a',0,0)", 4},
        {"(3,'a',0,0),(1,'a',0,0),(2,'a',0,0),(7,'a',0,0)", 4},
    };
    for (const Case& c : cases) {
        // Creates the save database at the same path again for each case. The expected numbers
        // hold only if the rows of the previous case are gone.
        makeGrill(c.rows);
        DeployedMeatsList list;
        list.init();
        EXPECT_EQ(list.getEmptySequence(), c.expected) << c.rows;
    }
}

// Constructing the list loads nothing; init() does. The rows are stored as 3, 1 and must come back
// as 1, 3, with fractions unchanged and the cook state at its default.
TEST_F(DeployedMeatsTest, LoadedBySequenceAndRaw) {
    makeGrill("(3,'c',0.3,0.4),(1,'a',0.1,0.2)");
    DeployedMeatsList list;
    EXPECT_TRUE(list.get_deployed_meats().empty());
    list.init();
    const std::deque<DeployedMeat> meats = list.get_deployed_meats();
    ASSERT_EQ(meats.size(), 2u);
    EXPECT_EQ(sequencesOf(meats), "1:a,3:c");
    EXPECT_DOUBLE_EQ(meats[1].get_relative_percentage_x(), 0.3);
    EXPECT_DOUBLE_EQ(meats[1].get_relative_percentage_y(), 0.4);
    for (const DeployedMeat& meat : meats) EXPECT_EQ(meat.get_cook_state(), 0);
}

// The number and the position are independent: the new meat fills the gap with number 2 but stands
// behind 3 on the grill. After a reload the order follows the numbers, so it moves between 1 and
// 3.
TEST_F(DeployedMeatsTest, AddTakesTheFreeNumberAndGoesToTheBack) {
    makeGrill("(1,'a',0,0),(3,'c',0,0)");
    DeployedMeatsList list;
    list.init();
    DeployedMeat meat;
    meat.set_code("b");
    meat.set_relative_percentage_x(0.7);
    list.add(meat);
    // add() writes the assigned number into the caller's object, which lets the caller pass that
    // same object to remove() later.
    EXPECT_EQ(meat.get_sequence(), 2);
    EXPECT_EQ(sequencesOf(list.get_deployed_meats()), "1:a,3:c,2:b");
    EXPECT_EQ(savedSequences(), "1:a,2:b,3:c");

    DeployedMeatsList reloaded;
    reloaded.init();
    EXPECT_EQ(sequencesOf(reloaded.get_deployed_meats()), "1:a,2:b,3:c");
}

// An unknown number leaves the grill and the table alone and logs one line, but on an empty grill
// even that line is absent.
TEST_F(DeployedMeatsTest, RemoveBySequence) {
    struct Case {
        const char* rows;
        int32_t sequence;
        const char* after;
        bool failLogged;
    };
    const Case cases[] = {
        {"(1,'a',0,0),(2,'b',0,0),(3,'c',0,0)", 2, "1:a,3:c", false},
        {"(1,'a',0,0),(2,'b',0,0)", 5, "1:a,2:b", true},
        {"", 5, "", false},
    };
    for (const Case& c : cases) {
        makeGrill(c.rows);
        DeployedMeatsList list;
        list.init();
        LogCapture log;
        DeployedMeat meat;
        // Just the number is set and the code stays at its default, so the match is made by
        // sequence alone.
        meat.set_sequence(c.sequence);
        list.remove(meat);
        EXPECT_EQ(sequencesOf(list.get_deployed_meats()), c.after) << c.rows;
        EXPECT_EQ(savedSequences(), c.after) << c.rows;
        EXPECT_EQ(log.count("Remove fail!!"), c.failLogged ? 1 : 0) << c.rows;
    }
}

TEST_F(DeployedMeatsTest, RemoveAllEmptiesTableAndGrill) {
    makeGrill("(1,'a',0,0),(2,'b',0,0)");
    DeployedMeatsList list;
    list.init();
    list.removeAll();
    EXPECT_EQ(list.size(), 0u);
    EXPECT_EQ(savedSequences(), "");
}

// A save replaces the whole table: the old rows are deleted and the grill is inserted again. Here
// row 1 goes in and row 2 is rejected, so the deletion and the first insert must both be undone or
// the saved grill would be lost.
TEST_F(DeployedMeatsTest, FailedRewriteKeepsTheOldRows) {
    makeGrill("(1,'a',0,0)");
    // The second insert of the rewrite fails.
    FixtureDatabase::exec(Qel::DatabaseUtils::getMovedSaveDataPath(),
                          "CREATE TRIGGER reject BEFORE INSERT ON deployed_meats WHEN NEW.code = 'bad' "
                          "BEGIN SELECT RAISE(ABORT, 'rejected'); END;");
    DeployedMeatsList list;
    list.init();
    DeployedMeat bad;
    bad.set_code("bad");
    LogCapture log;
    list.add(bad);
    EXPECT_EQ(log.count("exception: "), 1);
    // The roll-back covers the table and not the memory: the list keeps the rejected meat, so the
    // two differ until a later save succeeds.
    EXPECT_EQ(sequencesOf(list.get_deployed_meats()), "1:a,2:bad");
    EXPECT_EQ(savedSequences(), "1:a");

    // The next successful save brings the table and the grill together.
    FixtureDatabase::exec(Qel::DatabaseUtils::getMovedSaveDataPath(), "DROP TRIGGER reject;");
    // This works because add() left number 2 in the object. The rewrite now contains row 1 alone
    // and succeeds, and number 2 is free again for the next meat.
    list.remove(bad);
    EXPECT_EQ(savedSequences(), "1:a");
    DeployedMeat good;
    good.set_code("g");
    list.add(good);
    EXPECT_EQ(savedSequences(), "1:a,2:g");
}

// No database was created, so the connection fails to open. The writes report false, even the one
// with nothing to insert, and the read gives an empty result.
TEST_F(DeployedMeatsTest, DaoReportsAMissingFile) {
    LogCapture log;
    DeployedMeatsDao dao;
    EXPECT_FALSE(dao.deleteAll());
    EXPECT_FALSE(dao.deleteAndInsert({}));
    EXPECT_TRUE(dao.selectAll().empty());
}

// Time away on a list of its own, the new meats going to the home model's grill, as at launch.
class TimeCourseTest : public DeployedMeatsTest {
protected:
    void SetUp() override {
        DeployedMeatsTest::SetUp();
        // A fixed seed makes the random choices repeat from run to run. The source is global to
        // the process, so TearDown has to take it out again or later tests would inherit it.
        Qel::AlgorithmUtils::setSeedSource([] { return 7u; });
    }
    void TearDown() override {
        Qel::AlgorithmUtils::setSeedSource(nullptr);
        DeployedMeatsTest::TearDown();
    }
    // Builds both databases and then brings the shared player and home model in line with them.
    // These objects outlive a single case, so the order of the steps matters: files first, then
    // the player, then the model.
    void prepare(int onGrill, int max, int64_t now) {
        std::string rows;
        for (int i = 1; i <= onGrill; ++i) {
            rows += std::string(rows.empty() ? "" : ",") + "(" + std::to_string(i) + ",'001',0.5,0.5)";
        }
        makeSaveDatabase((rows.empty() ? "" : "INSERT INTO deployed_meats VALUES " + rows + ";") +
                         "INSERT INTO meats (code, enable) VALUES ('001', 1);"
                         "INSERT INTO player_state (uuid, id) VALUES ('u', 1);"
                         "INSERT INTO stages (code) VALUES ('001'); INSERT INTO girls (code) VALUES ('001');");
        makeStaticDatabase("INSERT INTO meats (code, category, rank) VALUES ('001', 'torvanel', 1);"
                           "INSERT INTO stages (code) VALUES ('001'); INSERT INTO girls (code) VALUES ('001');");
        PlayerState* player = EntityManager::getInstance().get_player_state();
        *player = PlayerState();
        // init() comes before the two setters, so the clock and the grill's limit given by the
        // case are not overwritten by what it loads.
        player->init();
        player->set_game_play_time(now);
        player->set_meat_max_number(max);
        // Reloads the home model from the new files, so its grill starts with the case's onGrill
        // meats and not with those left from the case before.
        GameDirector::getInstance().get_main_game_model()->init();
    }
    static int64_t grillRows() {
        SQLite::Database db(Qel::DatabaseUtils::getMovedSaveDataPath(), SQLite::OPEN_READONLY);
        return db.execAndGet("SELECT count(*) FROM deployed_meats").getInt64();
    }
};

// The number added is the smaller of the whole minutes and the free places, and never below zero.
// 179 s gives 2; 600 s gives 10 minutes, but with 2 of 6 places taken just 4 fit; 7 meats with a
// limit of 6 give 0, not -1. From one full minute on a line is logged even when nothing fits.
TEST_F(TimeCourseTest, OneMeatPerWholeMinuteUpToTheFreePlaces) {
    struct Case {
        int64_t elapsed;
        int onGrill;
        int max;
        int64_t added;
        const char* log;  // "" for no line
    };
    const Case cases[] = {
        {59, 0, 6, 0, ""},
        {60, 0, 6, 1, "add 1 meats."},
        {179, 0, 6, 2, "add 2 meats."},
        {600, 2, 6, 4, "add 4 meats."},
        {600, 6, 6, 0, "add 0 meats."},
        {600, 7, 6, 0, "add 0 meats."},
        {-120, 0, 6, 0, ""},
    };
    for (const Case& c : cases) {
        prepare(c.onGrill, c.max, 50000);
        DeployedMeatsList list;
        list.init();
        LogCapture log;
        // The argument is the moment the player left, not the duration. With the clock at 50000,
        // 179 s away is passed as 49821, and -120 as a moment in the future.
        list.reflectTimeCourse(50000 - c.elapsed);
        const std::string what = std::to_string(c.elapsed) + "s with " + std::to_string(c.onGrill);
        EXPECT_EQ(grillRows(), c.onGrill + c.added) << what;
        // The local list did the work, but the home model's grill must have grown by the same
        // number, or the game would show fewer meats than the table holds.
        EXPECT_EQ(static_cast<int64_t>(GameDirector::getInstance().get_main_game_model()->getDeployedMeatsList().size()),
                  c.onGrill + c.added)
            << what;
        if (*c.log) {
            EXPECT_EQ(log.count(c.log), 1) << what;
        } else {
            EXPECT_EQ(log.count("add "), 0) << what;
        }
    }
}

// The launch's fill killed at each of its writes in turn: the grill is the old one or the
// whole new one, never a part of the fill.
TEST_F(TimeCourseTest, FillKilledAtAnyWriteLeavesTheOldGrillOrTheWholeNewOne) {
    // The arguments are the file, the preparation, the action, a reading of the state, and the two
    // readings allowed. One meat plus five new ones gives "6"; saving the new meats one at a time
    // could leave 2 to 5 after a kill.
    testing_support::expectWholeOrNothingAtEveryWrite(
        Qel::DatabaseUtils::getMovedSaveDataPath(), [this] { prepare(1, 6, 50000); },
        [] {
            DeployedMeatsList list;
            list.init();
            list.reflectTimeCourse(50000 - 600);  // five free places, ten minutes away
        },
        [] { return std::to_string(grillRows()); }, "1", "6");
}

}  // namespace

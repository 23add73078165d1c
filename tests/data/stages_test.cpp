// Stages and their story pictures: both halves of a stage, the won flags kept in step with
// the save file, and the pictures of a stage.
#include <algorithm>
#include <filesystem>

#include "StageImage.h"
#include "StageImagesDao.h"
#include "Stages.h"
#include "StagesList.h"
#include "dao_support.h"

namespace {

using data_tests::LogCapture;
using data_tests::WritableDirTest;
using testing_support::FixtureDatabase;

// The three stages link in a ring through next_stage_code (001, 002, 003, back to 001). All three
// pictures belong to stage 001: two for success number 1, inserted with sequence 2 before sequence
// 1, and one for success number 2 that a correct query must filter out.
const char* const STAGE_ROWS =
    "INSERT INTO stages (code, next_stage_code, mens_code, required_level, success_fee, name, battle_title, "
    "success_condition_1, success_condition_2) VALUES"
    " ('001', '002', '001', 30, 300, '第1話', '告白1', '002', '008'),"
    " ('002', '003', '002', 60, 500, '第2話', '告白2', '003', '009'),"
    " ('003', '001', '003', 90, 700, '第3話', '告白3', '004', '010');"
    "INSERT INTO stage_images (stage_code, success_number, sequence, file_name, title, description) VALUES"
    " ('001', 1, 2, 'b.png', '右', 'に/ばん'), ('001', 2, 1, 'c.png', '別', ''), ('001', 1, 1, 'a.png', '左', '');";

class StagesTest : public WritableDirTest {
protected:
    void SetUp() override {
        WritableDirTest::SetUp();
        makeStaticDatabase(STAGE_ROWS);
        // The rows cover three flag states: 001 has won nothing, 002 only by the second condition,
        // 003 only by the first.
        makeSaveDatabase("INSERT INTO stages (code, success_1, success_2) VALUES ('001',0,0),('002',0,1),('003',1,0);");
    }
};

TEST_F(StagesTest, InitJoinsBothHalves) {
    Stages stage("002");
    EXPECT_EQ(stage.get_next_stage_code(), "003");
    EXPECT_EQ(stage.get_mens_code(), "002");
    EXPECT_EQ(stage.get_required_level(), 60);
    EXPECT_EQ(stage.get_success_fee(), 500);
    EXPECT_EQ(stage.get_name(), "第2話");
    EXPECT_EQ(stage.get_battle_title(), "告白2");
    EXPECT_EQ(stage.get_success_condition_1(), "003");
    EXPECT_EQ(stage.get_success_condition_2(), "009");
    EXPECT_EQ(stage.get_success_1(), 0);
    EXPECT_EQ(stage.get_success_2(), 1);
    EXPECT_TRUE(stage.isAlreadySucceed());  // the second flag alone counts

    // A code found in neither database still gives a usable object: it keeps the code, its other
    // fields read zero or empty, and the failures show up only as two log lines.
    LogCapture log;
    Stages missing("404");
    EXPECT_EQ(missing.get_code(), "404");
    EXPECT_EQ(missing.get_required_level(), 0);
    EXPECT_EQ(missing.get_next_stage_code(), "");
    EXPECT_FALSE(missing.isAlreadySucceed());
    EXPECT_EQ(log.count("exception: "), 2);
}

TEST_F(StagesTest, WonFlagsAreSavedOnce) {
    Stages stage("001");
    EXPECT_TRUE(stage.successByConditionOne());
    EXPECT_EQ(stage.get_success_1(), 1);
    // A new object reads the file again, so this checks what was saved and not what the first
    // object holds in memory.
    Stages again("001");
    EXPECT_EQ(again.get_success_1(), 1);
    EXPECT_EQ(again.get_success_2(), 0);

    // Already set: nothing is written (the file's 0 would otherwise be overwritten).
    FixtureDatabase::exec(Qel::DatabaseUtils::getMovedSaveDataPath(), "UPDATE stages SET success_1 = 0 WHERE code = '003';");
    // Built without a code, so the flag is set by hand: memory says 1 while the file says 0. The
    // call still reports success, and the 0 read back afterwards shows that it wrote nothing.
    Stages stale;
    stale.set_code("003");
    stale.set_success_1(1);
    EXPECT_TRUE(stale.successByConditionOne());
    EXPECT_EQ(Stages("003").get_success_1(), 0);

    Stages two("001");
    EXPECT_TRUE(two.successByConditionTwo());
    EXPECT_EQ(Stages("001").get_success_2(), 1);
}

// A failed save must not leave the stage won in memory only.
TEST_F(StagesTest, FailedSaveLeavesTheFlagUnset) {
    // Loaded while the file still exists, so the failure below comes from the save and not from
    // the load.
    Stages stage("001");
    std::filesystem::remove(Qel::DatabaseUtils::getMovedSaveDataPath());
    LogCapture log;
    EXPECT_FALSE(stage.successByConditionOne());
    EXPECT_EQ(stage.get_success_1(), 0);
    EXPECT_FALSE(stage.isAlreadySucceed());
    // The failed save must not leave a new, empty database behind at that path.
    EXPECT_FALSE(std::filesystem::exists(Qel::DatabaseUtils::getMovedSaveDataPath()));

    // A stage whose progress row is missing is not won either.
    makeSaveDatabase();
    // The file opens again but holds no stage rows. An SQL UPDATE that matches no row is not an
    // error, so a missing exception alone does not prove that the flag was saved.
    EXPECT_FALSE(stage.successByConditionTwo());
    EXPECT_EQ(stage.get_success_2(), 0);

    // Once the row is back, the next try writes it.
    FixtureDatabase::exec(Qel::DatabaseUtils::getMovedSaveDataPath(),
                          "INSERT INTO stages (code, success_1, success_2) VALUES ('001', 0, 0);");
    // This reuses the object whose earlier saves failed. Had its flag stayed at 1, the call would
    // take the already-set path, write nothing, and the file would still read 0.
    EXPECT_TRUE(stage.successByConditionOne());
    EXPECT_EQ(Stages("001").get_success_1(), 1);
}

// The save rows decide which stages are listed. With content row 002 gone there are still three
// entries, the middle one nameless; pairing by position would have given it the name of stage 003.
TEST_F(StagesTest, ListPairsByCode) {
    FixtureDatabase::exec(Qel::DatabaseUtils::getMovedStaticDataPath(), "DELETE FROM stages WHERE code = '002';");
    LogCapture log;
    StagesList list;
    list.init();
    auto& stages = list.get_all_stages();
    ASSERT_EQ(stages.size(), 3u);
    EXPECT_EQ(stages[0].get_name(), "第1話");
    EXPECT_EQ(stages[1].get_code(), "002");
    EXPECT_EQ(stages[1].get_name(), "");
    EXPECT_EQ(stages[1].get_success_2(), 1);
    EXPECT_EQ(stages[2].get_name(), "第3話");
    EXPECT_EQ(stages[2].get_success_condition_1(), "004");
    EXPECT_EQ(log.count("[StagesDao::selectBySaveData] no content row for key 002"), 1);
}

TEST_F(StagesTest, EmptySaveTableGivesAnEmptyList) {
    // Replaces the save file with one that has no stage rows, while the content database keeps its
    // three. An empty list is therefore a normal result and logs nothing.
    makeSaveDatabase();
    LogCapture log;
    StagesList list;
    list.init();
    EXPECT_TRUE(list.get_all_stages().empty());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(StagesTest, PicturesOfAStageAndSuccessNumber) {
    auto pictures = StageImagesDao().selectByCodeAndNumber("001", 1);
    ASSERT_EQ(pictures.size(), 2u);
    // Sorted here so that the checks do not depend on the order in which the DAO returns the rows.
    std::sort(pictures.begin(), pictures.end(),
              [](const StageImage& a, const StageImage& b) { return a.get_sequence() < b.get_sequence(); });
    EXPECT_EQ(pictures[0].get_file_name(), "a.png");
    EXPECT_EQ(pictures[0].get_title(), "左");
    EXPECT_EQ(pictures[1].get_file_name(), "b.png");
    // The stored slash comes back from getDescription as a line break.
    EXPECT_EQ(pictures[1].getDescription(), "に\nばん");
    EXPECT_EQ(pictures[1].get_stage_code(), "001");
    EXPECT_EQ(pictures[1].get_success_number(), 1);
    EXPECT_TRUE(StageImagesDao().selectByCodeAndNumber("002", 1).empty());
}

}  // namespace

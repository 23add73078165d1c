// Men and their information lines.
#include "MenInfomationList.h"
#include "Men.h"
#include "MensList.h"
#include "dao_support.h"

namespace {

using data_tests::LogCapture;
using data_tests::WritableDirTest;

// Gives each test the same two men, with a profile in the static database and counts in the save
// database.
class MensTest : public WritableDirTest {
protected:
    void SetUp() override {
        WritableDirTest::SetUp();
        // The information lines go in as 3, 1, 2 with another man's line between them, so both the
        // filter by man and the sort by priority are put to the test.
        makeStaticDatabase(
            "INSERT INTO mens (code, name, description, job) VALUES"
            " ('001', '佐藤', '先輩/優しい', '大学生'), ('003', '鈴木', 'モデル', 'モデル業');"
            "INSERT INTO mens_infomation (men_code, priority, infomation) VALUES"
            " ('003', 3, '三つ目'), ('003', 1, '一つ目'), ('001', 1, '別の人'), ('003', 2, '二つ目');");
        makeSaveDatabase("INSERT INTO mens (code, success_count, fail_count) VALUES ('001', 1, 0), ('003', 0, 2);");
    }
};

TEST_F(MensTest, BothHalvesAndPictureNames) {
    Men man("003");
    EXPECT_EQ(man.get_name(), "鈴木");
    EXPECT_EQ(man.get_job(), "モデル業");
    EXPECT_EQ(man.get_description(), "モデル");
    EXPECT_EQ(man.get_fail_count(), 2);
    // The two questions look at the counts: this man has 2 failures and 0 successes.
    EXPECT_TRUE(man.hasFailed());
    EXPECT_FALSE(man.hasSuccessed());
    EXPECT_EQ(man.getFileName(), "chr_boy003_1.png");
    EXPECT_EQ(man.getIconFileName(), "p_talkIcon_boy003.png");
    // getDescription() turns the stored slash into a line break, unlike the plain getter used
    // above.
    EXPECT_EQ(Men("001").getDescription(), "先輩\n優しい");
}

TEST_F(MensTest, UnknownManKeepsHisCode) {
    LogCapture log;
    Men man("404");
    EXPECT_EQ(man.get_code(), "404");
    EXPECT_EQ(man.get_name(), "");
    EXPECT_FALSE(man.hasSuccessed());
    EXPECT_FALSE(man.hasFailed());
    // The profile and the counts are looked up separately, and both lookups fail.
    EXPECT_EQ(log.count("exception: "), 2);
}

// The row starts with 1 success and 0 failures. Two failures and one success later it must hold 2
// and 2, which shows that a second add builds on the first.
TEST_F(MensTest, CountsAreSavedEachTime) {
    Men man("001");
    man.addFailCount(1);
    man.addFailCount(1);
    man.addSuccessCount(1);
    Men again("001");
    EXPECT_EQ(again.get_fail_count(), 2);
    EXPECT_EQ(again.get_success_count(), 2);
    // The other man had 2 failures from the start and must not gain any.
    EXPECT_EQ(Men("003").get_fail_count(), 2);
}

TEST_F(MensTest, InformationLinesByPriority) {
    const auto lines = MenInfomationList("003").get_men_infomations();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].get_infomation(), "一つ目");
    EXPECT_EQ(lines[1].get_priority(), 2);
    EXPECT_EQ(lines[2].get_infomation(), "三つ目");
    // A man without lines gives an empty list.
    EXPECT_TRUE(MenInfomationList("002").get_men_infomations().empty());
}

TEST_F(MensTest, ListPairsByCode) {
    // "002" has progress but no profile: "003" must not get pushed onto it.
    testing_support::FixtureDatabase::exec(Qel::DatabaseUtils::getMovedSaveDataPath(),
                                           "INSERT INTO mens (code, success_count, fail_count) VALUES ('002', 5, 5);");
    LogCapture log;
    MensList list;
    list.init();
    auto& mens = list.get_all_mens();
    // "002" was inserted last but comes second, so the list follows the codes and not the order of
    // insertion.
    ASSERT_EQ(mens.size(), 3u);
    EXPECT_EQ(mens[0].get_name(), "佐藤");
    EXPECT_EQ(mens[1].get_code(), "002");
    EXPECT_EQ(mens[1].get_name(), "");
    EXPECT_EQ(mens[1].get_success_count(), 5);
    EXPECT_EQ(mens[2].get_name(), "鈴木");
    EXPECT_EQ(mens[2].get_fail_count(), 2);
    EXPECT_EQ(log.count("[MensDao::selectBySaveData] no content row for key 002"), 1);
}

}  // namespace

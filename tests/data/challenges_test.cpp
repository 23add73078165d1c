// Meat journeys: the success rate by failures, the unlock and result writes, and the lists
// of all and unlocked journeys.
#include "Challenge.h"
#include "ChallengeList.h"
#include "dao_support.h"

namespace {

using data_tests::LogCapture;
using data_tests::WritableDirTest;

TEST(ChallengeRate, RisesWithFailuresAndStaysInTheTable) {
    // The long literals are the single-precision values of 0.9 and 0.99 written out as doubles,
    // which lets the test compare exactly. From three failures on, the rate stays at the last
    // entry.
    const std::pair<int64_t, double> cases[] = {
        {0, 0.5},
        {1, 0.75},
        {2, 0.89999997615814208984375},
        {3, 0.9900000095367431640625},
        {4, 0.9900000095367431640625},
        {1000, 0.9900000095367431640625},
        {-1, 0.5},  // a corrupt negative count must not index before the table
        {INT64_MIN, 0.5},
    };
    for (const auto& [fails, rate] : cases) {
        Challenge challenge;
        challenge.set_fail_count(fails);
        EXPECT_EQ(challenge.getSuccessRate(), rate) << fails;
    }
}

// A fresh Challenge has price 0 and still yields the full sentence, with no special text for a
// free journey.
TEST(ChallengeRate, PriceText) {
    Challenge challenge;
    EXPECT_EQ(challenge.getPriceString(), "0ptで解放できます");
    challenge.set_price(1500);
    EXPECT_EQ(challenge.getPriceString(), "1500ptで解放できます");
}

// Gives every test the same three content rows; the progress rows differ, so each test writes its
// own through progress().
class ChallengesTest : public WritableDirTest {
protected:
    void SetUp() override {
        WritableDirTest::SetUp();
        makeStaticDatabase(
            "INSERT INTO challenges (level, name, message_try, message_success, message_fail, price, "
            "success_fee_money, success_fee_power) VALUES"
            " (1, '精肉店', 't1', 's1', 'f1', 0, 100, 5),"
            " (2, '牧場', 't2', 's2', 'f2', 500, 200, 10),"
            " (3, '朝市', 't3', 's3', 'f3', 1000, 400, 15);");
    }
    // Takes SQL tuples in the order level, enable, success_count, fail_count. Call it before
    // building a Challenge or ChallengeList that should see the rows.
    void progress(const std::string& rows) {
        makeSaveDatabase("INSERT INTO challenges (level, enable, success_count, fail_count) VALUES " + rows + ";");
    }
};

TEST_F(ChallengesTest, LoadByLevelJoinsBothHalves) {
    progress("(1,1,2,3),(2,0,0,0),(3,0,0,0)");
    Challenge challenge(1);
    EXPECT_EQ(challenge.get_name(), "精肉店");
    EXPECT_EQ(challenge.get_message_try(), "t1");
    EXPECT_EQ(challenge.get_message_success(), "s1");
    EXPECT_EQ(challenge.get_message_fail(), "f1");
    EXPECT_EQ(challenge.get_success_fee_money(), 100);
    EXPECT_EQ(challenge.get_success_fee_power(), 5);
    EXPECT_EQ(challenge.get_enable(), 1);
    EXPECT_EQ(challenge.get_success_count(), 2);
    EXPECT_EQ(challenge.get_fail_count(), 3);

    // A level without rows keeps the number that was asked for, while the other fields stay at
    // their defaults. Callers can tell it by the empty name.
    Challenge missing(9);
    EXPECT_EQ(missing.get_level(), 9);
    EXPECT_EQ(missing.get_name(), "");
    EXPECT_EQ(missing.get_price(), 0);
}

TEST_F(ChallengesTest, ResultCountsAndUnlockAreSaved) {
    progress("(1,1,0,3),(2,0,0,0),(3,0,0,0)");
    Challenge challenge(1);
    challenge.addFailCount(1);
    challenge.addSuccessCount(1);
    // A second object reads from the database, so these values prove that the add calls saved at
    // once: 3 + 1 = 4 failures, which is past the end of the rate table.
    Challenge again(1);
    EXPECT_EQ(again.get_fail_count(), 4);
    EXPECT_EQ(again.get_success_count(), 1);
    EXPECT_EQ(again.getSuccessRate(), 0.9900000095367431640625);

    Challenge locked(2);
    locked.unlock();
    locked.unlock();  // a second unlock writes the same row again
    EXPECT_EQ(Challenge(2).get_enable(), 1);
    // The neighbouring row must stay locked, which shows that the write is limited to its own
    // level.
    EXPECT_EQ(Challenge(3).get_enable(), 0);
}

TEST_F(ChallengesTest, ListsOfAllAndUnlockedJourneys) {
    progress("(1,1,0,0),(2,0,0,0),(3,1,0,0)");
    // ChallengeList needs no init call, unlike the other lists of the game, so the progress rows
    // have to exist before this line.
    ChallengeList list;
    const auto all = list.get_all_challenges();
    const auto enabled = list.get_enable_challenges();
    ASSERT_EQ(all.size(), 3u);
    ASSERT_EQ(enabled.size(), 2u);
    EXPECT_EQ(all[1].get_name(), "牧場");
    EXPECT_EQ(enabled[0].get_name(), "精肉店");
    // The unlocked list closes the gap left by level 2: index 1 holds level 3 here, whereas index
    // 1 of the full list is level 2. An index from one list must not be used in the other.
    EXPECT_EQ(enabled[1].get_level(), 3);
    EXPECT_EQ(enabled[1].get_name(), "朝市");
}

// Only two of the three content rows have progress. The list follows the progress rows, so its
// size is 2, and the content row left over is not logged.
TEST_F(ChallengesTest, NothingUnlockedGivesAnEmptyList) {
    progress("(1,0,0,0),(2,0,0,0)");
    LogCapture log;
    ChallengeList list;
    EXPECT_TRUE(list.get_enable_challenges().empty());
    EXPECT_EQ(list.get_all_challenges().size(), 2u);
    EXPECT_TRUE(log.lines().empty());
}

// Pairing by position would hand level 2 the content of level 3, since the deleted row shifts
// everything after it.
TEST_F(ChallengesTest, ContentIsPairedByLevel) {
    // Level 2 has progress but no content left; level 3 must keep its own row.
    testing_support::FixtureDatabase::exec(Qel::DatabaseUtils::getMovedStaticDataPath(),
                                           "DELETE FROM challenges WHERE level = 2;");
    progress("(1,1,0,0),(2,1,0,0),(3,1,0,0)");
    // Capturing starts before the list is built, so messages written while loading are counted
    // too.
    LogCapture log;
    ChallengeList list;
    const auto all = list.get_all_challenges();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1].get_level(), 2);
    // The progress row stays in the list with its own level and enable flag; only the content
    // fields are blank.
    EXPECT_EQ(all[1].get_name(), "");
    EXPECT_EQ(all[1].get_enable(), 1);
    EXPECT_EQ(all[2].get_name(), "朝市");
    EXPECT_EQ(all[2].get_price(), 1000);
    EXPECT_EQ(log.count("[ChallengesDao::selectBySaveData] no content row for key 2"), 2);  // both lists
}

}  // namespace

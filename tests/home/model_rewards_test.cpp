// Share rewards, journeys and their countdown, the stage's man and his visits, stage tests.
#include <set>

#include "SocialUtils.h"
#include "model_support.h"

namespace home_tests {
namespace {

struct ShareCase {
    int kind;
    // The complete expected sequence, so both the order and the absence of repeats are checked.
    std::vector<std::string> events;
};
// How the case shows in test listings and failures.
void PrintTo(const ShareCase& c, std::ostream* os) { *os << "kind " << c.kind; }

class ShareRewardTest : public ModelTest, public ::testing::WithParamInterface<ShareCase> {};

TEST_P(ShareRewardTest, GrantedOnceWithTheDialogsClosedFirst) {
    const ShareCase& c = GetParam();
    prepare();
    // Both reward events are recorded in every case, so a reward of the wrong kind fails the
    // comparison.
    EventLog log({"notice_close_sns_share_dialog", "notice_close_evolution_result_dialog",
                  MainGameModel::NOTICE_ADD_INCENTIVE_DIALOG_NORMAL, MainGameModel::NOTICE_ADD_INCENTIVE_DIALOG_AMAZING});
    start();
    // Stores what a finished share leaves behind: the kind, the jump to the network and the
    // permission. The running model picks these up in its frames.
    Qel::SocialUtils::saveIncentiveType(c.kind);
    Qel::SocialUtils::saveIncentiveJumpSns();
    Qel::SocialUtils::givingIncentivePermit();

    // More frames than one grant needs: if the permission were not used up, the events would
    // appear again.
    harness.frames(3, 0.5f);

    EXPECT_EQ(log.events(), c.events);
    // Permission and kind are both cleared by the grant, which is what keeps it from happening
    // twice.
    EXPECT_FALSE(Qel::SocialUtils::canGivingIncentive());
    EXPECT_EQ(Qel::SocialUtils::getIncentiveType(), Qel::INCENTIVE_TYPE_NONE);
}

const std::vector<std::string> CLOSE = {"notice_close_sns_share_dialog", "notice_close_evolution_result_dialog"};

// Works on a copy, so CLOSE itself stays unchanged for the other cases.
std::vector<std::string> closeThen(const std::string& event) {
    std::vector<std::string> events = CLOSE;
    events.push_back(event);
    return events;
}

// Kind 0 still closes both dialogs but adds no reward dialog; kinds 1 and 2 add one each, after
// the closing.
INSTANTIATE_TEST_SUITE_P(Kinds, ShareRewardTest,
                         ::testing::Values(ShareCase{0, CLOSE},
                                           ShareCase{1, closeThen(MainGameModel::NOTICE_ADD_INCENTIVE_DIALOG_NORMAL)},
                                           ShareCase{2, closeThen(MainGameModel::NOTICE_ADD_INCENTIVE_DIALOG_AMAZING)}));

TEST_F(ModelTest, ShareRewardSavesItsDayAndSendsGoldenRice) {
    prepare();
    EventLog log({MainGameModel::NOTICE_ADD_AMAZING_RICE});
    // Called without start(): saving the time and sending the rice do not need a running model.
    model()->insentiveSnsShareComplete();
    EXPECT_EQ(savedPlayer("share_and_getrice_time"), START_TIME);
    EXPECT_EQ(log.count(MainGameModel::NOTICE_ADD_AMAZING_RICE), 1);
}

struct EvolveRewardCase {
    int64_t evolutions;
    int64_t power;
    bool offered;
};
// How the case shows in test listings and failures.
void PrintTo(const EvolveRewardCase& c, std::ostream* os) { *os << "evolutions " << c.evolutions << " power " << c.power; }

class EvolveRewardTest : public ModelTest, public ::testing::WithParamInterface<EvolveRewardCase> {};

TEST_P(EvolveRewardTest, OddEvolutionsOfferTheShareReward) {
    const EvolveRewardCase& c = GetParam();
    prepare("UPDATE player_state SET evolution_count = " + std::to_string(c.evolutions) +
            ", women_power = " + std::to_string(c.power) + ";");
    EXPECT_EQ(model()->canAddInsentiveByEvolve(), c.offered);
}

// An odd count is not enough: at 3 evolutions the offer stands with 119 women power and is gone at
// 120, the level the stage requires.
INSTANTIATE_TEST_SUITE_P(Table, EvolveRewardTest,
                         ::testing::Values(EvolveRewardCase{1, 0, true}, EvolveRewardCase{2, 0, false},
                                           EvolveRewardCase{3, 119, true}, EvolveRewardCase{3, 120, false}));

struct CountdownCase {
    // Seconds from the game clock to the moment all lives are back; negative when that moment has
    // passed.
    int64_t secondsToFull;
    const char* text;
};
// How the case shows in test listings and failures.
void PrintTo(const CountdownCase& c, std::ostream* os) { *os << c.secondsToFull << " s to full"; }

class CountdownTest : public ModelTest, public ::testing::WithParamInterface<CountdownCase> {};

TEST_P(CountdownTest, MinutesAndSecondsToTheNextLife) {
    const CountdownCase& c = GetParam();
    // prepare() sets the clock to START_TIME, so the stored time lies exactly secondsToFull away
    // from it.
    prepare("UPDATE player_state SET recover_life_time = " + std::to_string(START_TIME + c.secondsToFull) + ";");
    EXPECT_EQ(model()->obtainTimeRequiredToRecover(), c.text);
}

// A life returns each hour, so whole hours are dropped: 2 h 15 min 30 s to full leaves 15:30 to
// the next life. A moment already past shows 00:00 rather than a negative time.
INSTANTIATE_TEST_SUITE_P(Table, CountdownTest,
                         ::testing::Values(CountdownCase{2 * 3600 + 15 * 60 + 30, "あと 15:30で回復"},
                                           CountdownCase{0, "あと 00:00で回復"},
                                           CountdownCase{-50, "あと 00:00で回復"},
                                           CountdownCase{59, "あと 00:59で回復"},
                                           CountdownCase{3599, "あと 59:59で回復"}));

TEST_F(ModelTest, LivesFollowTheClock) {
    // Three hours to full means that all three lives are missing, hence a counter of 0.
    prepare("UPDATE player_state SET recover_life_time = " + std::to_string(START_TIME + 3 * 3600) + ";");
    EXPECT_EQ(model()->get_otosu_life_counter(), 0);
    EXPECT_FALSE(model()->canChallenge());
    EventLog log({MainGameModel::NOTICE_LIFE_CNT_UPDATE});
    start();
    harness.frame(0.5f);
    // The first frame must not announce a change, since the number of lives is still the one the
    // model began with.
    EXPECT_EQ(log.count(MainGameModel::NOTICE_LIFE_CNT_UPDATE), 0);

    EntityManager::getInstance().get_time_manager()->addOneLife();
    // The second frame checks that a change is announced once and not again on each frame.
    harness.frames(2, 0.5f);
    EXPECT_EQ(log.count(MainGameModel::NOTICE_LIFE_CNT_UPDATE), 1);
    EXPECT_EQ(model()->get_otosu_life_counter(), 1);
    EXPECT_TRUE(model()->canChallenge());
}

TEST_F(ModelTest, JourneyIsDrawnAmongTheUnlockedOnes) {
    prepare("UPDATE challenges SET enable = 1 WHERE level IN (2, 3); UPDATE challenges SET enable = 0 WHERE level = 1;");
    uint32_t seed = 0;
    // Replaces the fixed seed from SetUp, with which every draw would come out the same. Counting
    // up varies the draws but keeps them identical from run to run.
    Qel::AlgorithmUtils::setSeedSource([&seed] { return ++seed; });
    std::set<int> levels;
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(model()->challengeInit());
        levels.insert(player()->get_challenge_level());
    }
    // Equality checks both directions: each unlocked journey turns up within 40 draws, and the
    // locked journey 1 never does.
    EXPECT_EQ(levels, (std::set<int>{2, 3}));
    EXPECT_EQ(model()->getChallengeDescriptionString(), "desc");
}

TEST_F(ModelTest, WithoutAnUnlockedJourneyThePreviousOneIsKept) {
    prepare();
    ASSERT_TRUE(model()->challengeInit());
    EXPECT_EQ(player()->get_challenge_level(), 1);
    // Changes the database behind the model's back, so the next challengeInit() has to read the
    // unlocked journeys anew.
    runSave("UPDATE challenges SET enable = 0;");
    // 7 is no existing journey, so it can remain only if the failed draw leaves the player's level
    // alone.
    player()->set_challenge_level(7);

    EXPECT_FALSE(model()->challengeInit());
    EXPECT_EQ(player()->get_challenge_level(), 7);
}

TEST_F(ModelTest, UnansweredVisitRepeatsUntilTheNextVisitTimeMoves) {
    prepare();
    int frame = 0;
    std::vector<int> visits;
    // frame is captured by reference, so each visit is noted with the number of the frame that
    // sent it.
    EventLog log({MainGameModel::NOTICE_VISIT_MEN}, [&](const std::string&) { visits.push_back(frame); });
    start();
    for (frame = 1; frame <= 100; ++frame) harness.frame(0.5f);
    // 40 frames of 0.5 s are 20 s of idling, and without an answer the visit comes again after
    // another 20 s.
    EXPECT_EQ(visits, (std::vector<int>{40, 80}));

    model()->updateNextVisitMenTime();
    EXPECT_EQ(savedPlayer("next_visit_men_time"), START_TIME + 3600);
    // Goes on from frame 101. The frames do not move the game clock here, so the next visit time
    // stays an hour ahead and 50 s of idling bring nobody.
    for (; frame <= 200; ++frame) harness.frame(0.5f);
    EXPECT_EQ(visits.size(), 2u);

    // Reaches the next visit time exactly; the 40 frames after it are enough for one more visit.
    player()->set_game_play_time(START_TIME + 3600);
    for (; frame <= 240; ++frame) harness.frame(0.5f);
    EXPECT_EQ(visits.size(), 3u);
}

TEST_F(ModelTest, AWaitingMeatKeepsTheManAway) {
    prepare("UPDATE player_state SET vitality = 20;");
    EventLog log({MainGameModel::NOTICE_VISIT_MEN});
    start();
    // Stops 5 s short of the 20 s that bring a visit.
    harness.frames(30, 0.5f);  // 15 s idle
    // This meat was not on the grill, but it joins the eating queue, and a waiting target is what
    // holds the visit back through the next 30 s.
    model()->prey(Meat("001"), DeployedMeat());
    harness.frames(60, 0.5f);
    EXPECT_EQ(log.count(MainGameModel::NOTICE_VISIT_MEN), 0);
    // Empties the queue, so 20 s of idling bring the man again.
    model()->takeFinished();
    harness.frames(40, 0.5f);
    EXPECT_EQ(log.count(MainGameModel::NOTICE_VISIT_MEN), 1);
}

struct ManCase {
    int64_t failures;
    // 1 before the first failure and 2 from then on; further failures do not raise it.
    int priority;
};
// How the case shows in test listings and failures.
void PrintTo(const ManCase& c, std::ostream* os) { *os << "failures " << c.failures; }

class StageManTest : public ModelTest, public ::testing::WithParamInterface<ManCase> {};

TEST_P(StageManTest, InformationLinesAndFailure) {
    const ManCase& c = GetParam();
    prepare("UPDATE mens SET fail_count = " + std::to_string(c.failures) + ";");
    // The code comes from the man set for the player's stage, 003, in the content rows.
    EXPECT_EQ(model()->getStageMenCode(), "001");
    EXPECT_EQ(model()->getStageMen().get_name(), "m1");
    EXPECT_EQ(model()->getUnlockedMenInformationPriority(), c.priority);
    EXPECT_EQ(model()->isAlreadyStageFailed(), c.failures > 0);
    EXPECT_EQ(model()->getMensIconFileName(), "p_talkIcon_boy001.png");
}

INSTANTIATE_TEST_SUITE_P(Table, StageManTest, ::testing::Values(ManCase{0, 1}, ManCase{1, 2}, ManCase{3, 2}));

struct StageCase {
    const char* name;
    const char* stage;
    int success1;
    int success2;
    // Expected for both the journey and the unlock button, which appear together.
    bool buttons;
    const char* grillBase;
    const char* grill;
};
// How the case shows in test listings and failures.
void PrintTo(const StageCase& c, std::ostream* os) { *os << c.name; }

class StageTestsTest : public ModelTest, public ::testing::WithParamInterface<StageCase> {};

TEST_P(StageTestsTest, ButtonsAndGrillPictures) {
    const StageCase& c = GetParam();
    // The update has no WHERE, so all stages get the same success counts and the result does not
    // depend on which row is read.
    prepare("UPDATE player_state SET current_stage = '" + std::string(c.stage) + "';" +
            "UPDATE stages SET success_1 = " + std::to_string(c.success1) +
            ", success_2 = " + std::to_string(c.success2) + ";");
    // A success in either column ends the first playthrough, so this and the next check are exact
    // opposites.
    EXPECT_EQ(model()->isFirstPlaythrough(), c.success1 == 0 && c.success2 == 0);
    EXPECT_EQ(model()->isAlreadyStageCleared(), c.success1 != 0 || c.success2 != 0);
    EXPECT_EQ(model()->isJourneyButtonVisible(), c.buttons);
    EXPECT_EQ(model()->isUnlockButtonVisible(), c.buttons);
    EXPECT_EQ(model()->getGrillBaseFileName(), c.grillBase);
    EXPECT_EQ(model()->getGrillFileName(), c.grill);
}

// The buttons are hidden only on stage 001 before its first success. The pictures depend on the
// successes alone: stage 002, not yet won, shows tables 1 and 2 again although its buttons are
// visible.
INSTANTIATE_TEST_SUITE_P(
    Table, StageTestsTest,
    ::testing::Values(StageCase{"FirstPlayOfFirstStage", "001", 0, 0, false, "p_table1.png", "p_table2.png"},
                      StageCase{"FirstStageWon", "001", 1, 0, true, "p_table3.png", "p_table4.png"},
                      StageCase{"FirstStageWonTheOtherWay", "001", 0, 1, true, "p_table3.png", "p_table4.png"},
                      StageCase{"FirstPlayOfSecondStage", "002", 0, 0, true, "p_table1.png", "p_table2.png"}),
    [](const ::testing::TestParamInfo<StageCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace home_tests

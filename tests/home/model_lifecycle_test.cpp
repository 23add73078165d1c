// Life cycle: a stopped model, a decisive battle already due at the start, the review request
// and the marketing event, the opening scenario, the girl's move requests, the grill change.
#include "Meat.h"
#include "SocialUtils.h"
#include "model_support.h"

namespace home_tests {
namespace {

// Drives the model through starts, pauses, a due battle, the opening scenario, the girl's moves
// and a grill change, and watches which events come out. The tests seed the save with prepare,
// open play with start, and step the model with harness frames, while EventLog collects the
// notices and can act on them as the scene would. Several of them first make work pending and then
// check that it is held back, or released in a fixed order. Requests to the scene stay open until
// the matching finish call, moveGirlFinished or replaceGrillFinish.
TEST_F(ModelTest, AStoppedModelDoesNothing) {
    prepare("UPDATE player_state SET next_gush_time = 100000, current_stage = '001';");
    Qel::SocialUtils::saveIncentiveType(1);
    Qel::SocialUtils::saveIncentiveJumpSns();
    Qel::SocialUtils::givingIncentivePermit();
    player()->set_is_pause_gush(true);
    player()->set_pause_gush_time(START_TIME - 600);
    EventLog log(allModelEvents());

    // Initialised but never started: the step is not even registered.
    harness.frames(100, 0.5f);
    EXPECT_TRUE(log.events().empty());

    start();
    model()->pause();
    // An hour's jump makes the timed work overdue as well, so the silence over the next 200 frames
    // can come from the pause alone and not from a lack of things to do.
    player()->set_game_play_time(START_TIME + 3600);
    harness.frames(200, 0.5f);
    EXPECT_TRUE(log.events().empty());
    EXPECT_EQ(grillRows(), 0);
    EXPECT_TRUE(player()->get_is_pause_gush());
    EXPECT_TRUE(Qel::SocialUtils::canGivingIncentive());

    // The counter-check: the same pending work comes out in a single frame once the model runs,
    // which shows that the pause kept it and did not discard it.
    model()->resume();
    harness.frame(0.5f);
    EXPECT_FALSE(log.events().empty());
    EXPECT_FALSE(player()->get_is_pause_gush());
}

TEST_F(ModelTest, BattleDueAtTheStartKeepsTheModelStoppedAndTouchOff) {
    prepare("UPDATE player_state SET women_power = 130, next_gush_time = 100000;");
    GrillStandIn grill(model(), player());
    // The scene pauses the model when the battle is announced.
    EventLog log({MainGameModel::NOTICE_RUN_DECISIVE_BATTLE}, [](const std::string&) { model()->pause(); });
    start();  // startGameLogic, then the scene's resume()

    EXPECT_EQ(log.count(MainGameModel::NOTICE_RUN_DECISIVE_BATTLE), 1);
    EXPECT_TRUE(model()->isDisableMeatTouch());
    // A further resume changes nothing while the battle is due: 40 frames (20 s) bring no meat,
    // although its time is long past, and no second announcement.
    model()->resume();
    harness.frames(40, 0.5f);
    EXPECT_TRUE(grill.meats.empty());
    EXPECT_EQ(log.count(MainGameModel::NOTICE_RUN_DECISIVE_BATTLE), 1);

    // After the battle the parameters are reset and the next visit plays normally.
    player()->resetByDecisiveBattle();
    // The log's handler is still attached, so a battle announced again would pause the model here
    // and leave meat touch off. The reset has to come before initStart and start for that reason.
    model()->initStart();
    start();
    EXPECT_FALSE(model()->isDisableMeatTouch());
    harness.frame(0.5f);
    EXPECT_EQ(grill.meats.size(), 1u);
}

// One frame in which every step but the visit has something to do: their events come in the
// step's order (the visit needs an idle girl, which a waiting meat rules out).
TEST_F(ModelTest, OneFrameRunsItsStepsInOrder) {
    prepare("UPDATE player_state SET vitality = 20, display_ads_dialog_time = 0, recover_life_time = " +
            std::to_string(START_TIME + 2 * 3600) + ";");
    // One life must be left for now: it keeps the television dark during the 61 fever frames.
    // Consuming it later gives the measured frame both a changed life count and, with no lives, a
    // reason to light the offer.
    ASSERT_EQ(model()->get_otosu_life_counter(), 1);
    std::vector<std::string> names = allModelEvents();
    names.push_back("notice_close_sns_share_dialog");
    names.push_back("notice_close_evolution_result_dialog");
    EventLog log(names);
    start();
    model()->touchedOnRice();
    harness.frames(61, 0.25f);  // the fever's time reaches 15.25 s: the next frame ends it

    player()->set_pause_gush_time(now());
    player()->set_is_pause_gush(true);
    EntityManager::getInstance().get_time_manager()->consumeOneLife();
    // A blank DeployedMeat gives the girl a waiting meat without needing one on the grill. The
    // grill has to stay empty, because a meat there would hold back the television offer that
    // closes the expected list. No GrillStandIn is set up here for the same reason.
    model()->prey(Meat("001"), DeployedMeat());
    Qel::SocialUtils::saveIncentiveType(1);
    Qel::SocialUtils::saveIncentiveJumpSns();
    Qel::SocialUtils::givingIncentivePermit();
    // Drops what the preparation itself raised, such as the start of the fever, so that the log
    // holds the one measured frame.
    log.clear();

    harness.frame(0.25f);

    std::vector<std::string> events;
    for (const std::string& event : log.events()) {
        // The girl's move request depends on the draw of her stand-still time.
        if (event.rfind("notice_move_girl_", 0) != 0) events.push_back(event);
    }
    EXPECT_EQ(events, (std::vector<std::string>{
                          MainGameModel::NOTICE_REFLECT_TIME_COURSE_TO_MEAT, MainGameModel::NOTICE_FEVER_END,
                          MainGameModel::NOTICE_GUSH_IS_RUN, MainGameModel::NOTICE_LIFE_CNT_UPDATE,
                          MainGameModel::NOTICE_TAKING_IN_MEAT, "notice_close_sns_share_dialog",
                          "notice_close_evolution_result_dialog", MainGameModel::NOTICE_ADD_INCENTIVE_DIALOG_NORMAL,
                          MainGameModel::NOTICE_ENABLE_TV}));
}

struct StartCase {
    const char* name;
    const char* stage;
    int reviewed;
    int denied;
    bool review;
};
// How the case shows in test listings and failures.
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class StartEventTest : public ModelTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartEventTest, ReviewRequestOrMarketingEventOncePerRun) {
    const StartCase& c = GetParam();
    prepare("UPDATE player_state SET current_stage = '" + std::string(c.stage) +
            "', reviewed = " + std::to_string(c.reviewed) + ", deny_review = " + std::to_string(c.denied) + ";");
    EventLog log({MainGameModel::NOTICE_REVIEW_REQUEST});
    start();
    // The second start tells the two apart: the review request is repeated at both starts, giving
    // 2 notices, while the marketing event goes to the host once. A start leads to one or the
    // other, depending on whether the review is still open on stage 003.
    start();
    EXPECT_EQ(model()->isReviewRequest(), c.review);
    EXPECT_EQ(log.count(MainGameModel::NOTICE_REVIEW_REQUEST), c.review ? 2 : 0);
    const auto marketing = harness.hostCalls("GBMsendEventId");
    ASSERT_EQ(marketing.size(), c.review ? 0u : 1u);
    if (!c.review) {
        // The size check above is an ASSERT, so this index is not reached with an empty list.
        EXPECT_EQ(marketing[0].args.at(0).asString(), "maingamestart");
    }
}

INSTANTIATE_TEST_SUITE_P(Table, StartEventTest,
                         ::testing::Values(StartCase{"ThirdStageReviewOpen", "003", 0, 0, true},
                                           StartCase{"ThirdStageReviewed", "003", 1, 0, false},
                                           StartCase{"ThirdStageDenied", "003", 0, 1, false},
                                           StartCase{"OtherStage", "002", 0, 0, false}),
                         [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

struct ScenarioCase {
    const char* name;
    std::string setup;
    bool scenario;
    int64_t bringUpCount;
};
// How the case shows in test listings and failures.
void PrintTo(const ScenarioCase& c, std::ostream* os) { *os << c.name; }

class ScenarioModeTest : public ModelTest, public ::testing::WithParamInterface<ScenarioCase> {};

TEST_P(ScenarioModeTest, OpeningScenarioOrNot) {
    const ScenarioCase& c = GetParam();
    prepare(c.setup);
    // The decision is made here from the seeded row. With bring_up_now at 0 a new run begins: the
    // flag becomes 1 and bring_up_count goes from 2 to 3. A run already under way keeps its count.
    model()->initStart();
    EXPECT_EQ(model()->isScenarioMode(), c.scenario);
    EXPECT_EQ(savedPlayer("bring_up_count"), c.bringUpCount);
    EXPECT_EQ(savedPlayer("bring_up_now"), 1);
    model()->endScenarioMode();
    EXPECT_FALSE(model()->isScenarioMode());
}

// Two ways lead into the scenario: a new run, or stage 002 with tutorial_unlock_done set and
// tutorial_grill_done not yet set. The last three cases each break one part of the second way.
INSTANTIATE_TEST_SUITE_P(
    Table, ScenarioModeTest,
    ::testing::Values(ScenarioCase{"NewRaisingRun", "UPDATE player_state SET bring_up_now = 0, bring_up_count = 2;", true, 3},
                      ScenarioCase{"GrillTutorialOnSecondStage",
                                   "UPDATE player_state SET current_stage = '002', tutorial_unlock_done = 1;", true, 0},
                      ScenarioCase{"GrillTutorialDone",
                                   "UPDATE player_state SET current_stage = '002', tutorial_unlock_done = 1,"
                                   " tutorial_grill_done = 1;",
                                   false, 0},
                      ScenarioCase{"ShopTutorialNotYet", "UPDATE player_state SET current_stage = '002';", false, 0},
                      ScenarioCase{"OtherStage", "UPDATE player_state SET tutorial_unlock_done = 1;", false, 0}),
    [](const ::testing::TestParamInfo<ScenarioCase>& info) { return std::string(info.param.name); });

TEST_F(ModelTest, OneGirlMoveRequestAtATime) {
    prepare();
    int frame = 0;
    std::vector<int> requests;
    EventLog log({MainGameModel::NOTICE_MOVE_GIRL_MID, MainGameModel::NOTICE_MOVE_GIRL_LEFT,
                  MainGameModel::NOTICE_MOVE_GIRL_RIGHT},
                 [&](const std::string&) { requests.push_back(frame); });
    start();
    // Unanswered: one request, however long.
    for (frame = 1; frame <= 240; ++frame) harness.frame(0.25f);
    ASSERT_EQ(requests.size(), 1u);
    // The stand-still time lies in [2.1, 3.9) s: the request comes after 9 to 16 frames.
    EXPECT_GE(requests[0], 9);
    // At 0.25 s a frame, 2.1 s round up to 9 frames and 3.9 s to 16; the bound of 17 allows one
    // frame more.
    EXPECT_LE(requests[0], 17);

    // Answered at once each time: requests keep coming, one stand-still apart.
    model()->moveGirlFinished();
    for (; frame <= 480; ++frame) {
        harness.frame(0.25f);
        // The answer is given after the frame has returned, not from inside the event callback,
        // and the next stand-still begins from there.
        if (requests.size() > 1 && requests.back() == frame) model()->moveGirlFinished();
    }
    // 240 frames at no more than 17 a request leave room for at least 14, so more than 10 is a
    // cautious bound.
    ASSERT_GT(requests.size(), 10u);
    // Starts at 2 because the gap between the first two requests contains the long unanswered
    // stretch up to frame 240.
    for (size_t i = 2; i < requests.size(); ++i) {
        EXPECT_GE(requests[i] - requests[i - 1], 9);
        EXPECT_LE(requests[i] - requests[i - 1], 17);
    }
    EXPECT_EQ(log.count(MainGameModel::NOTICE_MOVE_GIRL_MID) + log.count(MainGameModel::NOTICE_MOVE_GIRL_LEFT) +
                  log.count(MainGameModel::NOTICE_MOVE_GIRL_RIGHT),
              static_cast<int>(requests.size()));
    EXPECT_GT(log.count(MainGameModel::NOTICE_MOVE_GIRL_MID), 0);
    EXPECT_GT(log.count(MainGameModel::NOTICE_MOVE_GIRL_LEFT), 0);
    EXPECT_GT(log.count(MainGameModel::NOTICE_MOVE_GIRL_RIGHT), 0);
}

struct GrillChangeCase {
    const char* name;
    bool touchOff;
    bool eating;
    bool waiting;  // a taken meat not yet eaten
    bool accepted;
};
// How the case shows in test listings and failures.
void PrintTo(const GrillChangeCase& c, std::ostream* os) { *os << c.name; }

class GrillChangeTest : public ModelTest, public ::testing::WithParamInterface<GrillChangeCase> {};

TEST_P(GrillChangeTest, Guards) {
    const GrillChangeCase& c = GetParam();
    prepare(
        "UPDATE player_state SET vitality = 20;"
        "INSERT INTO deployed_meats VALUES (1, '001', 0.5, 0.5), (2, '001', 0.5, 0.5), (3, '001', 0.5, 0.5);");
    EventLog log({MainGameModel::NOTICE_REPLACE_GRILL});
    start();
    if (c.waiting || c.eating) {
        // The taken meat waits until the next frame, so stopping here gives the waiting state and
        // one more frame gives the eating state. Both must block a grill change.
        model()->prey(Meat("001"), model()->getDeployedMeatsList().front());
        if (c.eating) harness.frame(0.25f);  // the girl starts eating it
    }
    if (c.touchOff) model()->disableMeatTouch();
    // Counted after the take, which has already removed the eaten meat's row: a refused change has
    // to leave 2 rows in those cases and 3 with touch off.
    const int64_t before = grillRows();

    model()->pushReplaceGrillButton();

    EXPECT_EQ(log.count(MainGameModel::NOTICE_REPLACE_GRILL), c.accepted ? 1 : 0);
    EXPECT_EQ(grillRows(), c.accepted ? 0 : before);
    EXPECT_EQ(model()->getDeployedMeatsList().empty(), c.accepted);
}

INSTANTIATE_TEST_SUITE_P(Table, GrillChangeTest,
                         ::testing::Values(GrillChangeCase{"Accepted", false, false, false, true},
                                           GrillChangeCase{"TouchOff", true, false, false, false},
                                           GrillChangeCase{"Eating", false, true, false, false},
                                           GrillChangeCase{"MeatWaiting", false, false, true, false}),
                         [](const ::testing::TestParamInfo<GrillChangeCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(ModelTest, GrillChangeOnceUntilFinishedKeepingTheAppearanceTime) {
    prepare("INSERT INTO deployed_meats VALUES (1, '001', 0.5, 0.5);"
            "UPDATE player_state SET gush_meat_counter_tmp = 3;");
    EventLog log({MainGameModel::NOTICE_REPLACE_GRILL});
    start();
    model()->pushReplaceGrillButton();
    // Written straight to the save as a marker. A second change accepted before the first is
    // finished would delete it, so the one remaining row proves that the push was ignored.
    runSave("INSERT INTO deployed_meats VALUES (9, '001', 0.5, 0.5);");
    model()->pushReplaceGrillButton();
    EXPECT_EQ(log.count(MainGameModel::NOTICE_REPLACE_GRILL), 1);
    EXPECT_EQ(grillRows(), 1);

    model()->replaceGrillFinish();
    model()->pushReplaceGrillButton();
    EXPECT_EQ(log.count(MainGameModel::NOTICE_REPLACE_GRILL), 2);
    // The accepted change clears the table itself, including row 9, which the model did not place.
    // The appearance time and counter stay as they were, so changing the grill cannot be used to
    // skip a pause.
    EXPECT_EQ(grillRows(), 0);
    EXPECT_EQ(savedPlayer("next_gush_time"), 900000);
    EXPECT_EQ(savedPlayer("gush_meat_counter_tmp"), 3);
}

}  // namespace
}  // namespace home_tests

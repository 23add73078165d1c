// Taking a meat: the gains with one save, the eating queue, and the decision that follows
// (return to the initial girl, special or normal evolution, decisive battle, nothing).
#include "Meat.h"
#include "model_support.h"

namespace home_tests {
namespace {

// Takes a meat (001: 10 vitality, 5 women power, category torvanel) in the given cook state
// (0 raw, 1 roasted, 2 burnt), as the meat sprite reports it.
void takeMeat(MainGameModel* model, int cookState, const std::string& code = "001") {
    // A new meat counts as raw, so state 0 calls neither method; roasted() and burnt() set the
    // state that the gains depend on.
    Meat meat(code);
    if (cookState == 1) meat.roasted();
    if (cookState == 2) meat.burnt();
    // The first meat on the grill is the one taken; on an empty grill one that is not there.
    const std::deque<DeployedMeat> grill = model->getDeployedMeatsList();
    // Used when the grill is empty: it carries only the code, so a test can take meats without
    // first putting rows into deployed_meats.
    DeployedMeat deployed;
    deployed.set_code(code);
    model->prey(meat, grill.empty() ? deployed : grill.front());
}

struct GainCase {
    const char* name;
    // For meat 001 the state decides the gain: raw gives +10 vitality and +5 women power, roasted
    // doubles both to +20 and +10, burnt takes 10 vitality away but still gives 5 women power.
    int cookState;
    int64_t vitalityBefore;
    int64_t powerBefore;
    int64_t vitalityAfter;
    int64_t powerAfter;
};
// How the case shows in test listings and failures.
void PrintTo(const GainCase& c, std::ostream* os) { *os << c.name; }

class GainTest : public ModelTest, public ::testing::WithParamInterface<GainCase> {};

TEST_P(GainTest, CorrectedGainsClampedAtZeroInOneSave) {
    const GainCase& c = GetParam();
    // Intelligence and beauty start above zero so that a take which wrongly reset them would show.
    // The grill row is the one the take has to delete.
    prepare("UPDATE player_state SET vitality = " + std::to_string(c.vitalityBefore) +
            ", women_power = " + std::to_string(c.powerBefore) +
            ", intelligence = 4, beauty = 7, prey_count = 3; INSERT INTO deployed_meats VALUES (1, '001', 0.5, 0.5);");
    start();
    // Emptied again after start(), so that the counts below cover the take alone.
    clearSaves();

    takeMeat(model(), c.cookState);

    // The trigger adds a row for each UPDATE of the player's row, so 1 means that all the gains
    // and the meat count went out in a single write.
    EXPECT_EQ(saves("player_state"), 1);
    EXPECT_EQ(savedPlayer("vitality"), c.vitalityAfter);
    EXPECT_EQ(savedPlayer("women_power"), c.powerAfter);
    EXPECT_EQ(savedPlayer("intelligence"), 4);  // meat 001 gives none: a zero gain changes nothing
    EXPECT_EQ(savedPlayer("beauty"), 7);
    EXPECT_EQ(savedPlayer("prey_count"), 4);
    EXPECT_EQ(saves("meats"), 1);
    EXPECT_EQ(savedInt("SELECT prey_count FROM meats WHERE code = '001'"), 1);
    EXPECT_EQ(grillRows(), 0);
    // The player object in memory has to hold the clamped value too, not just the database.
    EXPECT_EQ(player()->get_vitality(), c.vitalityAfter);
}

// Burnt from 20 gives 20 - 10 = 10. Burnt from 6 would give -4 and is held at 0, while women power
// still goes from 1 to 6: clamping one stat does not cancel the other gain.
INSTANTIATE_TEST_SUITE_P(Table, GainTest,
                         ::testing::Values(GainCase{"Raw", 0, 20, 0, 30, 5}, GainCase{"Roasted", 1, 20, 0, 40, 10},
                                           GainCase{"Burnt", 2, 20, 0, 10, 5},
                                           GainCase{"BurntClampsAtZero", 2, 6, 1, 0, 6}),
                         [](const ::testing::TestParamInfo<GainCase>& info) { return std::string(info.param.name); });

TEST_F(ModelTest, GoldenFeverPaysAndEveryTenthMeatGoesToTheLeaderboard) {
    // From 8 the first take makes 9, which posts nothing, and the second makes 10, which does.
    // Vitality goes 20, 30, 40 and stays in rank 2 (15 to 64), so no evolution comes between the
    // two takes.
    prepare("UPDATE player_state SET prey_count = 8, vitality = 20, virtual_money = 5;");
    start();
    // Has to come before the takes: after it each raw meat adds 10 money, 5 to 15 to 25.
    model()->touchedOnAmazingRice();
    takeMeat(model(), 0);
    EXPECT_EQ(savedPlayer("virtual_money"), 15);
    EXPECT_TRUE(harness.hostCalls("sendScoreToLeaderBoard").empty());

    takeMeat(model(), 0);
    EXPECT_EQ(savedPlayer("virtual_money"), 25);
    const auto posts = harness.hostCalls("sendScoreToLeaderBoard");
    // Fatal checks, because the lines below index into the list and its arguments.
    ASSERT_EQ(posts.size(), 1u);
    ASSERT_EQ(posts[0].args.size(), 2u);
    EXPECT_EQ(posts[0].args[1].asInt(), 10);
}

TEST_F(ModelTest, OddAndFantasyMeatsCountTowardTheReturn) {
    // All three stats start inside rank 2 and the gains here are too small to reach 65, so no rank
    // change interrupts the three takes.
    prepare("UPDATE player_state SET vitality = 20, intelligence = 20, beauty = 20;");
    start();
    takeMeat(model(), 1, "010");  // odd, roasted: 6 women power
    takeMeat(model(), 0, "013");  // fantasy: 3
    takeMeat(model(), 0, "001");  // torvanel: none
    // 6 from the roasted odd meat plus 3 from the raw fantasy one. The torvanel meat's 5 is
    // missing here but counts in the total below: 6 + 3 + 5 = 14.
    EXPECT_EQ(savedPlayer("women_power_at_hajime_evolution"), 9);
    EXPECT_EQ(savedPlayer("women_power"), 14);
}

TEST_F(ModelTest, AMeatWithoutCodeStillLeavesTheGrillAndJoinsTheQueue) {
    prepare("INSERT INTO deployed_meats VALUES (1, '', 0.5, 0.5);");
    start();
    clearSaves();
    // Held as a copy, since the take removes the entry from the grill.
    DeployedMeat deployed = model()->getDeployedMeatsList().front();
    model()->prey(Meat(), deployed);
    // No gain is saved to the player, yet the grill row goes and the queue gets its target:
    // clearing the grill and queueing do not depend on the gains.
    EXPECT_EQ(saves("player_state"), 0);
    EXPECT_EQ(grillRows(), 0);
    EXPECT_TRUE(model()->isTargetExist());
}

// The decision after a taken raw meat 001 (+10 vitality, +5 women power).
struct DecisionCase {
    const char* name;
    std::string setup;       // SQL on the save database
    std::string content;     // SQL on the content database
    // Never null: the test reads its first character to tell whether an event is expected.
    const char* event;       // expected event, or "" for none
    const char* girlAfter;   // the player's girl code afterwards
};
// How the case shows in test listings and failures.
void PrintTo(const DecisionCase& c, std::ostream* os) { *os << c.name; }

class DecisionTest : public ModelTest, public ::testing::WithParamInterface<DecisionCase> {};

TEST_P(DecisionTest, FirstThatApplies) {
    const DecisionCase& c = GetParam();
    prepare(c.setup, c.content);
    // Listens before play starts, so nothing sent by start() or the take is missed.
    EventLog log({MainGameModel::NOTICE_EVOLVE, MainGameModel::NOTICE_RUN_DECISIVE_BATTLE});
    start();

    takeMeat(model(), 0);

    if (*c.event) {
        // Compares the whole list, so a second decision sent after the first would fail the case
        // too.
        EXPECT_EQ(log.events(), std::vector<std::string>{c.event});
        // Either event leaves meat touching disabled; without a decision it stays enabled.
        EXPECT_TRUE(model()->isDisableMeatTouch());
    } else {
        EXPECT_TRUE(log.events().empty());
        EXPECT_FALSE(model()->isDisableMeatTouch());
    }
    EXPECT_EQ(savedText("SELECT girl_code FROM player_state"), c.girlAfter);
    // The saved girl code and the girl object in memory have to change together.
    EXPECT_EQ(EntityManager::getInstance().get_girl()->get_code(), c.girlAfter);
}

// Vitality 10 -> 20 moves vitality into rank 2 unless the case starts it at 20.
const std::string RANK_CHANGES = "UPDATE player_state SET vitality = 10;";
// 20 + 10 = 30 is still rank 2, so the take changes no rank.
const std::string RANK_STAYS = "UPDATE player_state SET vitality = 20;";
// The meat's 5 women power makes 115 + 5 = 120, exactly the level stage 003 requires.
const std::string BATTLE_DUE = "UPDATE player_state SET women_power = 115;";
// Girl 002 is the one with an evolution destination, 005, so the special evolution needs her.
const std::string AS_GIRL_002 = "UPDATE player_state SET girl_code = '002';";
// Meat 001 adds nothing to this sum, so it stays at 100, the smallest value that allows the return
// when the stage requires 120.
const std::string RETURN_DUE = "UPDATE player_state SET women_power_at_hajime_evolution = 100;";
const std::string NORMAL_003 = "UPDATE girls SET vitality = 15, intelligence = 0, beauty = 0 WHERE code = '003';";
const std::string SPECIAL_005 = "UPDATE girls SET vitality = 0, intelligence = 0, beauty = 0 WHERE code = '005';";

// The first four cases take conditions away one at a time: with all of them set the return wins,
// without it the special evolution, as girl 001 the normal one, and without a rank change the
// battle. The last two show that a player who has already returned does not evolve and that girl
// 001 does not return, even at 500.
INSTANTIATE_TEST_SUITE_P(
    Table, DecisionTest,
    ::testing::Values(
        DecisionCase{"ReturnComesFirst", AS_GIRL_002 + RETURN_DUE + RANK_CHANGES + BATTLE_DUE, NORMAL_003 + SPECIAL_005,
                     "notice_evolve", "001"},
        DecisionCase{"SpecialBeforeNormal", AS_GIRL_002 + RANK_CHANGES + BATTLE_DUE, NORMAL_003 + SPECIAL_005,
                     "notice_evolve", "005"},
        DecisionCase{"NormalWithoutDestinations", RANK_CHANGES + BATTLE_DUE, NORMAL_003 + SPECIAL_005,
                     "notice_evolve", "003"},
        DecisionCase{"BattleWhenNoRankChanged", RANK_STAYS + BATTLE_DUE, NORMAL_003 + SPECIAL_005,
                     "notice_run_decisive_battle", "001"},
        DecisionCase{"BattleWhenNoCandidate", RANK_CHANGES + BATTLE_DUE, "", "notice_run_decisive_battle", "001"},
        DecisionCase{"NothingBelowTheLevel", RANK_STAYS, NORMAL_003, "", "001"},
        DecisionCase{"NoEvolutionAfterAReturn",
                     RANK_CHANGES + AS_GIRL_002 + "UPDATE player_state SET already_hajime_evolution = 1;", NORMAL_003,
                     "", "002"},
        DecisionCase{"NoReturnAsTheInitialGirl",
                     RANK_STAYS + "UPDATE player_state SET women_power_at_hajime_evolution = 500;", "", "", "001"}),
    [](const ::testing::TestParamInfo<DecisionCase>& info) { return std::string(info.param.name); });

TEST_F(ModelTest, EvolutionStopsTheModelUntilItIsFinished) {
    // Makes a meat due at the starting second, so the first frame already brings one.
    prepare(RANK_CHANGES + "UPDATE player_state SET next_gush_time = 100000;", NORMAL_003);
    GrillStandIn grill(model(), player());
    start();
    harness.frame(0.5f);
    ASSERT_EQ(grill.meats.size(), 1u);
    clearSaves();

    EventLog log({MainGameModel::NOTICE_EVOLVE});
    takeMeat(model(), 0);
    ASSERT_EQ(log.count(MainGameModel::NOTICE_EVOLVE), 1);
    EXPECT_EQ(model()->getPreviousGirl().get_code(), "001");
    EXPECT_EQ(model()->getCurrentGirl().get_code(), "003");
    EXPECT_FALSE(model()->equalCurrentAndPreviousGirl());
    EXPECT_EQ(savedPlayer("evolution_count"), 1);
    EXPECT_EQ(savedInt("SELECT evolution_count FROM girls WHERE code = '003'"), 1);
    EXPECT_EQ(savedPlayer("already_hajime_evolution"), 0);

    // Puts the next appearance in the past; the 20 frames that follow still bring no meat, because
    // the model is stopped.
    player()->set_game_play_time(START_TIME + 60);
    harness.frames(20, 0.5f);
    EXPECT_EQ(grill.meats.size(), 1u);

    model()->evolveFinished();
    EXPECT_FALSE(model()->isDisableMeatTouch());
    // The clock has not moved since, so this meat was already overdue and appears on the first
    // frame after evolveFinished().
    harness.frame(0.5f);
    EXPECT_EQ(grill.meats.size(), 2u);
}

TEST_F(ModelTest, EvolutionThatReachesTheLevelLeadsToTheBattle) {
    // One take meets both conditions: vitality enters rank 2 and women power reaches 120. The
    // evolution goes first and the battle waits for evolveFinished().
    prepare(RANK_CHANGES + BATTLE_DUE + "UPDATE player_state SET next_gush_time = 100000;", NORMAL_003);
    GrillStandIn grill(model(), player());
    EventLog log({MainGameModel::NOTICE_EVOLVE, MainGameModel::NOTICE_RUN_DECISIVE_BATTLE});
    start();
    takeMeat(model(), 0);
    model()->evolveFinished();
    EXPECT_EQ(log.events(), (std::vector<std::string>{"notice_evolve", "notice_run_decisive_battle"}));
    EXPECT_TRUE(model()->isDisableMeatTouch());
    // Even an explicit resume() brings no meat once the battle is announced, although one has been
    // due since the start.
    model()->resume();
    harness.frames(10, 0.5f);
    EXPECT_TRUE(grill.meats.empty());
}

TEST_F(ModelTest, ThreeTakenMeatsAreEatenOneAfterAnother) {
    prepare("UPDATE player_state SET vitality = 20;");
    std::vector<float> speeds;
    // The speed is read inside the dispatch, so each entry belongs to the meat being started at
    // that moment.
    EventLog log({MainGameModel::NOTICE_TAKING_IN_MEAT},
                 [&](const std::string&) { speeds.push_back(model()->getPreySpeed()); });
    start();
    // No frame runs between the takes: all three are counted at once, while the eating waits in
    // the queue.
    for (int i = 0; i < 3; ++i) takeMeat(model(), 0);
    EXPECT_EQ(savedPlayer("prey_count"), 3);

    harness.frame(0.25f);
    harness.frame(0.25f);
    EXPECT_EQ(speeds.size(), 1u);  // the girl is still eating the first
    // Each takeFinished() frees the girl and the next frame starts the following meat. The third
    // call empties the queue, so its frame starts nothing and three speeds remain.
    for (int i = 0; i < 3; ++i) {
        model()->takeFinished();
        harness.frame(0.25f);
    }
    EXPECT_EQ(speeds, (std::vector<float>{0.1f, 0.1f, 0.2f}));
    EXPECT_FALSE(model()->isTargetExist());
}

}  // namespace
}  // namespace home_tests

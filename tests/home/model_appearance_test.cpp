// Meat appearance: the next appearance time over stage, fever and counter, the rhythm of a
// run of appearances, a full grill, filling the grill, positions and the seeded draw.
#include <algorithm>
#include <set>

#include "model_support.h"

namespace home_tests {
namespace {

// Checks when the next meat comes to the grill and what gets saved with it. Table cases seed
// player_state through prepare, start play, perhaps light a fever, then compare the saved counter
// and next_gush_time. Longer runs let GrillStandIn record appearance times while play moves the
// clock. Other tests call getAddedMeat and gushMeatToMax directly, outside the schedule. The rice
// must follow start, because a start of play ends a running fever.
struct NextGushCase {
    const char* name;
    const char* stage;
    int fever;  // 0 none, 1 rice, 2 golden rice
    int64_t counterBefore;
    int64_t counterAfter;
    int64_t delay;  // next_gush_time - game_play_time
};
// How the case shows in test listings and failures.
void PrintTo(const NextGushCase& c, std::ostream* os) { *os << c.name; }

class SetNextGushTimeTest : public ModelTest, public ::testing::WithParamInterface<NextGushCase> {};

TEST_P(SetNextGushTimeTest, CounterAndDelayAreSaved) {
    const NextGushCase& c = GetParam();
    prepare("UPDATE player_state SET current_stage = '" + std::string(c.stage) +
            "', gush_meat_counter_tmp = " + std::to_string(c.counterBefore) + ", game_play_time = 123456;");
    start();
    // The rice leaves the counter alone, so a fever case measures the one explicit call below:
    // with golden rice, counter 3 becomes 4 and next_gush_time 123457.
    if (c.fever == 1) model()->touchedOnRice();
    if (c.fever == 2) model()->touchedOnAmazingRice();

    model()->setNextGushTime();

    EXPECT_EQ(savedPlayer("gush_meat_counter_tmp"), c.counterAfter);
    EXPECT_EQ(savedPlayer("next_gush_time"), 123456 + c.delay);
    EXPECT_EQ(player()->get_next_gush_time(), 123456 + c.delay);
}

// The counter climbs to 6 and then wraps. From 5 it goes to 6 with 6 s to wait (123462). From 6 or
// above it returns to 0, which costs 60 s on stage 003 (123516), but 6 s on stages 001 and 002 and
// 1 s in a fever.
INSTANTIATE_TEST_SUITE_P(
    Table, SetNextGushTimeTest,
    ::testing::Values(NextGushCase{"CountsUp", "003", 0, 0, 1, 6}, NextGushCase{"LastOfRun", "003", 0, 5, 6, 6},
                      NextGushCase{"PauseAfterRun", "003", 0, 6, 0, 60},
                      NextGushCase{"PauseWhenOverMax", "003", 0, 9, 0, 60},
                      NextGushCase{"FeverResetsWithoutPause", "003", 1, 6, 0, 1},
                      NextGushCase{"GoldenFeverCountsUp", "003", 2, 3, 4, 1},
                      NextGushCase{"FirstStageNoPause", "001", 0, 6, 0, 6},
                      NextGushCase{"SecondStageNoPause", "002", 0, 6, 0, 6},
                      NextGushCase{"FeverOnFirstStage", "001", 1, 0, 1, 1}),
    [](const ::testing::TestParamInfo<NextGushCase>& info) { return std::string(info.param.name); });

struct RhythmCase {
    const char* name;
    const char* stage;
    bool fever;
    std::vector<int64_t> gaps;  // the first gaps between appearances
};
// How the case shows in test listings and failures.
void PrintTo(const RhythmCase& c, std::ostream* os) { *os << c.name; }

class AppearanceRhythmTest : public ModelTest, public ::testing::WithParamInterface<RhythmCase> {};

TEST_P(AppearanceRhythmTest, GapsBetweenAppearances) {
    const RhythmCase& c = GetParam();
    prepare("UPDATE player_state SET current_stage = '" + std::string(c.stage) + "', next_gush_time = " +
            std::to_string(START_TIME) + ";");
    GrillStandIn grill(model(), player(), /*takeAway=*/true);
    start();
    if (c.fever) model()->touchedOnRice();

    // Stage 003 needs 6 x 6 + 60 + 2 x 6 = 108 s for its nine gaps. The fever run stops at 12 s,
    // before the fever's 15 s are over and the gaps would grow.
    play(c.fever ? 12.0 : 130.0, 0.5f);

    std::vector<int64_t> gaps = grill.gaps();
    // Resizing a shorter list would pad it with zeros, so too few gaps end the test here.
    ASSERT_GE(gaps.size(), c.gaps.size());
    gaps.resize(c.gaps.size());
    EXPECT_EQ(gaps, c.gaps);
    EXPECT_EQ(grill.times.front(), START_TIME);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AppearanceRhythmTest,
    ::testing::Values(
        // Seven appearances 6 s apart (the seventh finds the counter at the maximum), then a minute.
        RhythmCase{"ThirdStagePausesAfterMaxPlusOne", "003", false, {6, 6, 6, 6, 6, 6, 60, 6, 6}},
        RhythmCase{"FirstStageNeverPauses", "001", false, {6, 6, 6, 6, 6, 6, 6, 6, 6, 6}},
        RhythmCase{"FeverEverySecond", "003", true, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}}),
    [](const ::testing::TestParamInfo<RhythmCase>& info) { return std::string(info.param.name); });

// The meat is due at +5, so one second of play brings none. The rice pulls the time to the
// present, +1; play up to +4.5 then sees meats at +1, +2, +3 and +4, hence three gaps.
TEST_F(ModelTest, FeverBringsTheNextMeatAtOnce) {
    prepare("UPDATE player_state SET next_gush_time = " + std::to_string(START_TIME + 5) + ";");
    GrillStandIn grill(model(), player(), true);
    start();
    play(1.0, 0.5f);
    EXPECT_TRUE(grill.times.empty());

    model()->touchedOnRice();
    EXPECT_EQ(savedPlayer("next_gush_time"), START_TIME + 1);
    play(0.5, 0.5f);
    ASSERT_EQ(grill.times.size(), 1u);
    play(3.0, 0.5f);
    EXPECT_EQ(grill.gaps(), (std::vector<int64_t>{1, 1, 1}));
}

// A full grill neither drops an overdue appearance nor moves its time. Once a place is free, the
// waiting meat comes within the next half second, without a new 6 s delay.
TEST_F(ModelTest, FullGrillWaitsAndKeepsTheTime) {
    prepare(
        "UPDATE player_state SET next_gush_time = 100000;"
        "INSERT INTO deployed_meats VALUES (1,'001',0.5,0.5),(2,'001',0.5,0.5),(3,'001',0.5,0.5),"
        "(4,'001',0.5,0.5),(5,'001',0.5,0.5),(6,'001',0.5,0.5);");
    GrillStandIn grill(model(), player());
    start();

    play(30.0, 0.5f);
    EXPECT_TRUE(grill.times.empty());
    EXPECT_EQ(savedPlayer("next_gush_time"), 100000);

    DeployedMeat third = model()->getDeployedMeatsList().at(2);
    model()->removeTargetData(third);
    play(0.5, 0.5f);
    ASSERT_EQ(grill.meats.size(), 1u);
    // The freed number is taken again.
    EXPECT_EQ(grill.meats.front().get_sequence(), 3);
    EXPECT_EQ(grillRows(), 6);
}

// Places 3 and 5 get filled outside the schedule: neither the appearance time nor the counter
// moves.
TEST_F(ModelTest, GushMeatToMaxFillsTheFreePlacesOnly) {
    prepare(
        "INSERT INTO deployed_meats VALUES (1,'001',0.5,0.5),(2,'001',0.5,0.5),(4,'001',0.5,0.5),(6,'001',0.5,0.5);");
    const int64_t nextGush = player()->get_next_gush_time();
    model()->gushMeatToMax();
    EXPECT_EQ(grillRows(), 6);
    EXPECT_EQ(savedText("SELECT group_concat(sequence) FROM (SELECT sequence FROM deployed_meats ORDER BY sequence)"),
              "1,2,3,4,5,6");
    EXPECT_EQ(savedPlayer("next_gush_time"), nextGush);
    EXPECT_EQ(savedPlayer("gush_meat_counter_tmp"), 0);

    model()->gushMeatToMax();
    EXPECT_EQ(grillRows(), 6);
}

TEST_F(ModelTest, NewMeatsAreAppearanceTargetsInsideTheGrill) {
    // Targets: the best unlocked meat of each unlocked category (002 outranks 001).
    prepare("UPDATE meats SET enable = 1 WHERE code IN ('001', '002', '004', '010');"
            "UPDATE player_state SET meat_max_number = 400;");
    std::set<std::string> codes;
    // The raised limit of 400 leaves room for 300 draws without a removal, so the numbers run from
    // 1 to 300 while codes and positions are sampled.
    for (int i = 0; i < 300; ++i) {
        const DeployedMeat meat = model()->getAddedMeat();
        codes.insert(meat.get_code());
        EXPECT_GE(meat.get_relative_percentage_x(), 0.1f);
        EXPECT_LT(meat.get_relative_percentage_x(), 0.9f);
        EXPECT_GE(meat.get_relative_percentage_y(), 0.15f);
        EXPECT_LT(meat.get_relative_percentage_y(), 0.85f);
        EXPECT_EQ(meat.get_sequence(), i + 1);
    }
    EXPECT_EQ(codes, (std::set<std::string>{"002", "004", "010"}));
    EXPECT_EQ(grillRows(), 300);
}

TEST_F(ModelTest, SameSeedSameMeats) {
    prepare("UPDATE meats SET enable = 1;");
    auto draw = [&] {
        // A repeat needs both steps: emptying the rows frees the six places, and init starts the
        // model over from the emptied save. Otherwise the second round would meet a full grill.
        runSave("DELETE FROM deployed_meats;");
        model()->init();
        std::vector<std::string> result;
        for (int i = 0; i < 6; ++i) {
            const DeployedMeat meat = model()->getAddedMeat();
            result.push_back(meat.get_code() + "@" + std::to_string(meat.get_relative_percentage_x()) + "," +
                             std::to_string(meat.get_relative_percentage_y()));
        }
        return result;
    };
    const std::vector<std::string> first = draw();
    EXPECT_EQ(draw(), first);

    Qel::AlgorithmUtils::setSeedSource([] { return SEED + 1; });
    EXPECT_NE(draw(), first);
}

TEST_F(ModelTest, NoUnlockedMeatMeansNothingAppears) {
    prepare("UPDATE meats SET enable = 0; UPDATE player_state SET next_gush_time = 100000;");
    EventLog log({MainGameModel::NOTICE_GUSH_IS_RUN});
    start();
    play(20.0, 0.5f);
    EXPECT_EQ(log.count(MainGameModel::NOTICE_GUSH_IS_RUN), 0);

    // With nothing to draw, the result is a blank meat with number 0 and no row is written. Real
    // numbers start at 1, so callers can tell the two apart.
    const DeployedMeat meat = model()->getAddedMeat();
    EXPECT_EQ(meat.get_code(), "");
    EXPECT_EQ(meat.get_sequence(), 0);
    model()->gushMeatToMax();
    EXPECT_EQ(grillRows(), 0);
    EXPECT_TRUE(model()->getDeployedMeatsList().empty());
}

}  // namespace
}  // namespace home_tests

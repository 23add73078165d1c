// Ranks, gauges and their texts; the women-power gauge; the return's threshold; the choice of
// a normal evolution target.
#include "model_support.h"

namespace home_tests {
namespace {

struct RankCase {
    int64_t value;
    int64_t rank;
    // Progress inside the current rank, not over the whole range: 40 lies 25 points into rank 2,
    // which is 50 points wide, so it shows 50.
    double percentage;
    const char* text;
};
// How the case shows in test listings and failures.
void PrintTo(const RankCase& c, std::ostream* os) { *os << "value " << c.value; }

class RankTest : public ModelTest, public ::testing::WithParamInterface<RankCase> {};

TEST_P(RankTest, RankGaugeAndText) {
    const RankCase& c = GetParam();
    // The three stats get the same value, so one row checks that they share the same boundaries
    // and texts. The model is not started; the getters work from what init() has read.
    prepare("UPDATE player_state SET vitality = " + std::to_string(c.value) +
            ", intelligence = " + std::to_string(c.value) + ", beauty = " + std::to_string(c.value) + ";");
    EXPECT_EQ(model()->getVitalityRank(), c.rank);
    EXPECT_EQ(model()->getIntelligenceRank(), c.rank);
    EXPECT_EQ(model()->getBeautyRank(), c.rank);
    // The tolerance is for expected values rounded to two decimals, such as 14 / 15 = 93.33.
    EXPECT_NEAR(model()->getVitalityPercentage(), c.percentage, 0.01);
    EXPECT_NEAR(model()->getIntelligencePercentage(), c.percentage, 0.01);
    EXPECT_NEAR(model()->getBeautyPercentage(), c.percentage, 0.01);
    EXPECT_EQ(model()->getVitalityRankString(), c.text);
    EXPECT_EQ(model()->getIntelligenceRankString(), c.text);
    EXPECT_EQ(model()->getBeautyRankString(), c.text);
}

// Each boundary is tested from both sides: 14 and 15, 64 and 65. The gauge falls back to 0 on
// entering rank 2, but the last rank stays full at 100 however far the value goes.
INSTANTIATE_TEST_SUITE_P(Boundaries, RankTest,
                         ::testing::Values(RankCase{0, 1, 0.0, "Lv.1"}, RankCase{14, 1, 93.33, "Lv.1"},
                                           RankCase{15, 2, 0.0, "Lv.2"}, RankCase{40, 2, 50.0, "Lv.2"},
                                           RankCase{64, 2, 98.0, "Lv.2"}, RankCase{65, 3, 100.0, "Lv.Max"},
                                           RankCase{200, 3, 100.0, "Lv.Max"}));

struct PowerCase {
    const char* name;
    std::string stageContent;  // SQL on the content database
    int64_t power;
    // Not capped at 100: power beyond the required level gives a larger number, so whoever draws
    // the gauge has to allow for that.
    float percentage;
    const char* text;
};
// How the case shows in test listings and failures.
void PrintTo(const PowerCase& c, std::ostream* os) { *os << c.name; }

class WomenPowerTest : public ModelTest, public ::testing::WithParamInterface<PowerCase> {};

TEST_P(WomenPowerTest, GaugeAndText) {
    const PowerCase& c = GetParam();
    prepare("UPDATE player_state SET women_power = " + std::to_string(c.power) + ";", c.stageContent);
    EXPECT_FLOAT_EQ(model()->getWomensPowerPercentage(), c.percentage);
    EXPECT_EQ(model()->getWomenPowerString(), c.text);
}

// With 120 required, 37 gives about 30.83 and 180 gives 150. The text changes to MAX at exactly
// 120, while the percentage keeps growing.
INSTANTIATE_TEST_SUITE_P(
    Table, WomenPowerTest,
    ::testing::Values(PowerCase{"Empty", "", 0, 0.0f, "0/120"}, PowerCase{"Part", "", 37, 37.0f / 120.0f * 100.0f, "37/120"},
                      PowerCase{"Reached", "", 120, 100.0f, "MAX"}, PowerCase{"Beyond", "", 180, 150.0f, "MAX"}),
    [](const ::testing::TestParamInfo<PowerCase>& info) { return std::string(info.param.name); });

TEST_F(ModelTest, WithoutAStageRowTheGaugeIsEmpty) {
    prepare("UPDATE player_state SET women_power = 37;", "DELETE FROM stages WHERE code = '003';");
    // A model that never held a stage: no required level to divide by.
    MainGameModel* fresh = new MainGameModel();
    // The shared model may still hold a stage from an earlier init(), which would hide the case.
    // Here init() finds no row for stage 003, and the gauge has to be 0 although the player has 37
    // women power.
    fresh->init();
    EXPECT_EQ(fresh->getWomensPowerPercentage(), 0.0f);
    // The test created this model with new, so it also gives up its own reference.
    fresh->release();
}

struct ReturnCase {
    int required;
    // Compared with the larger of 100 and two fifths of the required level.
    int64_t power;  // women power from odd and fantasy meats
    bool returns;
};
// How the case shows in test listings and failures.
void PrintTo(const ReturnCase& c, std::ostream* os) { *os << "required " << c.required << " power " << c.power; }

class ReturnThresholdTest : public ModelTest, public ::testing::WithParamInterface<ReturnCase> {};

TEST_P(ReturnThresholdTest, FloorOfAHundredAndTwoFifths) {
    const ReturnCase& c = GetParam();
    // The player is girl 002 because the initial girl has nothing to return to. The stage update
    // has no WHERE, so the level holds whichever stage is current.
    prepare("UPDATE player_state SET girl_code = '002', women_power_at_hajime_evolution = " + std::to_string(c.power) +
                ";",
            "UPDATE stages SET required_level = " + std::to_string(c.required) + ";");
    EXPECT_EQ(model()->canHajimeEvolution(), c.returns);
}

// 400 needs 160, so 159 fails. For 200 two fifths would be 80, but the floor of 100 applies, so 80
// and 99 both fail. For 120 the fraction is only 48 and the floor decides again.
INSTANTIATE_TEST_SUITE_P(Table, ReturnThresholdTest,
                         ::testing::Values(ReturnCase{400, 159, false}, ReturnCase{400, 160, true},
                                           ReturnCase{200, 80, false}, ReturnCase{200, 99, false},
                                           ReturnCase{200, 100, true}, ReturnCase{120, 100, true}));

struct TargetCase {
    const char* name;
    // Lowers the thresholds of the girls meant to be candidates; those left at 999 stay out of the
    // player's reach.
    std::string girls;  // SQL on the content database
    const char* target;
};
// How the case shows in test listings and failures.
void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.name; }

class NormalTargetTest : public ModelTest, public ::testing::WithParamInterface<TargetCase> {};

// The player: vitality 20 (rank 2), intelligence 20 (rank 2), beauty 70 (rank 3).
TEST_P(NormalTargetTest, MostMatchingRanksLowestCodeAmongEquals) {
    const TargetCase& c = GetParam();
    // Each threshold is ranked like a player's stat and compared with the player's rank: a girl
    // with 15, 15, 0 has ranks 2, 2, 1 and matches this player's 2, 2, 3 twice.
    prepare("UPDATE player_state SET vitality = 20, intelligence = 20, beauty = 70;", c.girls);
    EXPECT_EQ(model()->getNormalEvolutionTarget().get_code(), c.target);
}

// In the second case girl 004's beauty of 65 is rank 3, so she matches three times against two for
// 003 and wins despite the higher code. Thresholds 0, 0, 15 give ranks 1, 1, 2 and match nothing:
// a lone candidate is still chosen, but two such candidates lead back to 001.
INSTANTIATE_TEST_SUITE_P(
    Table, NormalTargetTest,
    ::testing::Values(
        TargetCase{"TwoMatchingEachTieToLowerCode",
                   "UPDATE girls SET vitality = 15, intelligence = 15, beauty = 0 WHERE code IN ('003', '004');",
                   "003"},
        TargetCase{"MoreMatchesWin",
                   "UPDATE girls SET vitality = 15, intelligence = 15, beauty = 0 WHERE code = '003';"
                   "UPDATE girls SET vitality = 15, intelligence = 15, beauty = 65 WHERE code = '004';",
                   "004"},
        TargetCase{"SingleCandidateWhateverItMatches",
                   "UPDATE girls SET vitality = 0, intelligence = 0, beauty = 15 WHERE code = '004';", "004"},
        TargetCase{"NoMatchReturnsToTheInitialGirl",
                   "UPDATE girls SET vitality = 0, intelligence = 0, beauty = 15 WHERE code IN ('003', '004');",
                   "001"},
        TargetCase{"NoCandidate", "", "001"}),
    [](const ::testing::TestParamInfo<TargetCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace home_tests

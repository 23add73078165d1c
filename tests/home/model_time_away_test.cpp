// Time away from the home screen and from the game: one meat per whole minute up to the free
// places, made up once, from the right moment.
#include "model_support.h"

namespace home_tests {
namespace {

struct AwayCase {
    const char* name;
    int64_t away;     // seconds since the home screen was left
    int onGrill;      // meats lying on the grill when it was left
    int64_t added;    // meats the return adds
    const char* log;  // the list's log line, or "" for none
};
// How the case shows in test listings and failures.
void PrintTo(const AwayCase& c, std::ostream* os) { *os << c.name; }

class LeaveHomeScreenTest : public ModelTest, public ::testing::WithParamInterface<AwayCase> {};

TEST_P(LeaveHomeScreenTest, MeatsForTheTimeAway) {
    const AwayCase& c = GetParam();
    std::string rows;
    for (int i = 1; i <= c.onGrill; ++i) {
        rows += "INSERT INTO deployed_meats VALUES (" + std::to_string(i) + ", '001', 0.5, 0.5);";
    }
    prepare(rows);
    start();
    play(1.0, 0.5f);
    model()->endGameLogic();
    EXPECT_TRUE(player()->get_is_pause_gush());
    EXPECT_EQ(player()->get_pause_gush_time(), START_TIME + 1);

    // The next visit of the home screen.
    player()->set_game_play_time(START_TIME + 1 + c.away);
    model()->initStart();
    EventLog log({MainGameModel::NOTICE_REFLECT_TIME_COURSE_TO_MEAT});
    harness.clearLog();
    start();
    harness.frame(0.25f);
    harness.frame(0.25f);

    EXPECT_EQ(log.count(MainGameModel::NOTICE_REFLECT_TIME_COURSE_TO_MEAT), 1);
    EXPECT_EQ(grillRows(), c.onGrill + c.added);
    EXPECT_EQ(static_cast<int64_t>(model()->getDeployedMeatsList().size()), c.onGrill + c.added);
    EXPECT_FALSE(player()->get_is_pause_gush());
    if (*c.log) {
        EXPECT_TRUE(harness.logContains(c.log)) << c.log;
    } else {
        EXPECT_FALSE(harness.logContains("meats."));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, LeaveHomeScreenTest,
                         ::testing::Values(AwayCase{"UnderAMinute", 59, 0, 0, ""},
                                           AwayCase{"OneMinute", 60, 0, 1, "add 1 meats."},
                                           AwayCase{"TwoMinutes59", 179, 0, 2, "add 2 meats."},
                                           AwayCase{"TenMinutesTwoFree", 600, 4, 2, "add 2 meats."},
                                           AwayCase{"FullGrill", 600, 6, 0, "add 0 meats."}),
                         [](const ::testing::TestParamInfo<AwayCase>& info) { return std::string(info.param.name); });

TEST_F(ModelTest, BothPauseFlagsMakeUpOnceFromLeavingTheHomeScreen) {
    prepare();
    start();
    model()->endGameLogic();  // left at START_TIME
    // Then the game went to the background two minutes later and came back.
    player()->set_pause_aplication_time(START_TIME + 120);
    player()->set_pause_aplication(true);
    player()->set_game_play_time(START_TIME + 300);

    model()->initStart();
    EventLog log({MainGameModel::NOTICE_REFLECT_TIME_COURSE_TO_MEAT});
    start();
    harness.frames(4, 0.5f);

    EXPECT_EQ(log.count(MainGameModel::NOTICE_REFLECT_TIME_COURSE_TO_MEAT), 1);
    EXPECT_EQ(grillRows(), 5);  // 300 s since the home screen was left, not 180 s
    EXPECT_FALSE(player()->get_is_pause_gush());
    EXPECT_FALSE(player()->get_pause_aplication());
}

TEST_F(ModelTest, ReturnFromTheBackgroundWhileOnTheHomeScreen) {
    prepare();
    start();
    player()->set_pause_aplication_time(START_TIME - 125);
    player()->set_pause_aplication(true);
    EventLog log({MainGameModel::NOTICE_REFLECT_TIME_COURSE_TO_MEAT});

    harness.frames(3, 0.5f);

    EXPECT_EQ(log.count(MainGameModel::NOTICE_REFLECT_TIME_COURSE_TO_MEAT), 1);
    EXPECT_EQ(grillRows(), 2);
    EXPECT_FALSE(player()->get_pause_aplication());
}

TEST_F(ModelTest, ATimeAwayWaitsWhileTheModelIsStopped) {
    prepare();
    start();
    player()->set_pause_aplication_time(START_TIME - 600);
    player()->set_pause_aplication(true);
    model()->pause();
    harness.frames(10, 0.5f);
    EXPECT_EQ(grillRows(), 0);
    EXPECT_TRUE(player()->get_pause_aplication());

    model()->resume();
    harness.frame(0.5f);
    EXPECT_EQ(grillRows(), 6);
}

}  // namespace
}  // namespace home_tests

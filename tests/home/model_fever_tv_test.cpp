// Fever and rice, the television offer and its video reward.
#include "model_support.h"

namespace home_tests {
namespace {

// Follows a fever from the rice to its end, and the television offer from lighting up to the
// reward. Time is fed in as frames of fixed length, and a shared frame counter read inside the
// EventLog callback pins an event to the frame that raised it. A fever ends in the frame after its
// time has passed 15 s: 60 frames of 0.25 s make exactly 15 s and are not yet enough. The offer
// depends on saved lives, grill and last video time, so those are seeded before start.
TEST_F(ModelTest, FeverEndsAfterFifteenSecondsAndARiceDuringItChangesNothing) {
    prepare();
    int frame = 0;
    std::vector<int> endFrames;
    EventLog log({MainGameModel::NOTICE_FEVER_START, MainGameModel::NOTICE_FEVER_END},
                 [&](const std::string& name) {
                     if (name == MainGameModel::NOTICE_FEVER_END) endFrames.push_back(frame);
                 });
    start();
    model()->touchedOnRice();
    EXPECT_TRUE(model()->doingFever());
    EXPECT_FALSE(model()->doingAmazingFever());
    EXPECT_EQ(savedPlayer("next_gush_time"), START_TIME);

    for (frame = 1; frame <= 80; ++frame) {
        if (frame == 30) {
            // Moving the clock makes a wrongly accepted rice visible: it would save START_TIME + 7
            // as the appearance time and put off the end of the fever.
            player()->set_game_play_time(START_TIME + 7);
            model()->touchedOnRice();
            model()->touchedOnAmazingRice();
        }
        harness.frame(0.25f);
    }
    // 61 frames bring the fever's time to 15.25 s; the next frame ends it.
    EXPECT_EQ(endFrames, std::vector<int>{62});
    EXPECT_EQ(log.count(MainGameModel::NOTICE_FEVER_START), 1);
    EXPECT_EQ(savedPlayer("next_gush_time"), START_TIME);  // the second rice did not reset it
    EXPECT_FALSE(model()->doingFever());
}

TEST_F(ModelTest, GoldenRiceStartsTheAmazingFever) {
    prepare();
    EventLog log({MainGameModel::NOTICE_FEVER_START, MainGameModel::NOTICE_AMAZING_FEVER_START});
    start();
    model()->touchedOnAmazingRice();
    EXPECT_TRUE(model()->doingFever());
    EXPECT_TRUE(model()->doingAmazingFever());
    // The golden rice sends its own start event in place of the plain one, although doingFever
    // holds for both kinds.
    EXPECT_EQ(log.events(), std::vector<std::string>{MainGameModel::NOTICE_AMAZING_FEVER_START});
    EXPECT_EQ(model()->getNextGushSec(), 1);
}

TEST_F(ModelTest, AStartOfPlayEndsAFeverSilently) {
    prepare();
    EventLog log({MainGameModel::NOTICE_FEVER_END});
    start();
    model()->touchedOnRice();
    start();
    EXPECT_FALSE(model()->doingFever());
    // 25 s, well past a fever's length, so a fever still running unseen would have announced its
    // end.
    harness.frames(100, 0.25f);
    EXPECT_EQ(log.count(MainGameModel::NOTICE_FEVER_END), 0);
}

TEST_F(ModelTest, NoManVisitsDuringAFever) {
    prepare();
    int frame = 0;
    std::vector<int> visits;
    EventLog log({MainGameModel::NOTICE_VISIT_MEN}, [&](const std::string&) { visits.push_back(frame); });
    start();
    for (frame = 1; frame <= 39; ++frame) harness.frame(0.5f);  // 19.5 s idle
    model()->touchedOnRice();
    // Continues at frame 40. Frames 40 to 70 are the fever's 31, and frame 71 ends it and brings
    // the visit. The 19.5 s of idling must have been kept, since the 16 s since the rice are less
    // than the idle time that brought no visit before.
    for (; frame <= 80; ++frame) harness.frame(0.5f);
    // The fever takes 31 frames of 0.5 s (15.5 s), the 32nd ends it; the visit follows in it.
    EXPECT_EQ(visits, std::vector<int>{40 + 31});
}

struct TelevisionCase {
    const char* name;
    bool meatOnGrill;
    int lives;
    int64_t sinceLastVideo;
    bool lit;
};
// How the case shows in test listings and failures.
void PrintTo(const TelevisionCase& c, std::ostream* os) { *os << c.name; }

class TelevisionTest : public ModelTest, public ::testing::WithParamInterface<TelevisionCase> {};

TEST_P(TelevisionTest, OfferLightsOnceWhenAllFourHold) {
    const TelevisionCase& c = GetParam();
    // A missing life puts recover_life_time one hour later: no lives means START_TIME + 10800, one
    // life START_TIME + 7200.
    std::string sql = "UPDATE player_state SET recover_life_time = " +
                      std::to_string(START_TIME + (3 - c.lives) * 3600) +
                      ", display_ads_dialog_time = " + std::to_string(START_TIME - c.sinceLastVideo) + ";";
    if (c.meatOnGrill) sql += "INSERT INTO deployed_meats VALUES (1, '001', 0.5, 0.5);";
    prepare(sql);
    EXPECT_EQ(model()->get_otosu_life_counter(), c.lives);
    EventLog log({MainGameModel::NOTICE_ENABLE_TV});
    start();
    harness.frames(3, 0.5f);
    EXPECT_EQ(log.count(MainGameModel::NOTICE_ENABLE_TV), c.lit ? 1 : 0);
    EXPECT_EQ(model()->isTelevisionTouchEnabled(), c.lit);
}

// The wait after a video is inclusive: 1800 s light the offer, 1799 s do not.
INSTANTIATE_TEST_SUITE_P(Table, TelevisionTest,
                         ::testing::Values(TelevisionCase{"AllFour", false, 0, 1800, true},
                                           TelevisionCase{"MeatOnTheGrill", true, 0, 1800, false},
                                           TelevisionCase{"ALifeLeft", false, 1, 1800, false},
                                           TelevisionCase{"TooSoonAfterTheLastVideo", false, 0, 1799, false}),
                         [](const ::testing::TestParamInfo<TelevisionCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(ModelTest, WatchedVideoGivesGoldenRiceAndThanks) {
    prepare("UPDATE player_state SET recover_life_time = " + std::to_string(START_TIME + 3 * 3600) +
            ", display_ads_dialog_time = 0;");
    EventLog log({MainGameModel::NOTICE_ENABLE_TV, MainGameModel::NOTICE_SHOW_VIDEO_ADS_DIALOG,
                  MainGameModel::NOTICE_ADD_AMAZING_RICE, MainGameModel::NOTICE_THANKS_TV});
    start();
    harness.frame(0.5f);
    model()->touchTelevisionSprite();
    model()->watchVideoAds();
    EXPECT_EQ(harness.hostCalls("playVideoAds").size(), 1u);

    model()->watchVideoAdsComplete();
    // Spelled-out strings pin the event names themselves, so changing a constant's value fails
    // here.
    EXPECT_EQ(log.events(), (std::vector<std::string>{"notice_enabele_tv", "show_video_ads_dialog",
                                                      "notice_add_amazing_rice", "notice_thanks_tv"}));
    EXPECT_FALSE(model()->isTelevisionTouchEnabled());
    // Completing the video restarts the 1800 s wait, so the frames below bring no second offer
    // although the lives are still used up.
    EXPECT_EQ(savedPlayer("display_ads_dialog_time"), START_TIME);
    harness.frames(3, 0.5f);
    EXPECT_EQ(log.count(MainGameModel::NOTICE_ENABLE_TV), 1);
}

}  // namespace
}  // namespace home_tests

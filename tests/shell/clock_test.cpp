// The game clock: server time, the per-frame step, journey lives, the video offer and the
// once-a-day tests.
#include "clock_support.h"

#include "WebUtils.h"

namespace shell_tests {
namespace {

// Checks the game clock against times the loopback server hands out, with T as the usual starting
// point. A case puts its values on the shared in-memory player, setClock sends a request and runs
// frames until the clock announces the reply, and the test then asks the clock for lives, offers
// or the current second. What should have been stored is read back through savedColumn, which
// loads a separate PlayerState, so a change held only in memory does not pass. Virtual time moves
// the clock only after start() or a successful correction.
constexpr int64_t T = 1700000000;  // a server time (14 Nov 2023, 22:13:20 UTC)
constexpr int64_t DAY = 86400;

// gtest builds a new fixture for each test, so the clock begins unset every time, while the cases
// looped over inside one test share a single clock.
class ClockTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The row is inserted before the in-memory player is re-read, so player() starts from the
        // stored values. Columns not named here take the table's defaults.
        makeDatabases("uuid, id", "'u', 5");
    }
    TimeManager clock;
};

TEST_F(ClockTest, LifeCountFollowsTheStartedHoursStillToWait) {
    // Each hour still to wait, counted as whole once it has begun, costs one of three lives. 5400
    // seconds are 1.5 hours, so two lives are missing and one is left; 1 second already costs a
    // life. A recovery time in the past gives three lives and a wait of 0, never a negative one.
    struct Case { int64_t recoverOffset; int64_t lives; int64_t toRecover; };
    const Case cases[] = {
        {5400, 1, 5400}, {3600, 2, 3600}, {1, 2, 1}, {0, 3, 0}, {-10, 3, 0}, {10800, 0, 10800},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.recoverOffset);
        player()->set_recover_life_time(T + c.recoverOffset);
        setClock(clock, T);
        EXPECT_EQ(clock.getLifeCount(), c.lives);
        EXPECT_EQ(clock.canRunOtosu(), c.lives > 0);
        EXPECT_EQ(clock.obtainTimeSecRequiredToRecover(), c.toRecover);
    }
    // Minutes are cut off, not rounded: 3599 / 60 is 59.98 and gives 59.
    EXPECT_EQ(TimeManager::secToMin(3599), 59);
}

TEST_F(ClockTest, SpendingAndGivingBackLivesMoveTheSavedRecoveryTime) {
    // Spending a life moves the recovery time 3600 seconds later, and giving one back moves it
    // 3600 earlier, but not before the present. So 1800 becomes 5400 when spending, while giving
    // back at 1800 would reach -1800 and stops at 0. With 9000, three hours have begun and no life
    // is left; giving back leaves 5400, which is one life.
    struct Case { const char* what; int64_t recoverOffset; bool consume; int64_t expectedOffset; int64_t livesAfter; };
    const Case cases[] = {
        {"consume with 3", 0, true, 3600, 2},
        {"consume with 2", 1800, true, 5400, 1},
        {"give back with 2", 1800, false, 0, 3},
        {"give back with 1", 5400, false, 1800, 2},
        {"give back with 0", 9000, false, 5400, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        player()->set_recover_life_time(T + c.recoverOffset);
        setClock(clock, T);
        if (c.consume) {
            clock.consumeOneLife();
        } else {
            clock.addOneLife();
        }
        EXPECT_EQ(clock.get_recover_time(), T + c.expectedOffset);
        EXPECT_EQ(savedColumn("recover_life_time"), T + c.expectedOffset);
        EXPECT_EQ(clock.getLifeCount(), c.livesAfter);
    }
}

TEST_F(ClockTest, VideoOfferNeedsMoreThan1799Seconds) {
    setClock(clock, T);
    // The player's field is changed after the clock was set, so the interval has to be worked out
    // at the moment of the call.
    player()->set_display_ads_dialog_time(T - 1799);
    EXPECT_EQ(clock.getDisplayVideoAdsTimeInterval(), 1799);
    EXPECT_FALSE(clock.displayVideoAdsDialogPermitOk());
    player()->set_display_ads_dialog_time(T - 1800);
    EXPECT_TRUE(clock.displayVideoAdsDialogPermitOk());
    // Stamps the current second as the last offer, which brings the interval back to 0 and closes
    // the offer again.
    clock.updateDisplayVideoAdsTimeInterval();
    EXPECT_EQ(savedColumn("display_ads_dialog_time"), T);
    EXPECT_FALSE(clock.displayVideoAdsDialogPermitOk());
}

TEST_F(ClockTest, OnceADayTestsCompareUtcDayNumbers) {
    // T / DAY is 19675 with 80000 seconds left over, so midnight is 19676 * 86400 = 1700006400.
    const int64_t midnight = (T / DAY + 1) * DAY;  // 00:00:00 UTC of the next day
    // An offer is open when saved and now have different day numbers, however few seconds lie
    // between them. midnight - 1 belongs to day 19675 and midnight to 19676, so one second is
    // enough, while midnight to midnight + DAY - 1 stays within one day.
    struct Case { int64_t saved; int64_t now; bool open; };
    const Case cases[] = {
        {midnight - 1, midnight, true},       // 23:59:59, then one second later
        {midnight - 1, midnight - 1, false},  // the same second
        {midnight, midnight + DAY - 1, false},  // 00:00:00 blocks the whole day
        {midnight, midnight + DAY, true},
        {0, midnight, true},  // never granted
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved);
        // The second case sets the clock one second back from the first, so a start-up reply has
        // to be accepted even when it is earlier than the current time.
        setClock(clock, c.now);
        player()->set_share_and_getrice_time(c.saved);
        player()->set_watch_videoads_and_getjourney_time(c.saved);
        EXPECT_EQ(clock.isDifferenceOfDateByShare(), c.open);
        EXPECT_EQ(clock.isDifferenceOfDateByJourney(), c.open);
    }
    setClock(clock, midnight + 5);
    clock.saveShareAndGetriceTime();
    clock.saveWatchVideoadsAndJourneyTime();
    EXPECT_EQ(savedColumn("share_and_getrice_time"), midnight + 5);
    EXPECT_EQ(savedColumn("watch_videoads_and_getjourney_time"), midnight + 5);
    EXPECT_FALSE(clock.isDifferenceOfDateByShare());
    EXPECT_FALSE(clock.isDifferenceOfDateByJourney());
}

TEST_F(ClockTest, StartUpReplySavesThePlayTimeAndDuesTheFirstMeatOfANewPlayer) {
    EventCounter events({TimeManager::NOTICE_INIT_TIMER_SUCCESS, TimeManager::NOTICE_INIT_TIMER_FAIL});
    // Set before the reply, so that the recovery time is already in place when the clock starts
    // up.
    player()->set_recover_life_time(T + 100);
    setClock(clock, T);
    EXPECT_EQ(events[TimeManager::NOTICE_INIT_TIMER_SUCCESS], 1);
    EXPECT_EQ(clock.get_now_time_sec(), T);
    EXPECT_EQ(clock.get_recover_time(), T + 100);
    EXPECT_EQ(savedColumn("game_play_time"), T);
    // The inserted row names no next meat, so the start-up reply plans the first one for the
    // server's time itself, due at once.
    EXPECT_EQ(savedColumn("next_gush_time"), T);
    EXPECT_TRUE(clock.isTimeSet());
    EXPECT_FALSE(clock.isRunning());  // set, not started

    // A reply that ends in a line break, as many servers send it, sets the clock too.
    server.answer(StubServer::DATE, std::to_string(T + 20) + "\n");
    // Counters take their listeners off by event name alone, so one made before setClock cannot be
    // relied on for the success event afterwards. This one starts again from zero.
    EventCounter again({TimeManager::NOTICE_INIT_TIMER_SUCCESS, TimeManager::NOTICE_INIT_TIMER_FAIL});
    clock.initTimer();
    ASSERT_TRUE(harness.runUntil([&] { return again.total() > 0; }));
    EXPECT_EQ(again[TimeManager::NOTICE_INIT_TIMER_SUCCESS], 1);
    EXPECT_EQ(clock.get_now_time_sec(), T + 20);

    // A player whose next meat is already planned keeps it.
    setClock(clock, T + 50);
    EXPECT_EQ(savedColumn("game_play_time"), T + 50);
    // Still T and not T + 50, although the play time beside it moved on.
    EXPECT_EQ(savedColumn("next_gush_time"), T);
    EXPECT_EQ(server.lastBody(StubServer::DATE), "");
}

TEST_F(ClockTest, UnusableRepliesSendTheFailureOfTheirKindAndLeaveTheClock) {
    // A good reply first gives the clock a known value that the failures below must leave alone.
    setClock(clock, T);
    // The maintenance code has its own text in the error table. A body that holds no time counts
    // as empty even with status 200, and status 500 is a connection error although its body is a
    // well-formed number.
    struct Case { const char* what; std::string body; int status; std::string message; };
    const Case cases[] = {
        {"maintenance", "-9999", 200, Qel::WebUtils::_errors.at("-9999")},
        {"empty", "", 200, Qel::WebUtils::EMPTY_RESPONSE_MESSAGE},
        {"html", "<html><body>login</body></html>", 200, Qel::WebUtils::EMPTY_RESPONSE_MESSAGE},
        {"server error", "1700000000", 500, Qel::WebUtils::CONNECTION_ERROR_MESSAGE},
    };
    for (int kind : {TimeManager::INIT_TIMER, TimeManager::CORRECT_TIMER}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " kind " + std::to_string(kind));
            server.answer(StubServer::DATE, c.body, c.status);
            EventCounter events({TimeManager::NOTICE_INIT_TIMER_SUCCESS, TimeManager::NOTICE_INIT_TIMER_FAIL,
                                 TimeManager::NOTICE_CORRECT_CURRENT_TIME,
                                 TimeManager::NOTICE_CORRECT_CURRENT_TIME_FAIL});
            kind == TimeManager::INIT_TIMER ? clock.initTimer() : clock.correctCurrentTime();
            ASSERT_TRUE(harness.runUntil([&] { return events.total() > 0; }));
            // Two more frames give a second notice the chance to arrive before the total is
            // checked.
            harness.frames(2);
            EXPECT_EQ(events.total(), 1);
            EXPECT_EQ(events[kind == TimeManager::INIT_TIMER ? TimeManager::NOTICE_INIT_TIMER_FAIL
                                                             : TimeManager::NOTICE_CORRECT_CURRENT_TIME_FAIL],
                      1);
            // The response is kept by kind of request, so the message is asked for under the kind
            // just sent.
            EXPECT_EQ(clock.getServerResponse(kind).message, c.message);
            EXPECT_EQ(clock.get_now_time_sec(), T);
            // A failed correction does not start the clock, whereas a successful one does.
            EXPECT_FALSE(clock.isRunning());
        }
    }
}

TEST_F(ClockTest, NoServerAtAllIsAConnectionFailure) {
    // The address has to change before the request is sent. setClock is no help here, since it
    // waits for a success.
    pointServerAt("http://127.0.0.1:" + std::to_string(unusedPort()) + "/");
    EventCounter events({TimeManager::NOTICE_INIT_TIMER_FAIL});
    clock.initTimer();
    ASSERT_TRUE(harness.runUntil([&] { return events.total() > 0; }));
    EXPECT_EQ(clock.getServerResponse(TimeManager::INIT_TIMER).is_connection_error, 1);
    EXPECT_EQ(clock.getServerResponse(TimeManager::INIT_TIMER).message, Qel::WebUtils::CONNECTION_ERROR_MESSAGE);
    EXPECT_FALSE(clock.isTimeSet());
}

TEST_F(ClockTest, RunningClockPublishesEachNewWholeSecondOnce) {
    setClock(clock, T);
    EventCounter events({TimeManager::NOTICE_TIME_SEC_UPDATE});
    clock.start();
    clock.start();  // a second registration is ignored
    // Ends one thirtieth of a second short of T + 1, so nothing may be published yet; the two
    // frames after it carry the clock over the boundary.
    harness.advance(1.0 - 1.0 / 30);
    EXPECT_EQ(events[TimeManager::NOTICE_TIME_SEC_UPDATE], 0);
    harness.frames(2);
    EXPECT_EQ(events[TimeManager::NOTICE_TIME_SEC_UPDATE], 1);
    EXPECT_EQ(clock.get_now_time_sec(), T + 1);
    EXPECT_EQ(savedColumn("game_play_time"), T + 1);

    harness.frame(2.5f);  // several seconds in one frame: only the last is published
    EXPECT_EQ(events[TimeManager::NOTICE_TIME_SEC_UPDATE], 2);
    // A little over 1 second plus 2.5 lies between 3.5 and 4, hence T + 3. T + 2 was passed within
    // the frame without a notice of its own.
    EXPECT_EQ(clock.get_now_time_sec(), T + 3);
    EXPECT_EQ(savedColumn("game_play_time"), T + 3);

    clock.stop();
    const double stoppedAt = clock.get_now_time();
    harness.advance(10);
    EXPECT_EQ(events[TimeManager::NOTICE_TIME_SEC_UPDATE], 2);
    EXPECT_DOUBLE_EQ(clock.get_now_time(), stoppedAt);
    // Starting again goes on from the kept fraction: from about T + 3.5, one second crosses only T
    // + 4, which adds a single notice.
    clock.start();
    harness.advance(1);
    EXPECT_EQ(events[TimeManager::NOTICE_TIME_SEC_UPDATE], 3);
}

TEST_F(ClockTest, PauseTimeIsRememberedOnlyOnceTheClockWasSet) {
    player()->set_pause_aplication_time(0);
    clock.stop();
    // Without a server time there is nothing worth remembering, so the 0 has to survive this call.
    clock.backupPauseTime();
    EXPECT_EQ(player()->get_pause_aplication_time(), 0);
    setClock(clock, T);
    clock.backupPauseTime();
    EXPECT_EQ(player()->get_pause_aplication_time(), T);
    EXPECT_EQ(savedColumn("game_play_time"), T);  // the pause time itself is not saved
}

TEST_F(ClockTest, CorrectionRestartsTheClockEvenWithoutAListener) {
    setClock(clock, T);
    clock.stop();
    // Unlike initTimer, which leaves the clock set but stopped, a successful correction also sets
    // it going, even after an explicit stop().
    setClock(clock, T + 600, TimeManager::CORRECT_TIMER);
    EXPECT_TRUE(clock.isRunning());
    EXPECT_EQ(savedColumn("game_play_time"), T + 600);
    EXPECT_EQ(savedColumn("next_gush_time"), T);  // the correction leaves the meats' plan alone
}

}  // namespace
}  // namespace shell_tests

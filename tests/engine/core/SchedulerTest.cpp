// The scheduler: update priorities, registration order, duplicates, timers, pausing, plain
// (non-node) targets and the main-thread queue.
#include "CoreTest.h"

#include <atomic>
#include <thread>

#include "engine/Actions.h"
#include "engine/Scheduler.h"

using namespace engine;
using coretest::CoreTest;
using coretest::Journal;

namespace {

// Base for the scheduler tests. The ints in targets are never read; only their addresses matter,
// as keys that are neither nodes nor counted objects.
class SchedulerTest : public CoreTest {
protected:
    Scheduler* scheduler() { return director()->getScheduler(); }
    int targets[8] = {};  // distinct addresses to schedule
};

// Lower priorities run first, and equal ones keep their registration order: b and e at -1, a and c
// at 0, then d at 5.
TEST_F(SchedulerTest, UpdatesByPriorityThenRegistrationAndDuplicatesIgnored) {
    const struct {
        const char* name;
        int priority;
    } entries[] = {{"a", 0}, {"b", -1}, {"c", 0}, {"d", 5}, {"e", -1}};
    for (size_t i = 0; i < 5; ++i) {
        const std::string name = entries[i].name;
        // The name is captured by value because the callbacks run in the frame below, after the
        // loop's variable is gone.
        scheduler()->scheduleUpdate(&targets[i], entries[i].priority, false, [this, name](float) { journal.push_back(name); });
    }
    // A second registration of "a", even with another priority, changes nothing.
    scheduler()->scheduleUpdate(&targets[0], -10, false, [this](float) { journal.push_back("a again"); });
    frame();
    EXPECT_EQ(journal, (Journal{"b", "e", "a", "c", "d"}));
}

// One callback removes a later one of the same priority and adds a new one with an earlier
// priority. The removed one must not run even in the current frame, while the added one waits.
TEST_F(SchedulerTest, ChangesDuringAnUpdateAreSafe) {
    scheduler()->scheduleUpdate(&targets[0], 0, false, [this](float) {
        journal.push_back("first");
        scheduler()->unscheduleUpdate(&targets[1]);
        scheduler()->scheduleUpdate(&targets[2], -5, false, [this](float) { journal.push_back("added"); });
    });
    scheduler()->scheduleUpdate(&targets[1], 0, false, [this](float) { journal.push_back("removed"); });
    frame();
    EXPECT_EQ(journal, (Journal{"first"}));  // the new one starts next frame
    journal.clear();
    frame();
    // At priority -5 the new callback now comes before the one that added it. That one runs again
    // here, but its repeated registration is ignored as a duplicate.
    EXPECT_EQ(journal, (Journal{"added", "first"}));
}

// The cases fix which frame a timer fires in. With no delay, the first firing comes after one full
// interval; with a delay, it comes when the delay ends, and the intervals count from there.
TEST_F(SchedulerTest, TimersFireOnTheFrameTheirTimeIsReached) {
    struct Case {
        const char* name;
        float interval;
        unsigned int repeat;
        float delay;
        float dt;
        int frames;
        std::vector<int> expected;  // frame numbers of the firings (a frame twice when it catches up)
    };
    const unsigned int forever = Scheduler::REPEAT_FOREVER;
    // A repeat of 2 means three firings: at 0.25 s a frame, one-second steps land on frames 4, 8
    // and 12. With a delay of 1 s the first is frame 4, then every second frame. A frame of 1 s
    // holds four intervals of 0.25 s, so the callback runs four times in it. At 1/30 s, 1.5 s is
    // 45 frames, and rounding in the summed time must not push the firing to frame 46.
    const Case cases[] = {
        {"once after 1.5 s at 0.5", 0, 0, 1.5f, 0.5f, 6, {3}},
        {"once after 1.5 s at 1/30", 0, 0, 1.5f, 1.0f / 30, 60, {45}},
        {"once at once", 0, 0, 0, 0.25f, 3, {1}},
        {"three times a second apart", 1.0f, 2, 0, 0.25f, 16, {4, 8, 12}},
        {"after a delay, every half second", 0.5f, forever, 1.0f, 0.25f, 12, {4, 6, 8, 10, 12}},
        {"every frame", 0, forever, 0, 0.1f, 3, {1, 2, 3}},
        {"catching up in a long frame", 0.25f, forever, 0, 1.0f, 2, {1, 1, 1, 1, 2, 2, 2, 2}},
    };
    for (const Case& c : cases) {
        std::vector<int> fired;
        int frameNo = 0;
        scheduler()->schedule([&](float) { fired.push_back(frameNo); }, &targets[0], c.interval, c.repeat, c.delay, false,
                              "t");
        // The counter is 0 during schedule itself, so a callback run inside that call would be
        // recorded as 0 and fail the comparison.
        for (frameNo = 1; frameNo <= c.frames; ++frameNo) frame(c.dt);
        EXPECT_EQ(fired, c.expected) << c.name;
        // The callback refers to fired and frameNo, which end with this pass, so an endless timer
        // must be removed before they go.
        scheduler()->unscheduleAllForTarget(&targets[0]);
    }
}

// A target and a key together name one timer. Scheduling the same pair again replaces the old one,
// also when the callback does it while its own timer is firing.
TEST_F(SchedulerTest, SameKeyReplacesTheTimerEvenFromItsOwnCallback) {
    int fired = 0;
    std::function<void(float)> again = [&](float) {
        ++fired;
        // The chain stops itself at the third firing, so afterwards nothing may remain under the
        // key. Ten frames of 0.25 s are 2.5 s, more than the 1.5 s that three waits need.
        if (fired < 3) scheduler()->scheduleOnce(again, &targets[0], 0.5f, "chain");
    };
    scheduler()->scheduleOnce(again, &targets[0], 0.5f, "chain");
    frames(10, 0.25f);
    EXPECT_EQ(fired, 3);
    EXPECT_FALSE(scheduler()->isScheduled("chain", &targets[0]));

    // Rescheduling restarts the wait.
    int late = 0;
    scheduler()->scheduleOnce([&](float) { ++late; }, &targets[1], 0.5f, "k");
    frame(0.25f);
    // The replacement comes after 0.25 s and waits a full 0.5 s again, so it fires on the third
    // frame. A result of 10 shows that only the new callback ran; the old one would have added 1.
    scheduler()->scheduleOnce([&](float) { late += 10; }, &targets[1], 0.5f, "k");
    frame(0.25f);
    EXPECT_EQ(late, 0);
    frame(0.25f);
    EXPECT_EQ(late, 10);
}

// Pausing holds back both the timers and the update of a target without forgetting them. Ticks go
// 2, still 2 while paused, 4 after resuming, then 5 when only b is left; unscheduleAllForTarget
// drops the update as well.
TEST_F(SchedulerTest, UnscheduleAndPauseByTarget) {
    int ticks = 0, updates = 0;
    scheduler()->schedule([&](float) { ++ticks; }, &targets[0], 0, false, "a");
    scheduler()->schedule([&](float) { ++ticks; }, &targets[0], 0, false, "b");
    scheduler()->scheduleUpdate(&targets[0], 0, false, [&](float) { ++updates; });
    frame();
    EXPECT_EQ(ticks, 2);
    scheduler()->pauseTarget(&targets[0]);
    EXPECT_TRUE(scheduler()->isTargetPaused(&targets[0]));
    frames(3);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(updates, 1);
    scheduler()->resumeTarget(&targets[0]);
    frame();
    EXPECT_EQ(ticks, 4);
    scheduler()->unschedule("a", &targets[0]);
    frame();
    EXPECT_EQ(ticks, 5);
    scheduler()->unscheduleAllForTarget(&targets[0]);
    frame();
    EXPECT_EQ(ticks, 5);
    EXPECT_EQ(updates, 3);
    EXPECT_FALSE(scheduler()->isUpdateScheduled(&targets[0]));
}

// Scheduling on a node that is outside a running scene is accepted but stays silent until the node
// runs. A timer added during a pause waits in the same way.
TEST_F(SchedulerTest, NodeSchedulesWaitWhileTheNodeIsPausedOrNotRunning) {
    Layer* layer = runLayer();
    struct Counting : Node {
        int updates = 0;
        void update(float) override { ++updates; }
    };
    // A plain new gives the test its own reference, so n can still be asked after it leaves the
    // layer; the release at the end balances it.
    auto* n = new Counting();  // held by the test until the end
    int ticks = 0;
    n->scheduleUpdate();
    n->schedule([&](float) { ++ticks; }, 0, "tick");
    frame();
    EXPECT_EQ(n->updates, 0);  // not running yet
    layer->addChild(n);
    frame();
    EXPECT_EQ(n->updates, 1);
    n->pause();
    n->scheduleOnce([&](float) { ticks += 100; }, 0, "added while paused");
    frames(2);
    EXPECT_EQ(n->updates, 1);
    EXPECT_EQ(ticks, 1);
    n->resume();
    frame();
    EXPECT_EQ(n->updates, 2);
    // The one tick from before the pause, one more after resuming, and the 100 from the timer that
    // was added while paused.
    EXPECT_EQ(ticks, 102);
    n->removeFromParent();  // cleanup unschedules
    EXPECT_FALSE(n->isScheduled("tick"));
    n->release();
}

// A plain object that schedules itself and unschedules in its destructor.
class Clock : public Ref {
public:
    explicit Clock(int* ticks) : _ticks(ticks) {
        // The callback captures this without retaining it, so the scheduler does not keep the
        // Clock alive. The destructor therefore has to take the entry out, or a later frame would
        // call into a freed object.
        Director::getInstance()->getScheduler()->scheduleUpdate(this, 0, false, [this](float) { ++*_ticks; });
    }
    ~Clock() override { Director::getInstance()->getScheduler()->unscheduleAllForTarget(this); }

private:
    int* _ticks;
};

// At priority -1 the release runs before both clocks in the first frame, so only one of them
// ticks: 1 after that frame and 3 after two more. Releasing the last clock stops the count.
TEST_F(SchedulerTest, PlainObjectsCanBeScheduledAndUnscheduleThemselves) {
    int ticks = 0;
    auto* clock = new Clock(&ticks);
    auto* doomed = new Clock(&ticks);
    // Deleted by an earlier update in the same frame: not called again.
    scheduler()->scheduleUpdate(&targets[0], -1, false, [&](float) {
        if (doomed) {
            doomed->release();
            doomed = nullptr;
        }
    });
    frame();
    EXPECT_EQ(ticks, 1);
    frames(2);
    EXPECT_EQ(ticks, 3);
    clock->release();
    frame();
    EXPECT_EQ(ticks, 3);
}

// Actions advance in the same frame loop as scheduled callbacks, but unscheduleAll must leave them
// alone. Half of a one-second move by 10 gives 5.
TEST_F(SchedulerTest, UnscheduleAllKeepsTheActionsRunning) {
    Layer* layer = runLayer();
    int ticks = 0;
    scheduler()->schedule([&](float) { ++ticks; }, &targets[0], 0, false, "t");
    layer->runAction(MoveBy::create(1.0f, Vec2(10, 0)));
    scheduler()->unscheduleAll();
    frame(0.5f);
    EXPECT_EQ(ticks, 0);
    EXPECT_FLOAT_EQ(layer->getPositionX(), 5);
}

TEST_F(SchedulerTest, MainThreadQueueFromTenThreads) {
    constexpr int kThreads = 10, kEach = 50;
    int ran = 0, offMainThread = 0;  // touched by the queued functions only, on the main thread
    std::vector<std::thread> threads;
    // Holds the threads back until all ten are started, so their calls overlap instead of running
    // one thread after another.
    std::atomic<bool> go{false};
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            while (!go.load()) std::this_thread::yield();
            for (int i = 0; i < kEach; ++i) {
                scheduler()->performFunctionInMainThread([&] {
                    ++ran;
                    if (!isMainThread()) ++offMainThread;
                });
            }
        });
    }
    go = true;
    // After the joins all 500 functions are queued, so a single frame has to run every one of
    // them.
    for (auto& t : threads) t.join();
    EXPECT_EQ(ran, 0);  // nothing runs inside the call or before the next frame
    frame();
    EXPECT_EQ(ran, kThreads * kEach);
    EXPECT_EQ(offMainThread, 0);
}

// The functions queued before the frame run in order. One added while they run is left for the
// following frame, so a function that keeps queueing itself cannot hold up a frame for ever.
TEST_F(SchedulerTest, QueuedFromTheMainThreadRunsNextFrameNotInsideTheCall) {
    Journal order;
    scheduler()->performFunctionInMainThread([&] {
        order.push_back("first");
        scheduler()->performFunctionInMainThread([&] { order.push_back("queued while running"); });
    });
    scheduler()->performFunctionInMainThread([&] { order.push_back("second"); });
    EXPECT_TRUE(order.empty());
    frame();
    EXPECT_EQ(order, (Journal{"first", "second"}));
    frame();
    EXPECT_EQ(order, (Journal{"first", "second", "queued while running"}));
}

// The variable starts as true and is read only after the join, so a false value proves that the
// other thread wrote it.
TEST_F(SchedulerTest, IsMainThreadTellsTheCallersApart) {
    EXPECT_TRUE(isMainThread());
    bool other = true;
    std::thread([&] { other = isMainThread(); }).join();
    EXPECT_FALSE(other);
}

}  // namespace

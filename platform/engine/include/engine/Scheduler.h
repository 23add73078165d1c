#pragma once
// Per-frame updates, timers and one-shot calls for any target (nodes or plain objects; the
// scheduler does not own its targets, whose destructors must unschedule them), and the
// main-thread queue.
//
// Updates run by priority (lower first), the same priority in order of registration; a second
// registration of the same target is ignored. Timers fire when their accumulated time reaches
// the interval (several times in one long frame, as a real engine's timers catch up).
// Targets added or removed during an update take effect safely: a removed target is not
// called again in that frame, an added one starts next frame.
//
// Timers: a timer fires on the frame its accumulated time reaches its delay, then its interval
// (within ACTION_TIME_EPSILON), and gets the interval (or, with an interval of 0, the frame's
// dt) as its argument. A timer of interval 0 fires once a frame. Scheduling a key that the
// target already has replaces that timer, timing afresh (safe from inside its own callback).
//
// Pausing: pauseTarget/resumeTarget act on what the target has scheduled (a target with
// nothing scheduled is left alone); a target's first registration sets its paused state from
// the `paused` argument. Paused targets neither run nor accumulate time.
#include <functional>
#include <memory>
#include <string>

namespace engine {

class Scheduler {
public:
    using UpdateFn = std::function<void(float)>;
    using TimerFn = std::function<void(float)>;
    static constexpr unsigned int REPEAT_FOREVER = 0xfffffffeu;
    // Runs before every other update (the action manager uses it).
    static constexpr int PRIORITY_SYSTEM = -2147483647 - 1;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // target: any stable address identifying the owner (e.g. `this`).
    void scheduleUpdate(void* target, int priority, bool paused, const UpdateFn& fn);
    void unscheduleUpdate(void* target);
    bool isUpdateScheduled(void* target) const;

    // repeat: number of extra firings after the first (REPEAT_FOREVER for endless).
    void schedule(const TimerFn& fn, void* target, float interval, unsigned int repeat, float delay,
                  bool paused, const std::string& key);
    void schedule(const TimerFn& fn, void* target, float interval, bool paused, const std::string& key) {
        schedule(fn, target, interval, REPEAT_FOREVER, 0.0f, paused, key);
    }
    void scheduleOnce(const TimerFn& fn, void* target, float delay, const std::string& key) {
        schedule(fn, target, 0.0f, 0, delay, false, key);
    }
    void unschedule(const std::string& key, void* target);
    bool isScheduled(const std::string& key, void* target) const;
    void unscheduleAllForTarget(void* target);
    void unscheduleAll();  // everything but the PRIORITY_SYSTEM updates (the action manager)

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;

    // Thread-safe: queued functions run at the start of the next update(), in order.
    void performFunctionInMainThread(std::function<void()> fn);
    // Runs the main-thread queue, then the updates, then the timers.
    void update(float dt);

    // Drops every update, timer and queued function, the system ones too (Director::reset).
    void clear();

    void setTimeScale(float scale) { _timeScale = scale; }
    float getTimeScale() const { return _timeScale; }

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
    float _timeScale = 1.0f;
};

// The main thread is the first thread that asked for the director (or the one marked here).
bool isMainThread();
void markMainThread();

}  // namespace engine

/*
 * Runs per-frame updates and keyed timers for targets known only by address, plus functions handed
 * over from other threads. Each update call first drains that queue, then walks the updates by
 * priority, then the timers. Callbacks may add or remove entries at any moment, so the loops walk
 * snapshots, and removal only flags an entry dead until purge can drop it. Pausing is kept per
 * target and covers its update and timers together.
 */
#include "engine/Scheduler.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/Action.h"

namespace engine {

namespace {
// A default id matches no running thread, so isMainThread is false everywhere until markMainThread
// is called.
std::atomic<std::thread::id> g_mainThread{std::thread::id()};
}  // namespace

bool isMainThread() { return g_mainThread.load() == std::this_thread::get_id(); }
void markMainThread() { g_mainThread.store(std::this_thread::get_id()); }

// Entries are shared pointers, so a snapshot keeps a removed one alive while its function is still
// running.
struct Scheduler::Impl {
    struct Update {
        void* target;
        int priority;
        UpdateFn fn;
        bool dead = false;
    };
    struct Timer {
        void* target;
        std::string key;
        TimerFn fn;  // never replaced while the timer lives: it may be running
        float interval;
        bool forever;
        unsigned int repeat;
        float delay;
        bool useDelay;
        float elapsed = 0;
        unsigned int fired = 0;
        bool dead = false;
    };

    std::vector<std::shared_ptr<Update>> updates;  // by priority, then registration
    std::unordered_map<void*, std::shared_ptr<Update>> updateOf;
    std::vector<std::shared_ptr<Timer>> timers;  // registration order
    std::unordered_map<void*, int> entries;      // live updates and timers per target
    std::unordered_set<void*> paused;            // only targets with entries
    // A depth, not a flag: if a callback calls update again, only the outermost call purges.
    int iterating = 0;

    // Guards only the queue. The other members have no lock and belong to the thread that calls
    // update.
    std::mutex queueMutex;
    std::vector<std::function<void()>> queue;

    void added(void* target, bool pausedFlag) {
        int& n = entries[target];
        if (n == 0) {
            // The flag counts only for a target's first entry; later ones take on the state the
            // target already has.
            if (pausedFlag)
                paused.insert(target);
            else
                paused.erase(target);
        }
        ++n;
    }
    void removed(void* target) {
        auto it = entries.find(target);
        // The pause mark goes with the last entry, so a new object at the same address does not
        // inherit it.
        if (it != entries.end() && --it->second <= 0) {
            entries.erase(it);
            paused.erase(target);
        }
    }
    void killUpdate(void* target) {
        auto it = updateOf.find(target);
        if (it == updateOf.end()) return;
        it->second->dead = true;
        updateOf.erase(it);
        removed(target);
        purge();
    }
    void killTimer(const std::shared_ptr<Timer>& t) {
        // Killing twice would count the target's entries down twice and lose its pause mark too
        // early.
        if (t->dead) return;
        t->dead = true;
        removed(t->target);
        purge();
    }
    std::shared_ptr<Timer> findTimer(const std::string& key, void* target) const {
        for (const auto& t : timers)
            if (!t->dead && t->target == target && t->key == key) return t;
        return nullptr;
    }
    // Dead entries leave the lists once no loop walks them.
    void purge() {
        if (iterating > 0) return;
        updates.erase(std::remove_if(updates.begin(), updates.end(), [](const auto& u) { return u->dead; }),
                      updates.end());
        timers.erase(std::remove_if(timers.begin(), timers.end(), [](const auto& t) { return t->dead; }),
                     timers.end());
    }
    bool isPaused(void* target) const { return paused.count(target) != 0; }

    // Fires once; returns false when the timer is finished or was stopped by its callback.
    bool fire(const std::shared_ptr<Timer>& t, float value) {
        // With repeat 2 the counts 1 and 2 pass, and the third firing exceeds it and ends the
        // timer.
        ++t->fired;
        // Finished timers are dropped before the call, so the callback may schedule the same key anew.
        if (!t->forever && t->fired > t->repeat) killTimer(t);
        t->fn(value);
        // A callback that pauses its own target also ends the catch-up loop in runTimer.
        return !t->dead && !isPaused(t->target);
    }

    void runTimer(const std::shared_ptr<Timer>& t, float dt) {
        t->elapsed += dt;
        if (t->useDelay) {
            // The tolerance absorbs float rounding, so a timer is not a frame late for a tiny
            // shortfall; elapsed may end slightly below zero.
            if (t->elapsed < t->delay - ACTION_TIME_EPSILON) return;
            t->elapsed -= t->delay;
            t->useDelay = false;
            // The callback gets the delay, not the frame time. With delay 1, interval 0.5 and a
            // step of 1.6, it fires with 1, then with 0.5, and 0.1 is carried over.
            if (!fire(t, t->delay)) return;
            if (t->interval <= 0) {  // its next firing is next frame's
                t->elapsed = 0;
                return;
            }
        }
        if (t->interval <= 0) {  // an interval of zero fires once a frame
            const float value = t->elapsed;
            t->elapsed = 0;
            fire(t, value);
            return;
        }
        // Fires several times after a long frame, so the count keeps up with the time passed.
        while (t->elapsed >= t->interval - ACTION_TIME_EPSILON) {
            t->elapsed -= t->interval;
            if (!fire(t, t->interval)) return;
        }
    }
};

Scheduler::Scheduler() : _impl(std::make_unique<Impl>()) {}
Scheduler::~Scheduler() = default;

void Scheduler::scheduleUpdate(void* target, int priority, bool paused, const UpdateFn& fn) {
    if (!target || !fn) return;
    if (_impl->updateOf.count(target)) return;  // a second registration is ignored
    auto entry = std::make_shared<Impl::Update>(Impl::Update{target, priority, fn});
    // Lower numbers run first, and equal priorities keep their order of registration.
    auto pos = std::upper_bound(_impl->updates.begin(), _impl->updates.end(), priority,
                                [](int p, const std::shared_ptr<Impl::Update>& u) { return p < u->priority; });
    _impl->updates.insert(pos, entry);
    _impl->updateOf[target] = entry;
    _impl->added(target, paused);
}

void Scheduler::unscheduleUpdate(void* target) { _impl->killUpdate(target); }

bool Scheduler::isUpdateScheduled(void* target) const { return _impl->updateOf.count(target) != 0; }

void Scheduler::schedule(const TimerFn& fn, void* target, float interval, unsigned int repeat, float delay,
                         bool paused, const std::string& key) {
    if (!target || !fn) return;
    // The same key again replaces the earlier timer, with fresh timing.
    if (auto old = _impl->findTimer(key, target)) _impl->killTimer(old);
    auto t = std::make_shared<Impl::Timer>();
    t->target = target;
    t->key = key;
    t->fn = fn;
    t->interval = std::max(0.0f, interval);
    t->forever = repeat == REPEAT_FOREVER;
    t->repeat = repeat;
    t->delay = std::max(0.0f, delay);
    t->useDelay = t->delay > 0;
    _impl->timers.push_back(t);
    _impl->added(target, paused);
}

void Scheduler::unschedule(const std::string& key, void* target) {
    if (auto t = _impl->findTimer(key, target)) _impl->killTimer(t);
}

bool Scheduler::isScheduled(const std::string& key, void* target) const {
    return _impl->findTimer(key, target) != nullptr;
}

void Scheduler::unscheduleAllForTarget(void* target) {
    _impl->killUpdate(target);
    // Loops over a copy, because killTimer may purge the list while it is being walked.
    for (const auto& t : std::vector<std::shared_ptr<Impl::Timer>>(_impl->timers))
        if (t->target == target) _impl->killTimer(t);
    _impl->paused.erase(target);
}

void Scheduler::unscheduleAll() {
    // Targets are collected first, since killUpdate may shrink the list. Updates at
    // PRIORITY_SYSTEM stay, but timers have no such exception.
    std::vector<void*> targets;
    for (const auto& u : _impl->updates)
        if (!u->dead && u->priority != PRIORITY_SYSTEM) targets.push_back(u->target);
    for (void* target : targets) _impl->killUpdate(target);
    for (const auto& t : std::vector<std::shared_ptr<Impl::Timer>>(_impl->timers)) _impl->killTimer(t);
}

void Scheduler::clear() {
    // Flagging comes first so that, if called from a callback, the running loops skip what is
    // left. System updates go too.
    for (const auto& u : _impl->updates) u->dead = true;
    for (const auto& t : _impl->timers) t->dead = true;
    _impl->updateOf.clear();
    _impl->entries.clear();
    _impl->paused.clear();
    _impl->purge();
    // Declared outside the lock, so the dropped functions are destroyed after it is released and
    // may queue work without deadlock.
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> lock(_impl->queueMutex);
        dropped.swap(_impl->queue);
    }
    _timeScale = 1.0f;
}

void Scheduler::pauseTarget(void* target) {
    // Ignored for a target without entries, so whoever schedules later must pass the paused state
    // itself.
    if (_impl->entries.count(target)) _impl->paused.insert(target);
}

void Scheduler::resumeTarget(void* target) { _impl->paused.erase(target); }

bool Scheduler::isTargetPaused(void* target) const { return _impl->isPaused(target); }

void Scheduler::performFunctionInMainThread(std::function<void()> fn) {
    if (!fn) return;
    // Works from any thread; the function runs at the start of the next update.
    std::lock_guard<std::mutex> lock(_impl->queueMutex);
    _impl->queue.push_back(std::move(fn));
}

void Scheduler::update(float dt) {
    dt *= _timeScale;

    std::vector<std::function<void()>> queued;
    {
        std::lock_guard<std::mutex> lock(_impl->queueMutex);
        // Taken out under the lock but run without it, so a function may queue another, which
        // waits for the next update.
        queued.swap(_impl->queue);
    }
    // Runs before the snapshots, so anything scheduled here already takes part in this frame.
    for (auto& fn : queued) fn();

    ++_impl->iterating;
    // Snapshots: entries added now start next frame; removed ones are flagged dead and skipped.
    const auto updates = _impl->updates;
    for (const auto& u : updates) {
        if (u->dead || _impl->isPaused(u->target)) continue;
        u->fn(dt);
    }
    // Taken after the updates ran, so a timer scheduled by one of them is already stepped in this
    // frame.
    const auto timers = _impl->timers;
    for (const auto& t : timers) {
        if (t->dead || _impl->isPaused(t->target)) continue;
        _impl->runTimer(t, dt);
    }
    --_impl->iterating;
    _impl->purge();
}

}  // namespace engine

#pragma once
// The host's own thread: the platform's answers (a video that ends, a store that confirms)
// arrive from here, later, as a real host's callbacks may. Jobs run in the order of their due
// time (equal times in the order posted), one at a time.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace host {

class HostThread {
public:
    using Clock = std::chrono::steady_clock;

    HostThread();
    // Stops the thread; jobs not yet due are dropped.
    ~HostThread();
    HostThread(const HostThread&) = delete;
    HostThread& operator=(const HostThread&) = delete;

    // Runs `job` on the host thread once `delay` has passed. Thread-safe.
    void post(Clock::duration delay, std::function<void()> job);
    // True when no job is waiting or running.
    bool idle() const;

private:
    struct Job {
        Clock::time_point due;
        unsigned long order;
        std::function<void()> run;
    };
    void loop();

    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::vector<Job> _jobs;
    unsigned long _posted = 0;
    bool _running = false;
    bool _stopping = false;
    std::thread _thread;
};

}  // namespace host

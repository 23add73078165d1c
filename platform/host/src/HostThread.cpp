/*
 * Runs posted jobs one at a time on a thread of its own. post() stamps each job with a due time
 * and a running number, and loop() takes the earliest, the number settling ties. The mutex is
 * released while a job runs, so a job may itself call post().
 */
#include "host/HostThread.h"

#include <algorithm>
#include <utility>

namespace host {

HostThread::HostThread() : _thread([this] { loop(); }) {}

// Jobs still queued are dropped; one that is running is finished first.
HostThread::~HostThread() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    _thread.join();
}

void HostThread::post(Clock::duration delay, std::function<void()> job) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _jobs.push_back({Clock::now() + delay, _posted++, std::move(job)});
    }
    _wake.notify_all();
}

bool HostThread::idle() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _jobs.empty() && !_running;
}

void HostThread::loop() {
    std::unique_lock<std::mutex> lock(_mutex);
    while (!_stopping) {
        if (_jobs.empty()) {
            _wake.wait(lock);
            continue;
        }
        auto next = std::min_element(_jobs.begin(), _jobs.end(), [](const Job& a, const Job& b) {
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        if (next->due > Clock::now()) {
            _wake.wait_until(lock, next->due);
            continue;
        }
        std::function<void()> run = std::move(next->run);
        _jobs.erase(next);
        // Keeps idle() false while the job, already out of _jobs, still runs.
        _running = true;
        lock.unlock();
        run();
        lock.lock();
        _running = false;
    }
}

}  // namespace host

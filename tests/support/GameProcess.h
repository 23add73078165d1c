#pragma once
// The desktop game as a child process: started with arguments and its output (stdout and
// stderr) in a file, then waited for with a deadline or killed outright.
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace testing_support {

class GameProcess {
public:
    // Starts `program` with `args`; false when it cannot be started.
    bool start(const std::string& program, const std::vector<std::string>& args, const std::string& logPath);
    // Waits until it exits; -1 when it was still running at the deadline (it is then killed)
    // or did not exit by itself, else its exit status.
    int wait(std::chrono::milliseconds deadline);
    // SIGKILL now, then reaps it. Returns whether it was still running when killed.
    bool kill();
    ~GameProcess();

    // The whole log file as text.
    static std::string read(const std::string& path);

private:
    pid_t _pid = 0;
    bool _reaped = true;
};

}  // namespace testing_support

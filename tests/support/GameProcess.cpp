/*
 * Spawns a program with its output sent to a log file, then waits for it or kills it. _reaped ties
 * the methods together: it is false only between a successful start() and the moment the exit
 * status is collected, so a child is never waited for or signalled after that. The destructor
 * kills a child still running.
 */
#include "GameProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace testing_support {

bool GameProcess::start(const std::string& program, const std::vector<std::string>& args, const std::string& logPath) {
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    // These point into the strings of argv, which must not change until the spawn; the list has to
    // end with a null pointer.
    for (auto& arg : argv) pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Actions run in the order added: stdout must be the log file before stderr is made a copy of
    // it.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    const int spawned = posix_spawn(&_pid, program.c_str(), &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    _reaped = spawned != 0;
    return spawned == 0;
}

int GameProcess::wait(std::chrono::milliseconds deadline) {
    if (_reaped) return -1;
    const auto until = std::chrono::steady_clock::now() + deadline;
    int status = 0;
    while (waitpid(_pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            // kill() also reaps the child, so a later wait() returns -1 at once.
            kill();
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    _reaped = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool GameProcess::kill() {
    if (_reaped) return false;
    int status = 0;
    // A child that has already exited is reaped by this call and gets no signal. Until it is
    // reaped its process id cannot be reused, so SIGKILL cannot hit another process.
    const bool wasRunning = waitpid(_pid, &status, WNOHANG) == 0;
    if (wasRunning) {
        ::kill(_pid, SIGKILL);
        waitpid(_pid, &status, 0);
    }
    _reaped = true;
    return wasRunning;
}

GameProcess::~GameProcess() { kill(); }

std::string GameProcess::read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace testing_support

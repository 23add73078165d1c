#pragma once
// Loopback sockets and child processes, shared by the server tests, the server benchmark and
// the framing fuzz target.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>

namespace servertest {

// A blocking socket connected to the port on 127.0.0.1, or -1.
inline int connectLoopback(int port) {
    int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    if (sock < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(sock);
        return -1;
    }
    return sock;
}

// Sends SIGTERM, waits, and forgets the process; returns the exit status, or -1 when it did
// not exit by itself.
inline int terminateAndWait(pid_t& pid) {
    if (pid <= 0) return -1;  // gone already: kill(-1) would reach every process
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace servertest

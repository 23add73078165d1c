/*
 * Finds the newest installed PostgreSQL and drives its command line programs through the shell to
 * run a private server. The constructor works in a fixed order: programs, directory, owner,
 * initdb, start. It gives up at the first step that fails and leaves the reason in _why. The
 * commands are built from _asUser, _bin, _dir and _port, so these must be set before run, start or
 * stop is called. start and stop keep _running up to date, and the destructor reads it and _dir to
 * know what is left to undo.
 */
#include "TestPostgres.h"

#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace servertest {

namespace {

// Debian puts each major version's programs in a folder of its own; the newest wins.
std::string postgresBin() {
    std::vector<std::string> found;
    std::error_code ec;
    // With the error code overload a missing folder gives an empty walk instead of an exception,
    // and the result is then "".
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ec)) {
        if (std::filesystem::exists(entry.path() / "bin" / "initdb")) found.push_back((entry.path() / "bin").string());
    }
    if (found.empty()) return "";
    // Compared as numbers, because as text "9.6" would sort after "16"; atoi stops at the dot and
    // reads 9.
    std::sort(found.begin(), found.end(), [](const std::string& a, const std::string& b) {
        return std::atoi(std::filesystem::path(a).parent_path().filename().c_str()) <
               std::atoi(std::filesystem::path(b).parent_path().filename().c_str());
    });
    return found.back();
}

// Binds with the port left at 0, which makes the kernel pick an unused one, and reads the choice
// back with getsockname. Gives 0 when either call fails.
int freePort() {
    int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(sock);
    return port;
}

// The last 600 bytes at most, enough for the closing error lines of a log; a file that cannot be
// opened gives "".
std::string tail(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    std::string all = text.str();
    return all.size() > 600 ? all.substr(all.size() - 600) : all;
}

}  // namespace

TestPostgres::TestPostgres(bool durable) : _durable(durable) {
    _bin = postgresBin();
    if (_bin.empty()) {
        _why = "PostgreSQL is not installed (no /usr/lib/postgresql/*/bin/initdb; scripts/setup installs it)";
        return;
    }
    // Under root the postgres user must reach the folder, which a private TMPDIR may not let it.
    std::filesystem::path parent = ::geteuid() == 0 ? std::filesystem::path("/tmp") : std::filesystem::temp_directory_path();
    std::string pattern = (parent / "game-pg-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        _why = "cannot make a temporary directory";
        return;
    }
    // mkdtemp has replaced the XXXXXX in place, so pattern now holds the real name. Until here
    // _dir is empty, which tells the destructor that there is nothing to remove.
    _dir = pattern;
    if (::geteuid() == 0) {
        passwd* user = ::getpwnam("postgres");
        if (!user) {
            _why = "running as root and there is no postgres user to run PostgreSQL as";
            return;
        }
        if (::chown(_dir.c_str(), user->pw_uid, user->pw_gid) != 0) {
            _why = "cannot hand " + _dir + " to the postgres user";
            return;
        }
        _asUser = "runuser -u postgres -- ";
    }
    if (!run(_asUser + _bin + "/initdb -D " + _dir + "/data -U postgres -A trust -E UTF8 --locale=C --no-sync")) {
        _why = "initdb failed: " + tail(_dir + "/setup.log");
        return;
    }
    // A busy machine may take the free port between the look and the start: try a few.
    for (int attempt = 0; attempt < 3 && !_running; ++attempt) {
        _port = freePort();
        _running = start();
    }
    if (!_running) _why = "PostgreSQL did not start: " + tail(_dir + "/server.log");
}

TestPostgres::~TestPostgres() {
    // The server must be down before its files are removed under it.
    if (_running) stop();
    if (!_dir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(_dir, ec);
    }
}

bool TestPostgres::run(const std::string& command) {
    // The shell that std::system starts opens the log, so the redirection is done as the calling
    // user even when the command itself runs under runuser.
    return std::system((command + " >>" + _dir + "/setup.log 2>&1").c_str()) == 0;
}

bool TestPostgres::start() {
    // The Unix socket goes into _dir as well, so the server needs no system-wide socket folder.
    std::string settings = "-p " + std::to_string(_port) + " -k " + _dir +
                           " -c listen_addresses=127.0.0.1 -c max_connections=200 -c shared_buffers=32MB";
    // Giving up crash safety costs a test nothing, since the cluster is thrown away at the end.
    if (!_durable) settings += " -c fsync=off -c synchronous_commit=off -c full_page_writes=off";
    // With -w pg_ctl returns only once the server accepts connections or 60 seconds have passed,
    // so a true result means that clients can connect. The settings are quoted to reach pg_ctl as
    // the single argument of -o.
    _running = run(_asUser + _bin + "/pg_ctl -D " + _dir + "/data -l " + _dir + "/server.log -w -t 60 -o \"" +
                   settings + "\" start");
    return _running;
}

bool TestPostgres::stop() {
    bool stopped = run(_asUser + _bin + "/pg_ctl -D " + _dir + "/data -m fast -w -t 60 stop");
    _running = false;
    return stopped;
}

std::string TestPostgres::uri(const std::string& database) const {
    return "postgresql://postgres@127.0.0.1:" + std::to_string(_port) + "/" + database;
}

std::string TestPostgres::createDatabase(const std::string& name) {
    // Needs no _asUser: psql connects over TCP as the role postgres, and initdb's "-A trust" lets
    // it in without a password.
    run(_bin + "/psql -q -h 127.0.0.1 -p " + std::to_string(_port) + " -U postgres -d postgres -c 'CREATE DATABASE " +
        name + "'");
    return uri(name);
}

}  // namespace servertest

#pragma once
// A PostgreSQL server of its own for a test or a benchmark: a fresh cluster in a temporary
// directory (initdb), started with pg_ctl on a free loopback port, stopped and removed at the
// end. PostgreSQL refuses to run as root, so under root the cluster belongs to the "postgres"
// system user that Debian's package makes, and its commands run as that user.
#include <string>

namespace servertest {

class TestPostgres {
public:
    // `durable` keeps PostgreSQL's syncs (for measuring); tests go without them.
    explicit TestPostgres(bool durable = false);
    ~TestPostgres();
    TestPostgres(const TestPostgres&) = delete;
    TestPostgres& operator=(const TestPostgres&) = delete;

    // Whether PostgreSQL's programs are on this machine at all.
    bool installed() const { return !_bin.empty(); }
    // False when PostgreSQL is not installed or did not start; `why()` then says what happened.
    bool running() const { return _running; }
    const std::string& why() const { return _why; }
    int port() const { return _port; }
    // A connection URI to the given database.
    std::string uri(const std::string& database = "postgres") const;
    // Makes an empty database and returns its URI.
    std::string createDatabase(const std::string& name);

    // Stops the server (fast: connections are cut) and starts it again on the same port.
    bool stop();
    bool start();

private:
    bool run(const std::string& command);

    bool _running = false;
    bool _durable = false;
    std::string _why;
    std::string _bin;   // folder of initdb, pg_ctl, psql
    std::string _dir;   // the temporary directory; the cluster in "data" below it
    std::string _asUser;  // "runuser -u postgres -- " under root
    int _port = 0;
};

}  // namespace servertest

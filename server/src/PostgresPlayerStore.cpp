#include "gameserver/PostgresPlayerStore.h"

#include <libpq-fe.h>

#include <condition_variable>
#include <mutex>
#include <vector>

namespace gameserver {

namespace {

// Taken by the process that makes the table, so that two servers starting together on an
// empty database do not both try.
constexpr long long kSchemaLock = 7720150001LL;

const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS players ("
    " id BIGSERIAL PRIMARY KEY,"
    " uuid TEXT NOT NULL UNIQUE,"
    " version TEXT NOT NULL,"
    " os TEXT NOT NULL,"
    " lang TEXT NOT NULL,"
    " registered_at BIGINT NOT NULL)";

// One statement: the id of a known uuid, or the new row's. A uuid known already is found
// before any insert is tried, so a repeat uses up no id. Two sessions inserting one uuid at
// once: the unique key lets one in, the other's insert does nothing and, having looked before
// the first committed, returns no row; it then runs again and finds the row.
const char* const kRegister =
    "WITH found AS (SELECT id FROM players WHERE uuid = $1),"
    " added AS (INSERT INTO players (uuid, version, os, lang, registered_at)"
    "  SELECT $1, $2, $3, $4, $5 WHERE NOT EXISTS (SELECT 1 FROM found)"
    "  ON CONFLICT (uuid) DO NOTHING RETURNING id)"
    " SELECT id FROM added UNION ALL SELECT id FROM found";
const char* const kFind = "SELECT id FROM players WHERE uuid = $1";
const char* const kCount = "SELECT COUNT(*) FROM players";

// A row lost to a concurrent insert is found on the next run; more runs mean something else.
constexpr int kRegisterRuns = 3;

std::string trimmed(const char* message) {
    std::string text = message ? message : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

struct Result {
    PGresult* result;
    explicit Result(PGresult* r) : result(r) {}
    ~Result() { PQclear(result); }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    bool ok() const {
        ExecStatusType status = PQresultStatus(result);
        return status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK;
    }
};

}  // namespace

struct PostgresPlayerStore::Impl {
    std::string uri;
    std::size_t maxConnections;
    std::mutex mutex;
    std::condition_variable released;
    std::vector<PGconn*> idle;
    std::size_t open = 0;  // idle and lent out

    ~Impl() {
        for (PGconn* connection : idle) PQfinish(connection);
    }

    PGconn* connect() {
        PGconn* connection = PQconnectdb(uri.c_str());
        if (PQstatus(connection) != CONNECTION_OK) {
            std::string message = trimmed(PQerrorMessage(connection));
            PQfinish(connection);
            throw StoreError("cannot connect to the player database " + withoutPassword(uri) + ": " + message);
        }
        // The server's notices ("relation already exists, skipping") are no failures.
        PQsetNoticeProcessor(connection, [](void*, const char*) {}, nullptr);
        // A statement held up by a lock answers the client in time instead of never.
        Result timeout(PQexec(connection, "SET statement_timeout = 5000"));
        if (!timeout.ok()) {
            std::string message = trimmed(PQerrorMessage(connection));
            PQfinish(connection);
            throw StoreError(message);
        }
        return connection;
    }

    // A connection of the pool, opened when none is free and the pool may grow.
    PGconn* acquire() {
        std::unique_lock<std::mutex> lock(mutex);
        released.wait(lock, [this] { return !idle.empty() || open < maxConnections; });
        if (!idle.empty()) {
            PGconn* connection = idle.back();
            idle.pop_back();
            return connection;
        }
        ++open;
        lock.unlock();
        try {
            return connect();
        } catch (...) {
            lock.lock();
            --open;
            released.notify_one();
            throw;
        }
    }

    // A connection that broke goes, and the idle ones with it (the database most likely
    // restarted under them all); the next statement opens a fresh one.
    void release(PGconn* connection) {
        std::lock_guard<std::mutex> lock(mutex);
        if (PQstatus(connection) == CONNECTION_OK) {
            idle.push_back(connection);
        } else {
            PQfinish(connection);
            --open;
            for (PGconn* other : idle) PQfinish(other);
            open -= idle.size();
            idle.clear();
        }
        released.notify_all();
    }

    // Runs a statement with text parameters; returns the first column of each row.
    std::vector<std::string> query(const char* sql, const std::vector<std::string>& parameters) {
        // A connection that broke since it was last used is found out here; the statement
        // then runs once more on a fresh one (every statement here may run twice).
        for (int attempt = 0;; ++attempt) {
            PGconn* connection = acquire();
            std::vector<const char*> values;
            for (const std::string& p : parameters) values.push_back(p.c_str());
            Result result(PQexecParams(connection, sql, static_cast<int>(values.size()), nullptr, values.data(),
                                       nullptr, nullptr, 0));
            if (result.ok()) {
                std::vector<std::string> column;
                for (int row = 0; row < PQntuples(result.result); ++row) column.emplace_back(PQgetvalue(result.result, row, 0));
                release(connection);
                return column;
            }
            std::string message = trimmed(PQresultErrorMessage(result.result));
            if (message.empty()) message = trimmed(PQerrorMessage(connection));
            const bool broken = PQstatus(connection) != CONNECTION_OK;
            release(connection);
            if (!broken || attempt > 0) throw StoreError(message);
        }
    }
};

PostgresPlayerStore::PostgresPlayerStore(const std::string& uri, int connections) : _impl(std::make_unique<Impl>()) {
    _impl->uri = uri;
    _impl->maxConnections = connections > 0 ? static_cast<std::size_t>(connections) : 1;
    PGconn* connection = _impl->acquire();
    Result schema(PQexec(connection, ("BEGIN; SELECT pg_advisory_xact_lock(" + std::to_string(kSchemaLock) +
                                      "); " + kSchema + "; COMMIT")
                                         .c_str()));
    if (!schema.ok()) {
        std::string message = trimmed(PQerrorMessage(connection));
        _impl->release(connection);
        throw StoreError("cannot make the players table in " + withoutPassword(uri) + ": " + message);
    }
    _impl->release(connection);
}

PostgresPlayerStore::~PostgresPlayerStore() = default;

std::int64_t PostgresPlayerStore::registerPlayer(const PlayerRegistration& player) {
    const std::vector<std::string> parameters = {player.uuid, player.version, player.os, player.lang,
                                                 std::to_string(player.registeredAt)};
    for (int run = 0; run < kRegisterRuns; ++run) {
        std::vector<std::string> ids = _impl->query(kRegister, parameters);
        if (!ids.empty()) return std::stoll(ids.front());
    }
    throw StoreError("registered player not found again");
}

std::optional<std::int64_t> PostgresPlayerStore::findPlayer(const std::string& uuid) {
    std::vector<std::string> ids = _impl->query(kFind, {uuid});
    if (ids.empty()) return std::nullopt;
    return std::stoll(ids.front());
}

std::int64_t PostgresPlayerStore::playerCount() {
    std::vector<std::string> counts = _impl->query(kCount, {});
    return counts.empty() ? 0 : std::stoll(counts.front());
}

bool isPostgresUri(const std::string& text) {
    return text.rfind("postgresql://", 0) == 0 || text.rfind("postgres://", 0) == 0;
}

std::string withoutPassword(const std::string& uri) {
    std::string out = uri;
    // In the authority: scheme://user:password@host
    std::size_t scheme = out.find("://");
    if (scheme != std::string::npos) {
        std::size_t start = scheme + 3;
        std::size_t end = out.find_first_of("/?", start);
        std::size_t at = out.rfind('@', end == std::string::npos ? std::string::npos : end);
        if (at != std::string::npos && at >= start) {
            std::size_t colon = out.find(':', start);
            if (colon != std::string::npos && colon < at) out.replace(colon + 1, at - colon - 1, "***");
        }
    }
    // As a parameter: ...?password=secret&...
    for (std::size_t at = out.find("password="); at != std::string::npos; at = out.find("password=", at + 1)) {
        if (at > 0 && out[at - 1] != '?' && out[at - 1] != '&') continue;
        std::size_t value = at + 9;
        std::size_t end = out.find('&', value);
        out.replace(value, (end == std::string::npos ? out.size() : end) - value, "***");
    }
    return out;
}

}  // namespace gameserver

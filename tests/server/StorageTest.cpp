// The player stores, SQLite's and PostgreSQL's, held to one contract: ids per uuid that survive
// a restart, registrations arriving together (through the server, and through two stores on one
// database as two server processes would), and failures of the storage itself.
#include "ServerHarness.h"
#include "TempDir.h"
#include "TestPostgres.h"

#include "gameserver/PostgresPlayerStore.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <thread>

using namespace servertest;

namespace {

enum class Kind { Sqlite, Postgres };

void PrintTo(Kind kind, std::ostream* out) { *out << (kind == Kind::Sqlite ? "SQLite" : "PostgreSQL"); }

// One database of either kind, made fresh for a test; stores opened on it share it.
class Database {
public:
    explicit Database(Kind kind) : _kind(kind) {
        if (kind == Kind::Postgres) _postgres = std::make_unique<TestPostgres>();
    }
    // Empty when the database is there; otherwise why not, and whether it is only missing.
    bool unavailable(std::string& why, bool& notInstalled) const {
        if (_kind == Kind::Sqlite || _postgres->running()) return false;
        why = _postgres->why();
        notInstalled = !_postgres->installed();
        return true;
    }
    std::string address() const { return _kind == Kind::Sqlite ? _dir.file("players.sqlite") : _postgres->uri(); }
    // A long wait for SQLite's write lock, since a loaded machine's disk syncs can hold it for
    // seconds; the tests of a lock held on purpose ask for a short one.
    std::unique_ptr<gameserver::PlayerStore> open(int sqliteLockWaitMs = 30000) const {
        if (_kind == Kind::Sqlite) return std::make_unique<gameserver::SqlitePlayerStore>(address(), sqliteLockWaitMs);
        return std::make_unique<gameserver::PostgresPlayerStore>(address());
    }
    Kind kind() const { return _kind; }
    TestPostgres& postgres() { return *_postgres; }

private:
    Kind _kind;
    testing_support::TempDir _dir;
    std::unique_ptr<TestPostgres> _postgres;
};

class Store : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override {
        std::string why;
        bool notInstalled = false;
        if (database.unavailable(why, notInstalled)) {
            if (notInstalled) GTEST_SKIP() << "skipped: " << why;
            FAIL() << why;
        }
    }
    gameserver::PlayerRegistration player(const std::string& uuid) {
        gameserver::PlayerRegistration p;
        p.uuid = uuid;
        p.version = "1.0.0";
        p.os = "Android";
        p.lang = "ja";
        p.registeredAt = 1700000000;
        return p;
    }
    Database database{GetParam()};
};

std::string kindName(const ::testing::TestParamInfo<Kind>& info) {
    return info.param == Kind::Sqlite ? "Sqlite" : "Postgres";
}

TEST_P(Store, RepeatsAnswerTheFirstIdAndUseUpNone) {
    auto store = database.open();
    const std::string a = "11111111-2222-4333-8444-555555555555";
    const std::string b = "66666666-7777-4888-9999-aaaaaaaaaaaa";
    EXPECT_EQ(store->findPlayer(a), std::nullopt);
    std::int64_t first = store->registerPlayer(player(a));
    EXPECT_GE(first, 1);
    EXPECT_EQ(store->registerPlayer(player(a)), first);
    EXPECT_EQ(store->registerPlayer(player(b)), first + 1);
    EXPECT_EQ(store->findPlayer(a), first);
    EXPECT_EQ(store->playerCount(), 2);
}

TEST_P(Store, ConcurrentClientsGetDistinctIdsThatSurviveARestart) {
    constexpr int kClients = 16;
    constexpr int kPerClient = 50;
    std::mt19937_64 random(2024);
    std::vector<std::string> uuids;
    for (int i = 0; i < kClients * kPerClient; ++i) uuids.push_back(randomUuid(random));
    std::vector<std::string> ids(uuids.size());
    std::vector<std::string> retried(uuids.size());
    {
        auto store = database.open();
        TestServer server(*store, {});
        std::vector<std::thread> clients;
        for (int c = 0; c < kClients; ++c) {
            clients.emplace_back([&, c] {
                auto http = client(server.port());
                for (int k = 0; k < kPerClient; ++k) {
                    std::size_t mine = static_cast<std::size_t>(c * kPerClient + k);
                    ids[mine] = registerPlayer(*http, uuids[mine]);
                    // Meanwhile another client retries a registration it may or may not have seen answered.
                    std::size_t theirs = (mine + kPerClient) % uuids.size();
                    retried[theirs] = registerPlayer(*http, uuids[theirs]);
                }
            });
        }
        for (std::thread& t : clients) t.join();
        EXPECT_EQ(store->playerCount(), static_cast<std::int64_t>(uuids.size()));
    }
    std::set<std::string> distinct(ids.begin(), ids.end());
    EXPECT_EQ(distinct.size(), uuids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        ASSERT_FALSE(ids[i].empty());
        ASSERT_NE(ids[i].front(), '-') << ids[i];
        ASSERT_EQ(retried[i], ids[i]) << i;
    }

    auto reopened = database.open();
    TestServer restarted(*reopened, {});
    EXPECT_EQ(reopened->playerCount(), static_cast<std::int64_t>(uuids.size()));
    auto http = client(restarted.port());
    for (std::size_t i = 0; i < uuids.size(); ++i) {
        ASSERT_EQ(reopened->findPlayer(uuids[i]), std::stoll(ids[i])) << uuids[i];
    }
    for (std::size_t i = 0; i < uuids.size(); i += 37) EXPECT_EQ(registerPlayer(*http, uuids[i]), ids[i]);
    EXPECT_EQ(reopened->playerCount(), static_cast<std::int64_t>(uuids.size()));
}

TEST_P(Store, OneUuidSentByManyAtOnceMakesOnePlayer) {
    constexpr int kClients = 12;
    auto store = database.open();
    TestServer server(*store, {});
    const std::string uuid = "0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9";
    std::vector<std::string> replies(kClients);
    std::atomic<int> ready{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
        clients.emplace_back([&, c] {
            auto http = client(server.port());
            ready++;
            while (ready.load() < kClients) std::this_thread::yield();
            replies[static_cast<std::size_t>(c)] = registerPlayer(*http, uuid);
        });
    }
    for (std::thread& t : clients) t.join();
    for (const std::string& reply : replies) EXPECT_EQ(reply, replies.front());
    EXPECT_EQ(store->playerCount(), 1);
}

// Two stores on one database stand for two server processes behind one load balancer: each
// uuid is sent through both at once.
TEST_P(Store, TwoStoresOnOneDatabaseAgreeOnEveryId) {
    constexpr std::size_t kPlayers = 300;
    constexpr int kThreadsPerStore = 4;
    auto first = database.open();
    auto second = database.open();
    std::mt19937_64 random(31);
    std::vector<std::string> uuids;
    for (std::size_t i = 0; i < kPlayers; ++i) uuids.push_back(randomUuid(random));
    std::vector<std::int64_t> viaFirst(kPlayers), viaSecond(kPlayers);
    std::atomic<std::size_t> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 2 * kThreadsPerStore; ++t) {
        threads.emplace_back([&, t] {
            gameserver::PlayerStore& store = t % 2 == 0 ? *first : *second;
            std::vector<std::int64_t>& ids = t % 2 == 0 ? viaFirst : viaSecond;
            for (std::size_t i = static_cast<std::size_t>(t / 2); i < kPlayers; i += kThreadsPerStore) {
                try {
                    ids[i] = store.registerPlayer(player(uuids[i]));
                } catch (const gameserver::StoreError&) {
                    failures++;
                }
            }
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(failures.load(), 0u);
    std::set<std::int64_t> distinct(viaFirst.begin(), viaFirst.end());
    EXPECT_EQ(distinct.size(), kPlayers);
    for (std::size_t i = 0; i < kPlayers; ++i) ASSERT_EQ(viaFirst[i], viaSecond[i]) << uuids[i];
    EXPECT_EQ(first->playerCount(), static_cast<std::int64_t>(kPlayers));
    EXPECT_EQ(second->playerCount(), static_cast<std::int64_t>(kPlayers));
}

// The storage fails under a running server: -4 and nothing stored, then it works again
// without a restart of the server.
TEST_P(Store, AFailingDatabaseAnswersMinus4UntilItIsBack) {
    const std::string uuid = "9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d";
    auto store = database.open(1000);
    TestServer server(*store, {});
    auto http = client(server.port());
    EXPECT_NE(registerPlayer(*http, "12345678-9abc-4def-8123-456789abcdef").front(), '-');
    if (database.kind() == Kind::Sqlite) {
        // Another program holds the write lock past the store's time-out.
        SQLite::Database other(database.address(), SQLite::OPEN_READWRITE);
        SQLite::Transaction lock(other, SQLite::TransactionBehavior::EXCLUSIVE);
        EXPECT_EQ(registerPlayer(*http, uuid), "-4");
    } else {
        ASSERT_TRUE(database.postgres().stop());
        EXPECT_EQ(registerPlayer(*http, uuid), "-4");
        ASSERT_TRUE(database.postgres().start());
    }
    EXPECT_EQ(store->findPlayer(uuid), std::nullopt);
    std::string id = registerPlayer(*http, uuid);
    ASSERT_NE(id.front(), '-') << id;
    EXPECT_EQ(store->findPlayer(uuid), std::stoll(id));
    server.stop();
    bool logged = false;
    for (const std::string& line : server.logLines()) logged = logged || line.find("reply=-4 storage-error=") != std::string::npos;
    EXPECT_TRUE(logged);
}

INSTANTIATE_TEST_SUITE_P(, Store, ::testing::Values(Kind::Sqlite, Kind::Postgres), kindName);

class FailingStore : public gameserver::PlayerStore {
public:
    std::int64_t registerPlayer(const gameserver::PlayerRegistration&) override {
        throw gameserver::StoreError("disk full");
    }
    std::optional<std::int64_t> findPlayer(const std::string&) override { return std::nullopt; }
    std::int64_t playerCount() override { return 0; }
};

TEST(Storage, FailuresAnswerMinus4AndAreLogged) {
    const std::string uuid = "9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d";
    FailingStore failing;
    TestServer server(failing, {});
    auto http = client(server.port());
    EXPECT_EQ(registerPlayer(*http, uuid), "-4");
    http.reset();
    server.stop();
    std::vector<std::string> log = server.logLines();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("reply=-4"), std::string::npos) << log[0];
    EXPECT_NE(log[0].find("disk full"), std::string::npos) << log[0];
}

TEST(Storage, UnusableDatabaseFailsAtOpen) {
    testing_support::TempDir dir;
    EXPECT_THROW(gameserver::SqlitePlayerStore(dir.file("missing/dir/players.sqlite")), gameserver::StoreError);
    std::ofstream(dir.file("garbage.sqlite")) << std::string(4096, 'g');
    EXPECT_THROW(gameserver::SqlitePlayerStore(dir.file("garbage.sqlite")), gameserver::StoreError);

    // Nothing listens on port 1; the message names the database but not the password.
    try {
        gameserver::PostgresPlayerStore store("postgresql://game:secret@127.0.0.1:1/players?connect_timeout=2");
        ADD_FAILURE() << "connected to nothing";
    } catch (const gameserver::StoreError& e) {
        std::string message = e.what();
        EXPECT_NE(message.find("postgresql://game:***@127.0.0.1:1/players"), std::string::npos) << message;
        EXPECT_EQ(message.find("secret"), std::string::npos) << message;
    }
}

// A store opened in the process makes sure it can write the file, as the program does before
// it opens one: SQLite would open the file for reading only, fail at the first player and
// leave a log and an index beside it that a later start could not write either.
TEST(Storage, AStoreRefusesADatabaseItCannotWrite) {
    testing_support::TempDir dir;
    const std::string db = dir.file("players.sqlite");
    const std::string folder = dir.path().substr(0, dir.path().size() - 1);
    struct Case {
        const char* name;
        mode_t file, folderMode;
        const char* leftover;  // a file beside it with the mode 0444, or null
        bool newerWriter;      // the file says a newer SQLite wrote it, which older ones only read
        std::string reason;    // after "cannot write the player database DB: "
    };
    const Case cases[] = {
        {"read-only file", 0444, 0777, nullptr, false, "Permission denied"},
        {"read-only folder", 0644, 0555, nullptr, false, "its folder " + folder + ": Permission denied"},
        {"read-only log left by an earlier start", 0644, 0777, "-wal", false, db + "-wal: Permission denied"},
        {"file for reading only", 0644, 0777, nullptr, true, "attempt to write a readonly database"},
    };
    // Permissions do not stop root's writes: then each case runs in a child (the test program
    // started again for this test alone) that has become the user nobody, whose files they are.
    const bool root = ::geteuid() == 0;
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directory(dir.path());
        { gameserver::SqlitePlayerStore made(db); }
        if (c.newerWriter) {
            std::fstream header(db, std::ios::in | std::ios::out | std::ios::binary);
            header.seekp(18);  // the file format's write version
            header.put(3);
        }
        std::vector<std::string> owned{db};
        if (c.leftover) {
            owned.push_back(db + c.leftover);
            std::ofstream(owned.back()).close();
            ASSERT_EQ(::chmod(owned.back().c_str(), 0444), 0);
        }
        ASSERT_EQ(::chmod(db.c_str(), c.file), 0);
        for (const std::string& file : owned) ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
        ASSERT_EQ(::chmod(dir.path().c_str(), c.folderMode), 0);
        auto namesIn = [&dir] {
            std::set<std::string> names;
            for (const auto& entry : std::filesystem::directory_iterator(dir.path())) names.insert(entry.path().filename());
            return names;
        };
        const std::set<std::string> names = namesIn();
        const std::string expected = "cannot write the player database " + db + ": " + c.reason;
        EXPECT_EXIT(
            {
                if (root && (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
                             ::setresuid(65534, 65534, 65534) != 0)) {
                    std::perror("cannot become the user nobody");
                    _exit(2);
                }
                // The child's own folder (it made the files again): its verdict is its status.
                std::string told = "opened";
                try {
                    gameserver::SqlitePlayerStore store(db);
                } catch (const gameserver::StoreError& e) {
                    told = e.what();
                }
                const bool nothingMade = namesIn() == names;
                if (!nothingMade) std::fprintf(stderr, "a file was made beside the database\n");
                if (told != expected) std::fprintf(stderr, "told: %s\n", told.c_str());
                std::fflush(stderr);
                _exit(nothingMade && told == expected ? 0 : 1);
            },
            testing::ExitedWithCode(0), "")
            << "refused otherwise (the child's words are above)";
    }
    std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
}

// A file whose table players some other program made is not taken for the game server's.
TEST(Storage, APlayersTableOfAnotherProgramIsRefusedByName) {
    testing_support::TempDir dir;
    const std::pair<const char*, const char*> cases[] = {
        {"CREATE TABLE players (id INTEGER PRIMARY KEY, name TEXT)", "uuid"},
        {"CREATE TABLE players (id INTEGER PRIMARY KEY, uuid TEXT, os TEXT, lang TEXT, registered_at INTEGER)",
         "version"},
    };
    for (const auto& [schema, missing] : cases) {
        SCOPED_TRACE(schema);
        const std::string db = dir.file(std::string(missing) + ".sqlite");
        SQLite::Database(db, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE).exec(schema);
        std::ifstream in(db, std::ios::binary);
        const std::string before((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        try {
            gameserver::SqlitePlayerStore store(db);
            ADD_FAILURE() << "opened";
        } catch (const gameserver::StoreError& e) {
            EXPECT_EQ(std::string(e.what()), "cannot use the player database " + db +
                                                 ": its table players is not the game server's (it has no column " +
                                                 missing + ")");
        }
        std::ifstream again(db, std::ios::binary);
        EXPECT_TRUE(std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()) == before)
            << "the file was changed";
        EXPECT_FALSE(std::filesystem::exists(db + "-wal"));
    }
}

TEST(Storage, PasswordsStayOutOfWhatIsShown) {
    const std::pair<std::string, std::string> cases[] = {
        {"postgresql://game:s3cr%40t@db.internal:5432/players", "postgresql://game:***@db.internal:5432/players"},
        {"postgres://game@db/players?password=s3cret&sslmode=require", "postgres://game@db/players?password=***&sslmode=require"},
        {"postgresql://db/players", "postgresql://db/players"},
        {"players.sqlite", "players.sqlite"},
    };
    for (const auto& c : cases) EXPECT_EQ(gameserver::withoutPassword(c.first), c.second);
    EXPECT_TRUE(gameserver::isPostgresUri("postgresql://db/players"));
    EXPECT_TRUE(gameserver::isPostgresUri("postgres://db/players"));
    EXPECT_FALSE(gameserver::isPostgresUri("/srv/postgresql://x"));
    EXPECT_FALSE(gameserver::isPostgresUri("players.sqlite"));
}

}  // namespace

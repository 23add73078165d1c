// Registrations from many clients at once, their survival across a restart, and storage that fails.
#include "ServerHarness.h"
#include "TempDir.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <set>
#include <thread>

using namespace servertest;

namespace {

TEST(Storage, ConcurrentClientsGetDistinctIdsThatSurviveARestart) {
    constexpr int kClients = 16;
    constexpr int kPerClient = 50;
    testing_support::TempDir dir;
    std::string dbPath = dir.file("players.sqlite");

    std::mt19937_64 random(2024);
    std::vector<std::string> uuids;
    for (int i = 0; i < kClients * kPerClient; ++i) uuids.push_back(randomUuid(random));
    std::vector<std::string> ids(uuids.size());
    std::vector<std::string> retried(uuids.size());
    {
        TestServer server(dbPath);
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
        EXPECT_EQ(server.store().playerCount(), static_cast<std::int64_t>(uuids.size()));
    }
    std::set<std::string> distinct(ids.begin(), ids.end());
    EXPECT_EQ(distinct.size(), uuids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        ASSERT_FALSE(ids[i].empty());
        ASSERT_NE(ids[i].front(), '-') << ids[i];
        ASSERT_EQ(retried[i], ids[i]) << i;
    }

    TestServer restarted(dbPath);
    EXPECT_EQ(restarted.store().playerCount(), static_cast<std::int64_t>(uuids.size()));
    auto http = client(restarted.port());
    for (std::size_t i = 0; i < uuids.size(); ++i) {
        ASSERT_EQ(restarted.store().findPlayer(uuids[i]), std::stoll(ids[i])) << uuids[i];
    }
    for (std::size_t i = 0; i < uuids.size(); i += 37) EXPECT_EQ(registerPlayer(*http, uuids[i]), ids[i]);
    EXPECT_EQ(restarted.store().playerCount(), static_cast<std::int64_t>(uuids.size()));
}

TEST(Storage, OneUuidSentByManyAtOnceMakesOnePlayer) {
    constexpr int kClients = 12;
    testing_support::TempDir dir;
    TestServer server(dir.file("players.sqlite"));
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
    EXPECT_EQ(server.store().playerCount(), 1);
}

class FailingStore : public gameserver::PlayerStore {
public:
    std::int64_t registerPlayer(const gameserver::PlayerRegistration&) override {
        throw gameserver::StoreError("disk full");
    }
    std::optional<std::int64_t> findPlayer(const std::string&) override { return std::nullopt; }
    std::int64_t playerCount() override { return 0; }
};

TEST(Storage, FailuresAnswerMinus4) {
    const std::string uuid = "9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d";
    {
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

    // A real SQLite file whose write lock another program holds.
    testing_support::TempDir dir;
    std::string dbPath = dir.file("players.sqlite");
    gameserver::SqlitePlayerStore store(dbPath, 50);
    TestServer server(store, {});
    auto http = client(server.port());
    {
        SQLite::Database other(dbPath, SQLite::OPEN_READWRITE);
        SQLite::Transaction lock(other, SQLite::TransactionBehavior::EXCLUSIVE);
        EXPECT_EQ(registerPlayer(*http, uuid), "-4");
    }
    EXPECT_EQ(store.findPlayer(uuid), std::nullopt);
    std::string id = registerPlayer(*http, uuid);
    EXPECT_NE(id.front(), '-');
    EXPECT_EQ(store.findPlayer(uuid), std::stoll(id));
}

TEST(Storage, UnusableFileFailsAtOpen) {
    testing_support::TempDir dir;
    EXPECT_THROW(gameserver::SqlitePlayerStore(dir.file("missing/dir/players.sqlite")), gameserver::StoreError);
    std::ofstream(dir.file("garbage.sqlite")) << std::string(4096, 'g');
    EXPECT_THROW(gameserver::SqlitePlayerStore(dir.file("garbage.sqlite")), gameserver::StoreError);
}

}  // namespace

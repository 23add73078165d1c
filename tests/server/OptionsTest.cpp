// The command line of game_server.
#include "gameserver/Options.h"

#include <gtest/gtest.h>

using gameserver::parseOptions;

namespace {

// The tests call parseOptions on argument lists without the program name and check either the
// resulting options or a refusal with a message. Options are tested for presence before they are
// dereferenced. The maintenance file is worked out separately from the parsed result: an explicit
// path wins, otherwise maintenance.flag lies beside the database file, so /srv/game/p.sqlite gives
// /srv/game/maintenance.flag.
TEST(Options, DefaultsAndEveryOption) {
    gameserver::ParsedOptions none = parseOptions({});
    ASSERT_TRUE(none.options);
    EXPECT_EQ(none.options->host, "127.0.0.1");
    EXPECT_EQ(none.options->port, 8720);
    EXPECT_EQ(none.options->databasePath, "players.sqlite");
    EXPECT_FALSE(none.options->maintenance);
    EXPECT_EQ(gameserver::maintenanceFileFor(*none.options), "maintenance.flag");

    gameserver::ParsedOptions all = parseOptions({"--port", "0", "--db", "/srv/game/p.sqlite", "--maintenance",
                                                  "--host", "0.0.0.0", "--threads", "8"});
    ASSERT_TRUE(all.options) << all.error;
    EXPECT_EQ(all.options->port, 0);
    EXPECT_EQ(all.options->databasePath, "/srv/game/p.sqlite");
    EXPECT_TRUE(all.options->maintenance);
    EXPECT_EQ(all.options->host, "0.0.0.0");
    EXPECT_EQ(all.options->threads, 8);
    EXPECT_EQ(gameserver::maintenanceFileFor(*all.options), "/srv/game/maintenance.flag");

    // A database reached over the network: the flag file lies in the current directory.
    gameserver::ParsedOptions remote = parseOptions({"--db", "postgresql://game@db.internal/players"});
    ASSERT_TRUE(remote.options);
    EXPECT_EQ(remote.options->databasePath, "postgresql://game@db.internal/players");
    EXPECT_EQ(gameserver::maintenanceFileFor(*remote.options), "maintenance.flag");

    gameserver::ParsedOptions flag = parseOptions({"--maintenance-file", "/run/game/down"});
    ASSERT_TRUE(flag.options);
    EXPECT_EQ(gameserver::maintenanceFileFor(*flag.options), "/run/game/down");
}

// The list covers missing and empty values, unknown options, a bare argument and numbers out of
// range. 65536 is one above the highest port, and 80x shows that a number followed by other text
// is not cut down to 80.
TEST(Options, WrongCommandLinesAreRefused) {
    const std::vector<std::vector<std::string>> cases = {
        {"--port"},          {"--port", "abc"}, {"--port", "65536"}, {"--port", "-1"},  {"--port", ""},
        {"--threads", "0"},  {"--db"},          {"--db", ""},        {"--verbose"},     {"8720"},
        {"--port", "80x"},
    };
    for (const auto& args : cases) {
        gameserver::ParsedOptions parsed = parseOptions(args);
        // The second argument is printed only if there is one, as some cases consist of a lone
        // option.
        EXPECT_FALSE(parsed.options) << args[0] << (args.size() > 1 ? " " + args[1] : "");
        EXPECT_FALSE(parsed.error.empty());
    }
}

}  // namespace

#pragma once
// Command line of game_server.
#include <optional>
#include <string>
#include <vector>

namespace gameserver {

struct Options {
    std::string host = "127.0.0.1";
    int port = 8720;
    std::string databasePath = "players.sqlite";
    bool maintenance = false;
    std::string maintenanceFile;  // empty: "maintenance.flag" beside the database
    int threads = 128;
    bool help = false;
};

struct ParsedOptions {
    std::optional<Options> options;  // empty when the command line is wrong
    std::string error;
};

ParsedOptions parseOptions(const std::vector<std::string>& args);  // args without argv[0]
std::string usage();
// The flag file in effect for these options.
std::string maintenanceFileFor(const Options& options);

}  // namespace gameserver

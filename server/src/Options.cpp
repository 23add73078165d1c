#include "gameserver/Options.h"
#include "gameserver/PostgresPlayerStore.h"

#include <filesystem>

namespace gameserver {

namespace {

bool parseNumber(const std::string& text, int low, int high, int& out) {
    if (text.empty() || text.size() > 6) return false;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value < low || value > high) return false;
    out = value;
    return true;
}

}  // namespace

ParsedOptions parseOptions(const std::vector<std::string>& args) {
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            continue;
        }
        if (arg == "--maintenance") {
            options.maintenance = true;
            continue;
        }
        if (arg != "--port" && arg != "--host" && arg != "--db" && arg != "--maintenance-file" && arg != "--threads") {
            return {std::nullopt, "unknown option " + arg};
        }
        if (i + 1 >= args.size() || args[i + 1].empty()) return {std::nullopt, arg + " needs a value"};
        const std::string& value = args[++i];
        if (arg == "--port") {
            if (!parseNumber(value, 0, 65535, options.port)) return {std::nullopt, "bad port " + value};
        } else if (arg == "--threads") {
            if (!parseNumber(value, 1, 4096, options.threads)) return {std::nullopt, "bad thread count " + value};
        } else if (arg == "--host") {
            options.host = value;
        } else if (arg == "--db") {
            options.databasePath = value;
        } else {
            options.maintenanceFile = value;
        }
    }
    return {options, ""};
}

std::string usage() {
    return "usage: game_server [--port N] [--host ADDRESS] [--db PATH|URI] [--maintenance]\n"
           "                   [--maintenance-file PATH] [--threads N]\n"
           "  --port N               port to listen on (default 8720; 0 picks a free one)\n"
           "  --host ADDRESS         address to listen on (default 127.0.0.1)\n"
           "  --db PATH|URI          player database: a SQLite file (default players.sqlite),\n"
           "                         or postgresql://user@host:port/database\n"
           "  --maintenance          start in maintenance mode\n"
           "  --maintenance-file P   maintenance is on while P exists\n"
           "                         (default maintenance.flag beside the database)\n"
           "  --threads N            registrations handed to the database at once (default 128)\n";
}

std::string maintenanceFileFor(const Options& options) {
    if (!options.maintenanceFile.empty()) return options.maintenanceFile;
    // A database reached over the network has no folder of its own here.
    if (isPostgresUri(options.databasePath)) return "maintenance.flag";
    return (std::filesystem::path(options.databasePath).parent_path() / "maintenance.flag").string();
}

}  // namespace gameserver

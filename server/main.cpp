// game_server: serves the game's web API until SIGINT or SIGTERM.
#include "gameserver/GameServer.h"
#include "gameserver/Options.h"
#include "gameserver/PostgresPlayerStore.h"
#include "gameserver/SqlitePlayerStore.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <pthread.h>
#include <unistd.h>

int main(int argc, char** argv) {
    gameserver::ParsedOptions parsed = gameserver::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.options) {
        std::cerr << "game_server: " << parsed.error << "\n" << gameserver::usage();
        return 2;
    }
    const gameserver::Options& options = *parsed.options;
    if (options.help) {
        std::cout << gameserver::usage();
        return 0;
    }

    // Every thread started from here on inherits the mask; the signals are taken below.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    const bool sqlite = !gameserver::isPostgresUri(options.databasePath);
    std::unique_ptr<gameserver::DatabaseLock> lock;  // released after the store has closed
    std::optional<gameserver::NewDatabaseFiles> made;
    std::unique_ptr<gameserver::PlayerStore> store;
    // A start that fails leaves no file it made. Only under the lock: without it they may be
    // another server's by now.
    auto fail = [&](const std::string& reason) {
        std::cerr << "game_server: " << reason << "\n";
        store.reset();
        if (lock && made) made->removeMade();
        return 1;
    };
    try {
        // The address first: a start refused for it must leave the database as it was, and
        // opening a store already changes it (a log left by a kill is copied in, the journal
        // mode switched).
        auto cannotListen = [&options](const std::string& why) {
            return std::runtime_error("cannot listen on " + options.host + ":" + std::to_string(options.port) + ": " +
                                      why);
        };
        std::string listenError;
        const int listening = gameserver::listenOn(options.host, options.port, listenError);
        if (listening < 0) throw cannotListen(listenError);
        gameserver::ServerSettings settings;
        settings.listenFd = listening;
        if (sqlite) {
            // Before anything is made or opened: SQLite would open a file it may not write for
            // reading only.
            gameserver::checkWritable(options.databasePath);
            made.emplace(options.databasePath);
            // One process per SQLite file.
            lock = std::make_unique<gameserver::DatabaseLock>(options.databasePath);
            store = std::make_unique<gameserver::SqlitePlayerStore>(options.databasePath);
        } else {
            // One connection per registration handed to the store at once, within reason for the
            // database's own limit when several servers share it.
            store = std::make_unique<gameserver::PostgresPlayerStore>(options.databasePath,
                                                                     std::min(options.threads, 32));
        }
        settings.host = options.host;
        settings.port = options.port;
        settings.threads = options.threads;
        settings.maintenance = options.maintenance;
        settings.maintenanceFile = gameserver::maintenanceFileFor(options);
        // The log goes to standard output in batches, the first some 50 ms after the start,
        // after the banner.
        settings.logFd = STDOUT_FILENO;
        gameserver::GameServer server(*store, settings);
        int port = server.start();
        if (port < 0) throw cannotListen(server.startError());
        std::printf("listening on %s:%d (database %s, maintenance file %s)\n", options.host.c_str(), port,
                    gameserver::withoutPassword(options.databasePath).c_str(), settings.maintenanceFile.c_str());
        std::fflush(stdout);

        int received = 0;
        sigwait(&stopSignals, &received);
        server.stop();
        std::printf("stopped by signal %d\n", received);
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    return 0;
}

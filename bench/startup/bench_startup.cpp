// Start-up of the game on the headless backend against the game server in-process on
// loopback: from GameApplication's launch to the first frame of the scene the boot scene
// switches to, for a first launch (database copies, a new row, registration, server time)
// and a returning player (server time only).
//
// Frames run back to back. While a reply is awaited they carry no game time, so the wait
// costs only real I/O; once the time is set, frames of 1/30 s carry the boot scene's 1.5 s
// of game time, which on the virtual clock costs only the frames' own work. So the figure
// is the start-up's own cost, without the 1.5 s the boot scene is told to wait.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "DataManipulationModel.h"
#include "DatabaseUtils.h"
#include "EntityManager.h"
#include "FileUtils.h"
#include "GameApplication.h"
#include "GameDirector.h"
#include "PlayerState.h"
#include "PlayerStateSaveDao.h"
#include "TimeManager.h"
#include "UrlParam.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"
#include "engine/NativeBridge.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/Transition.h"
#include "engine/UserDefault.h"
#include "gameserver/GameServer.h"
#include "gameserver/SqlitePlayerStore.h"
#include "headless/HeadlessBackend.h"

namespace {

std::string makeTempDir(const char* stem) {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
    return pattern + "/";
}

// The game server for the whole run.
struct Server {
    Server() : dir(makeTempDir("bench-startup-server")), store(dir + "players.sqlite") {
        gameserver::ServerSettings settings;
        settings.port = 0;
        settings.threads = 4;
        server = std::make_unique<gameserver::GameServer>(store, settings);
        const int port = server->start();
        if (port <= 0) throw std::runtime_error("server did not start");
        setenv("GAME_SERVER_BASE", ("http://127.0.0.1:" + std::to_string(port) + "/").c_str(), 1);
        UrlParam::reload();
    }
    ~Server() {
        server->stop();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string dir;
    gameserver::SqlitePlayerStore store;
    std::unique_ptr<gameserver::GameServer> server;
};

Server& server() {
    static Server instance;
    return instance;
}

// A fresh engine and writable directory, as at a new start of the process.
class Launch {
public:
    explicit Launch(bool returning) : _writable(makeTempDir("bench-startup")) {
        engine::setLogSink([](const std::string&) {});
        auto* director = engine::Director::getInstance();
        director->reset();
        auto* files = engine::FileUtils::getInstance();
        files->reset();
        files->setResourceRoot(std::string(GAME_RESOURCE_DIR) + "/");
        files->setWritablePath(_writable);
        engine::UserDefault::destroyInstance();
        engine::NativeBridge::getInstance()->clear();
        _backend.install();
        director->setOpenGLView(engine::GLView::createWithFrameSize("bench", engine::Size(720, 1280)));
        *EntityManager::getInstance().get_player_state() = PlayerState();
        *GameDirector::getInstance().get_data_manipulation_model()->get_player_state() = PlayerState();
        if (returning) placeRegisteredPlayer();
    }
    ~Launch() {
        engine::HttpClient::destroyInstance();
        engine::Director::getInstance()->reset();
        engine::Director::getInstance()->getTextureCache()->removeAllTextures();
        engine::SpriteFrameCache::destroyInstance();
        engine::UserDefault::destroyInstance();
        engine::FileUtils::getInstance()->reset();
        _backend.uninstall();
        engine::setLogSink(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(_writable, ec);
    }

    // Launch to the first frame of the next scene; false when it did not get there.
    bool run() {
        auto* director = engine::Director::getInstance();
        _app.applicationDidFinishLaunching();
        director->mainLoop(0);
        engine::Scene* boot = director->getRunningScene();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        bool timeSet = false;
        while (director->getRunningScene() == boot) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            if (!timeSet) timeSet = EntityManager::getInstance().get_time_manager()->isRunning();
            director->mainLoop(timeSet ? 1.0f / 30 : 0.0f);
        }
        return dynamic_cast<engine::TransitionScene*>(director->getRunningScene()) != nullptr;
    }

private:
    // A save database already in place with a registered player whose raising run is under way.
    void placeRegisteredPlayer() {
        if (!Qel::FileUtils::moveFile(Qel::DatabaseUtils::getResourcesSaveDataPath(),
                                      Qel::DatabaseUtils::getMovedSaveDataPath())) {
            throw std::runtime_error("no save database");
        }
        PlayerState row;
        row.set_uuid("0f1e2d3c-4b5a-4978-8796-a5b4c3d2e1f0");
        row.set_id(7);
        row.set_bring_up_now(1);
        PlayerStateSaveDao dao;
        dao.insert(row);
    }

    std::string _writable;
    engine::headless::HeadlessBackend _backend;
    GameApplication _app;
};

void startUp(benchmark::State& state, bool returning) {
    server();
    for (auto _ : state) {
        Launch launch(returning);
        const auto begin = std::chrono::steady_clock::now();
        const bool reached = launch.run();
        const auto end = std::chrono::steady_clock::now();
        if (!reached) {
            state.SkipWithError("the next scene did not come");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
    }
}

void BM_FirstLaunch(benchmark::State& state) { startUp(state, false); }
void BM_ReturningPlayer(benchmark::State& state) { startUp(state, true); }

}  // namespace

BENCHMARK(BM_FirstLaunch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_ReturningPlayer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

BENCHMARK_MAIN();

// Another program holds the save (a reader in the middle of its read, or a lock that shuts
// readers out) for hours of game time while the game clock saves the player row every second
// and a meat is eaten every ten seconds (the count, the player and the grill in one scope),
// the retry offering the kept saves to the file every 0.1 s. Reported: the kept saves' memory
// at the end, and the time the file takes to write them once the other program lets go.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "DeployedMeat.h"
#include "DeployedMeatsDao.h"
#include "Meat.h"
#include "MeatsSaveDao.h"
#include "PlayerState.h"
#include "PlayerStateSaveDao.h"
#include "SaveData.h"
#include "SaveDataTransaction.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Scheduler.h"

namespace {

void check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(db));
}

// The shipped save with a player and a full grill, in a fresh writable directory.
class SaveFile {
public:
    SaveFile() {
        std::string pattern = (std::filesystem::temp_directory_path() / "bench-kept-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
        _dir = pattern + "/";
        auto* files = engine::FileUtils::getInstance();
        files->setResourceRoot(GAME_RESOURCE_DIR);
        files->setWritablePath(_dir);
        std::filesystem::copy_file(std::string(GAME_RESOURCE_DIR) + "/save_data.sqlite", path());
        PlayerState player;
        player.set_uuid("0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0");
        player.set_id(12345);
        PlayerStateSaveDao().insert(player);
    }
    ~SaveFile() {
        std::error_code ec;
        std::filesystem::remove_all(_dir, ec);
    }
    std::string path() const { return _dir + "save_data.sqlite"; }

private:
    std::string _dir;
};

// Another program's hold on the file: a reader stopped in the middle of its read, or one that
// shuts readers out.
class OtherProgram {
public:
    OtherProgram(const std::string& path, bool exclusive) {
        check(sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READWRITE, nullptr), _db);
        if (exclusive) {
            check(sqlite3_exec(_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), _db);
        } else {
            check(sqlite3_prepare_v2(_db, "SELECT * FROM meats", -1, &_reading, nullptr), _db);
            check(sqlite3_step(_reading), _db);
        }
    }
    ~OtherProgram() { letGo(); }
    void letGo() {
        if (!_db) return;
        sqlite3_finalize(_reading);
        sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(_db);
        _db = nullptr;
    }

private:
    sqlite3* _db = nullptr;
    sqlite3_stmt* _reading = nullptr;
};

std::deque<DeployedMeat> grill(int meats) {
    std::deque<DeployedMeat> placed;
    for (int sequence = 1; sequence <= meats; ++sequence) {
        DeployedMeat meat;
        meat.set_sequence(sequence);
        meat.set_code("001");
        meat.set_relative_percentage_x(0.1 * sequence);
        meat.set_relative_percentage_y(0.5);
        placed.push_back(meat);
    }
    return placed;
}

// One hour after another of play: the clock's save each second, a meat eaten every ten.
void play(int hours, PlayerState& player, Meat& meat, Qel::SaveData& save) {
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    for (int second = 1; second <= hours * 3600; ++second) {
        for (int tick = 0; tick < 10; ++tick) scheduler->update(0.1f);
        player.set_game_play_time(1700000000 + second);
        if (second % 10 == 0) {
            const Qel::SaveDataTransaction take;
            meat.set_prey_count(meat.get_prey_count() + 1);
            MeatsSaveDao().update(meat);
            player.set_prey_count(player.get_prey_count() + 1);
            player.save();
            DeployedMeatsDao().deleteAndInsert(grill(5 - second / 10 % 5));
        } else {
            player.save();
        }
    }
    if (!save.hasKeptSaves()) throw std::runtime_error("nothing was kept");
}

void BM_KeptSaves(benchmark::State& state) {
    const int hours = static_cast<int>(state.range(0));
    const bool exclusive = state.range(1) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        Qel::SaveData save;
        SaveFile file;
        PlayerState player;
        player.load();
        Meat meat;
        MeatsSaveDao().selectByCode(meat, "001");
        OtherProgram other(file.path(), exclusive);
        play(hours, player, meat, save);
        const size_t bytes = save.keptBytes();
        other.letGo();
        state.ResumeTiming();
        const auto begun = std::chrono::steady_clock::now();
        if (!save.writeKeptSaves()) throw std::runtime_error("the file refused the kept saves");
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begun).count();
        state.counters["kept_KB"] = static_cast<double>(bytes) / 1024.0;
        state.counters["write_ms"] = ms;
        engine::Director::getInstance()->reset();
    }
}

BENCHMARK(BM_KeptSaves)
    ->ArgNames({"hours", "exclusive"})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({6, 0})
    ->Args({6, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

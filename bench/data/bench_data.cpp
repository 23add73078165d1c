// The once-a-second save of the player row (open, UPDATE of every column but the uuid,
// close), through the game's player state and, for comparison, the same work written
// directly against the SQLite C API, on the same kind of file in the same run.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "SaveData.h"
#include "DatabaseUtils.h"
#include "PlayerState.h"
#include "PlayerStateSaveDao.h"
#include "engine/FileUtils.h"

namespace {

// SQLITE_DONE and SQLITE_ROW pass as well as SQLITE_OK, so one helper serves open, exec, prepare
// and step. The message is read from the connection, so call this before any other call on db can
// replace it.
void check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(db));
}

// The stream's state is not tested: a file that cannot be opened gives an empty string, not an
// exception.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A save database with the shipped schema and one player row, in a fresh temporary folder
// that becomes the engine's writable directory.
class SaveFile {
public:
    SaveFile() {
        // mkdtemp overwrites the six X characters in place, so it needs the string's own writable
        // buffer, and pattern holds the real folder name afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "bench-data-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
        _dir = pattern + "/";
        // Must come before path() is used, so that the database is created inside the temporary
        // folder.
        engine::FileUtils::getInstance()->setWritablePath(_dir);
        sqlite3* db = nullptr;
        check(sqlite3_open_v2(path().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), db);
        const std::string schema = readFile(std::string(PROJECT_SOURCE_DIR) + "/resources/sql/save/player_state.schema.sql");
        check(sqlite3_exec(db, schema.c_str(), nullptr, nullptr, nullptr), db);
        sqlite3_close(db);
        PlayerState player;
        player.set_uuid("0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0");
        player.set_id(12345);
        PlayerStateSaveDao dao;
        // The row has to exist before timing starts: an UPDATE that matches no row still succeeds,
        // and the loops would then measure saves that write nothing.
        dao.insert(player);
    }
    ~SaveFile() {
        std::error_code ec;
        // The error_code overload reports failure without throwing, which matters in a destructor;
        // a folder that cannot be removed is left behind.
        std::filesystem::remove_all(_dir, ec);
    }
    std::string path() const { return Qel::DatabaseUtils::getMovedSaveDataPath(); }

private:
    std::string _dir;
};

void BM_PlayerStateSave(benchmark::State& state) {
    // Declared first, so destroyed last: the folder outlives the player and the whole loop.
    // Creating it and loading the row stay outside the timing.
    SaveFile file;
    PlayerState player;
    player.load();
    int64_t now = 1700000000;
    for (auto _ : state) {
        // Each save carries a time the row does not hold yet: 1700000001, then 1700000002, and so
        // on.
        player.set_game_play_time(++now);
        player.save();
    }
}

void BM_RawSqliteSave(benchmark::State& state) {
    SaveFile file;
    PlayerState player;
    player.load();
    const std::string path = file.path();
    int64_t now = 1700000000;
    for (auto _ : state) {
        player.set_game_play_time(++now);
        sqlite3* db = nullptr;
        // Without SQLITE_OPEN_CREATE a missing file is an error here, not a new empty database.
        check(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), db);
        sqlite3_stmt* s = nullptr;
        // Uses the DAO's own SQL text, so a column added there needs its bind below, at the same
        // position.
        check(sqlite3_prepare_v2(db, PlayerStateSaveDao::UPDATE_SQL.c_str(), -1, &s, nullptr), db);
        const std::string name = player.get_name(), girl = player.get_girl_code(), stage = player.get_current_stage();
        // SQLite numbers parameters from 1, and i++ makes the order of these calls the mapping: id
        // is 1, name is 2, game_play_time is 15, next_visit_men_time is 33. Moving one line shifts
        // values into the wrong columns.
        int i = 1;
        sqlite3_bind_int64(s, i++, player.get_id());
        sqlite3_bind_text(s, i++, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(s, i++, player.get_women_power());
        sqlite3_bind_int64(s, i++, player.get_vitality());
        sqlite3_bind_int64(s, i++, player.get_intelligence());
        sqlite3_bind_int64(s, i++, player.get_beauty());
        sqlite3_bind_int(s, i++, player.get_rank());
        sqlite3_bind_int64(s, i++, player.get_virtual_money());
        sqlite3_bind_text(s, i++, girl.c_str(), static_cast<int>(girl.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(s, i++, player.get_prey_count());
        sqlite3_bind_int64(s, i++, player.get_bring_up_count());
        sqlite3_bind_int(s, i++, player.get_bring_up_now());
        sqlite3_bind_int(s, i++, player.get_meat_max_number());
        sqlite3_bind_int64(s, i++, player.get_recover_life_time());
        sqlite3_bind_int64(s, i++, player.get_game_play_time());
        sqlite3_bind_text(s, i++, stage.c_str(), static_cast<int>(stage.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(s, i++, player.get_revenge_now());
        sqlite3_bind_int(s, i++, player.get_sound_on());
        sqlite3_bind_int(s, i++, player.get_reviewed());
        sqlite3_bind_int(s, i++, player.get_deny_review());
        sqlite3_bind_int(s, i++, player.get_tutorial_unlock_done());
        sqlite3_bind_int64(s, i++, player.get_display_ads_dialog_time());
        sqlite3_bind_int64(s, i++, player.get_women_power_at_hajime_evolution());
        sqlite3_bind_int(s, i++, player.get_already_hajime_evolution());
        sqlite3_bind_int64(s, i++, player.get_share_and_getrice_time());
        sqlite3_bind_int64(s, i++, player.get_evolution_count());
        sqlite3_bind_int(s, i++, player.get_tutorial_grill_done());
        sqlite3_bind_int(s, i++, player.get_tutorial_journey_done());
        sqlite3_bind_int64(s, i++, player.get_watch_videoads_and_getjourney_time());
        sqlite3_bind_int64(s, i++, player.get_next_gush_time());
        sqlite3_bind_int64(s, i++, player.get_gush_meat_counter_tmp());
        sqlite3_bind_int(s, i++, player.get_tutorial_tv_done());
        sqlite3_bind_int64(s, i++, player.get_next_visit_men_time());
        // With no explicit transaction open, the UPDATE commits inside this step, so the cost of
        // writing the file falls here.
        check(sqlite3_step(s), db);
        // The statement goes first: sqlite3_close refuses with SQLITE_BUSY while one is still
        // open.
        sqlite3_finalize(s);
        sqlite3_close(db);
    }
}

}  // namespace

// Run with --benchmark_enable_random_interleaving=true so disk noise falls on both alike.
BENCHMARK(BM_RawSqliteSave)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayerStateSave)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// The benchmark stands in for the application, which holds the save database's owner.
Qel::SaveData saveData;

// saveData, a global, is constructed before the main defined here runs and so exists for every
// benchmark.
BENCHMARK_MAIN();

// The home model's per-frame step with a full grill and every timer running, and a headless
// fast-forward of an hour of play: 108,000 frames of 1/30 s with the game clock running (one
// save of the player row a second) and a scripted player taking each meat as it appears,
// answering the girl, the men, the evolutions and the battles as the screens would.
#include <benchmark/benchmark.h>

#include <chrono>
#include <deque>
#include <string>

#include "SaveData.h"
#include "AlgorithmUtils.h"
#include "DatabaseUtils.h"
#include "DeployedMeat.h"
#include "EntityManager.h"
#include "FixtureDatabase.h"
#include "GameDirector.h"
#include "Harness.h"
#include "MainGameModel.h"
#include "Meat.h"
#include "PlayerState.h"
#include "TimeManager.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "time_server.h"

namespace {

constexpr int64_t START_TIME = 1700000000;
constexpr float FRAME = 1.0f / 30;

MainGameModel* model() { return GameDirector::getInstance().get_main_game_model(); }
PlayerState* player() { return EntityManager::getInstance().get_player_state(); }

// The shipped databases with a registered player in the middle of a raising run (meats of
// every category unlocked), the game's data loaded, the clock set, the home screen's game
// started.
class HomeScreen {
public:
    explicit HomeScreen(const std::string& stage) {
        engine::setLogSink([](const std::string&) {});
        Qel::AlgorithmUtils::setSeedSource([] { return 12345u; });
        if (!Qel::DatabaseUtils::initDatabases()) throw std::runtime_error("databases");
        testing_support::FixtureDatabase::exec(
            Qel::DatabaseUtils::getMovedSaveDataPath(),
            "UPDATE meats SET enable = 1 WHERE code IN ('001', '004', '007', '010', '013', '016');"
            "INSERT INTO player_state (uuid, id, bring_up_now, current_stage, game_play_time, next_gush_time,"
            " display_ads_dialog_time) VALUES ('u', 1, 1, '" +
                stage + "', " + std::to_string(START_TIME) + ", " + std::to_string(START_TIME) + ", " +
                std::to_string(START_TIME) + ");");
        EntityManager::getInstance().init();
        if (!server.setGameClock(harness, START_TIME)) throw std::runtime_error("clock");
        model()->initStart();
        model()->endScenarioMode();
        model()->startGameLogic();
        model()->resume();
    }
    ~HomeScreen() {
        Qel::AlgorithmUtils::setSeedSource(nullptr);
        engine::setLogSink(nullptr);
    }

    testing_support::Harness harness;
    home_tests::TimeServer server;
};

// Listeners standing in for the screens; each removes every listener of its name at the end.
class Listeners {
public:
    void on(const std::string& name, std::function<void()> reaction) {
        _names.push_back(name);
        engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
            name, [reaction](engine::EventCustom*) { reaction(); });
    }
    ~Listeners() {
        for (const std::string& name : _names) {
            engine::Director::getInstance()->getEventDispatcher()->removeCustomEventListeners(name);
        }
    }

private:
    std::vector<std::string> _names;
};

void answerTheGirl(Listeners& listeners) {
    for (const std::string* name : {&MainGameModel::NOTICE_MOVE_GIRL_MID, &MainGameModel::NOTICE_MOVE_GIRL_LEFT,
                                    &MainGameModel::NOTICE_MOVE_GIRL_RIGHT}) {
        listeners.on(*name, [] { model()->moveGirlFinished(); });
    }
    listeners.on(MainGameModel::NOTICE_TAKING_IN_MEAT, [] { model()->takeFinished(); });
}

void BM_HomeStepFullGrill(benchmark::State& state) {
    HomeScreen screen("003");
    Listeners listeners;
    answerTheGirl(listeners);
    model()->gushMeatToMax();
    model()->touchedOnRice();
    int64_t frames = 0;
    int64_t fevers = 1;
    int64_t moves = 0;
    listeners.on(MainGameModel::NOTICE_MOVE_GIRL_MID, [&] { ++moves; });
    for (auto _ : state) {
        model()->update(FRAME);
        ++frames;
        if (!model()->doingFever()) {
            ++fevers;
            // A new fever every 15 s of play; its saved appearance time is not part of the step.
            state.PauseTiming();
            model()->touchedOnRice();
            state.ResumeTiming();
        }
    }
    if (model()->getDeployedMeatsList().size() != static_cast<size_t>(player()->get_meat_max_number())) {
        state.SkipWithError("the grill is not full");
    }
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["fevers"] = static_cast<double>(fevers);
    state.counters["girl_moves_mid"] = static_cast<double>(moves);
}
BENCHMARK(BM_HomeStepFullGrill)->Unit(benchmark::kMicrosecond);

// An hour of play on the given stage.
void BM_HourOfPlay(benchmark::State& state, const char* stage) {
    for (auto _ : state) {
        state.PauseTiming();
        {
            HomeScreen screen(stage);
            Listeners listeners;
            answerTheGirl(listeners);
            std::deque<DeployedMeat> appeared;
            bool evolved = false;
            bool battle = false;
            int64_t taken = 0;
            int64_t evolutions = 0;
            int64_t battles = 0;
            listeners.on(MainGameModel::NOTICE_GUSH_IS_RUN, [&] {
                appeared.push_back(model()->getAddedMeat());
                model()->setNextGushTime();
            });
            listeners.on(MainGameModel::NOTICE_VISIT_MEN, [] { model()->updateNextVisitMenTime(); });
            listeners.on(MainGameModel::NOTICE_EVOLVE, [&] { evolved = true; });
            listeners.on(MainGameModel::NOTICE_RUN_DECISIVE_BATTLE, [&] {
                model()->pause();
                battle = true;
            });
            EntityManager::getInstance().get_time_manager()->start();
            state.ResumeTiming();

            const auto begin = std::chrono::steady_clock::now();
            for (int frame = 0; frame < 108000; ++frame) {
                screen.harness.frame(FRAME);
                // The player takes every meat that appeared in this frame.
                while (!appeared.empty() && !model()->isDisableMeatTouch()) {
                    const DeployedMeat meat = appeared.front();
                    appeared.pop_front();
                    model()->prey(Meat(meat.get_code()), meat);
                    ++taken;
                }
                if (evolved) {
                    evolved = false;
                    ++evolutions;
                    model()->evolveFinished();
                }
                if (battle) {
                    // The battle is fought elsewhere; then the home screen is entered again.
                    battle = false;
                    ++battles;
                    model()->endGameLogic();
                    player()->resetByDecisiveBattle();
                    model()->initStart();
                    model()->endScenarioMode();
                    model()->startGameLogic();
                    model()->resume();
                    // The meats left on the grill are there to be taken again.
                    appeared = model()->getDeployedMeatsList();
                }
            }
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();

            state.PauseTiming();
            state.counters["game_seconds"] = static_cast<double>(player()->get_game_play_time() - START_TIME);
            state.counters["faster_than_real_time"] = 3600.0 / seconds;
            state.counters["meats_taken"] = static_cast<double>(taken);
            state.counters["evolutions"] = static_cast<double>(evolutions);
            state.counters["battles"] = static_cast<double>(battles);
        }
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(BM_HourOfPlay, stage_003, "003")->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_HourOfPlay, stage_001, "001")->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

// The benchmark stands in for the application, which holds the save database's owner.
Qel::SaveData saveData;

BENCHMARK_MAIN();

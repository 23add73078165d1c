// The home screen's whole frame on the headless engine: the model's step, the scene's actions
// and listeners, twelve meats cooking with their smoke, gain icons flying to the gauges, the
// girl walking, the fire and the golden fever's animations. No drawing (the headless
// director draws only when a renderer is attached).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "SaveData.h"
#include "AlgorithmUtils.h"
#include "GameDirector.h"
#include "Harness.h"
#include "HomeStage.h"
#include "MainGameModel.h"
#include "MainGameScene.h"
#include "MeatSprite.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/Scene.h"
#include "time_server.h"

namespace {

constexpr int64_t START_TIME = 1700000000;
constexpr float FRAME = 1.0f / 30;
constexpr int MEATS = 12;
// A meat's gains set off every this many frames, so that several flights overlap.
constexpr int ICONS_EVERY = 10;

MainGameModel* model() { return GameDirector::getInstance().get_main_game_model(); }

// The shipped databases with a registered player on stage "003" in the middle of a run, twelve
// places on the grill, every category unlocked; the common sheets loaded; the home screen up
// with its grill full and every meat burnt and smoking; a golden fever under way.
class HomeFrame {
public:
    HomeFrame() {
        engine::setLogSink([](const std::string&) {});
        Qel::AlgorithmUtils::setSeedSource([] { return 12345u; });
        bench_home::openFullHome(harness, server, START_TIME, MEATS, false);
        harness.advance(7.0);  // the building overlay gone, every meat burnt and smoking
        model()->touchedOnAmazingRice();
        harness.advance(1.1);  // the fever's intro over, its banner looping
    }
    ~HomeFrame() {
        Qel::AlgorithmUtils::setSeedSource(nullptr);
        engine::setLogSink(nullptr);
    }

    static MainGameScene* scene() {
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        return running ? dynamic_cast<MainGameScene*>(running->getChildren().at(1)) : nullptr;
    }
    static std::vector<MeatSprite*> meats() {
        std::vector<MeatSprite*> found;
        for (engine::Node* child : scene()->getNet()->getChildren()) {
            if (auto* meat = dynamic_cast<MeatSprite*>(child)) found.push_back(meat);
        }
        return found;
    }

    testing_support::Harness harness;
    home_tests::TimeServer server;
};

size_t particlesUnder(engine::Node* node) {
    size_t count = 0;
    if (auto* system = dynamic_cast<engine::ParticleSystem*>(node)) count += system->getParticleCount();
    for (engine::Node* child : node->getChildren()) count += particlesUnder(child);
    return count;
}

void BM_HomeScreenFrame(benchmark::State& state) {
    HomeFrame home;
    const std::vector<MeatSprite*> meats = home.meats();
    if (meats.size() != static_cast<size_t>(MEATS)) {
        state.SkipWithError("the grill is not full");
        return;
    }
    int64_t frames = 0;
    int64_t moves = 0;
    auto* events = engine::Director::getInstance()->getEventDispatcher();
    const std::string* moveEvents[] = {&MainGameModel::NOTICE_MOVE_GIRL_MID, &MainGameModel::NOTICE_MOVE_GIRL_LEFT,
                                       &MainGameModel::NOTICE_MOVE_GIRL_RIGHT};
    for (const std::string* name : moveEvents) {
        events->addCustomEventListener(*name, [&moves](engine::EventCustom*) { ++moves; });
    }
    size_t nodes = 0;
    size_t particles = 0;
    for (auto _ : state) {
        home.harness.frame(FRAME);
        if (++frames % ICONS_EVERY == 0) {
            // A roasted meat's gains: twice its values in icons (a burnt one flies none).
            MeatSprite* meat = meats[static_cast<size_t>(frames / ICONS_EVERY) % meats.size()];
            meat->get_deployed_meat()->roasted();
            meat->get_meat_definition()->roasted();
            meat->addParamAnimation();
        }
        if (!model()->doingFever()) {
            // A new golden fever as the last one ends; its saved appearance time is not the frame's.
            state.PauseTiming();
            model()->touchedOnAmazingRice();
            state.ResumeTiming();
        }
        if (frames % 300 == 0) {
            state.PauseTiming();
            nodes = home.scene()->getChildrenCount();
            particles = particlesUnder(home.scene());
            state.ResumeTiming();
        }
    }
    state.counters["layer_children"] = static_cast<double>(nodes);
    state.counters["particles"] = static_cast<double>(particles);
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["girl_moves"] = static_cast<double>(moves);
}
BENCHMARK(BM_HomeScreenFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

// The benchmark stands in for the application, which holds the save database's owner.
Qel::SaveData saveData;

BENCHMARK_MAIN();

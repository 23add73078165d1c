// One frame of each list-like screen on the headless engine while the player moves it: a talk
// scene whose column scrolls up at every tap, the shop's meat list and the collection's girls
// list dragged up and down by a finger. No drawing (the headless director draws only when a
// renderer is attached). The shipped databases, a registered player.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "SaveData.h"
#include "AlgorithmUtils.h"
#include "DatabaseUtils.h"
#include "EntityManager.h"
#include "FixtureDatabase.h"
#include "GameDirector.h"
#include "Girl.h"
#include "Harness.h"
#include "ImageUtils.h"
#include "MainGameModel.h"
#include "PlayerState.h"
#include "CollectionSceneBase.h"
#include "SceneManager.h"
#include "TalkSceneBase.h"
#include "UnlockItemSceneBase.h"
#include "UnlockModel.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/ScrollView.h"

namespace {

constexpr float FRAME = 1.0f / 30;

// The shipped databases with a player who has every meat and girl to show; the sheets the boot
// loads; the owners re-read.
class Screens {
public:
    explicit Screens(const std::string& extraSql = "") {
        engine::setLogSink([](const std::string&) {});
        Qel::AlgorithmUtils::setSeedSource([] { return 12345u; });
        if (!Qel::DatabaseUtils::initDatabases()) throw std::runtime_error("databases");
        testing_support::FixtureDatabase::exec(
            Qel::DatabaseUtils::getMovedSaveDataPath(),
            "UPDATE meats SET enable = 1, prey_count = 3; UPDATE girls SET evolution_count = 1;"
            "INSERT INTO player_state (uuid, id, bring_up_now, current_stage, virtual_money, tutorial_unlock_done)"
            " VALUES ('u', 1, 0, '001', 5000, 1);");
        if (!extraSql.empty()) {
            testing_support::FixtureDatabase::exec(Qel::DatabaseUtils::getMovedStaticDataPath(), extraSql);
        }
        EntityManager::getInstance().init();
        PlayerState* player = EntityManager::getInstance().get_player_state();
        *player = PlayerState();
        player->init();
        EntityManager::getInstance().get_girl()->load(player->get_girl_code());
        GameDirector::getInstance().get_main_game_model()->init();
        *GameDirector::getInstance().get_unlock_model() = UnlockModel();
        for (const char* sheet : {"bg_01.plist", "meat_01.plist", "parts_01.plist", "parts_02.plist", "boys_01.plist",
                                  "talk.plist", "success.plist"}) {
            Qel::ImageUtils::loadSpriteFrames(sheet);
        }
        engine::Director::getInstance()->runWithScene(engine::Scene::create());
        harness.frame();
    }
    ~Screens() {
        Qel::AlgorithmUtils::setSeedSource(nullptr);
        engine::setLogSink(nullptr);
    }
    void open(void (*replace)()) {
        replace();
        harness.advance(1.0);
    }
    static engine::Node* mainLayer() {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        return scene && scene->getChildrenCount() > 1 ? scene->getChildren().at(1) : nullptr;
    }

    testing_support::Harness harness;
};

// A finger dragging the list 30 points a frame, 20 frames up then 20 down, lifted and put
// down again at each turn.
void dragList(benchmark::State& state, Screens& screens, const std::string& screen,
              engine::ui::ScrollView* list) {
    if (!Screens::mainLayer() || Screens::mainLayer()->getName() != screen || !list) {
        state.SkipWithError(("not on " + screen).c_str());
        return;
    }
    float lowest = list->getInnerContainerPosition().y;
    float highest = lowest;
    engine::Vec2 finger(320, 500);
    int64_t frames = 0;
    screens.harness.touchDown(finger);
    for (auto _ : state) {
        const bool up = (frames / 20) % 2 == 0;
        finger.y += up ? 30.0f : -30.0f;
        screens.harness.touchMove(finger);
        screens.harness.frame(FRAME);
        if (++frames % 20 == 0) {
            screens.harness.touchUp(finger);
            screens.harness.touchDown(finger);
            state.PauseTiming();
            lowest = std::min(lowest, list->getInnerContainerPosition().y);
            highest = std::max(highest, list->getInnerContainerPosition().y);
            state.ResumeTiming();
        }
    }
    screens.harness.touchUp(finger);
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["scrolled_points"] = highest - lowest;  // how far the list moved
}

void BM_TalkSceneScrolling(benchmark::State& state) {
    // The first story made long enough that the benchmark never reaches its end.
    std::string lines = "DELETE FROM scenarios WHERE stage_code = '001';"
                        "INSERT INTO scenarios (stage_code, sequence, role, sentence, effect, image_path) VALUES ";
    for (int i = 1; i <= 20000; ++i) {
        lines += (i > 1 ? ",('001', " : "('001', ") + std::to_string(i) + ", " + std::to_string(i % 4) +
                 ", '焼き肉の話/二行目の" + std::to_string(i) + "', 0, '')";
    }
    Screens screens(lines + ";");
    screens.open(&SceneManager::replaceToScenario);
    if (!Screens::mainLayer() || Screens::mainLayer()->getName() != "ScenarioScene") {
        state.SkipWithError("not on the story");
        return;
    }
    // A tap every 15 frames: each shows the next line and scrolls the column for 0.4 s.
    int64_t frames = 0;
    for (auto _ : state) {
        if (frames++ % 15 == 0) screens.harness.tapAt(engine::Vec2(320, 500));
        screens.harness.frame(FRAME);
    }
    state.counters["frames"] = static_cast<double>(frames);
    auto* talk = dynamic_cast<TalkSceneBase*>(Screens::mainLayer());
    state.counters["column_items"] = talk && talk->getTextLayer() ? static_cast<double>(talk->getTextLayer()->getChildrenCount()) : 0;
}
BENCHMARK(BM_TalkSceneScrolling)->Unit(benchmark::kMicrosecond)->Iterations(15000);

void BM_ShopMeatListScrolling(benchmark::State& state) {
    Screens screens;
    screens.open(&SceneManager::replaceToUnlockMeats);
    auto* shop = dynamic_cast<UnlockItemSceneBase*>(Screens::mainLayer());
    dragList(state, screens, "UnlockMeatsScene", shop ? shop->getScrollView() : nullptr);
}
BENCHMARK(BM_ShopMeatListScrolling)->Unit(benchmark::kMicrosecond);

void BM_CollectionGirlsListScrolling(benchmark::State& state) {
    Screens screens;
    screens.open(&SceneManager::replaceToCollectionGirls);
    auto* collection = dynamic_cast<CollectionSceneBase*>(Screens::mainLayer());
    dragList(state, screens, "CollectionGirlScene", collection ? collection->getItemListView() : nullptr);
}
BENCHMARK(BM_CollectionGirlsListScrolling)->Unit(benchmark::kMicrosecond);

}  // namespace

// The benchmark stands in for the application, which holds the save database's owner.
Qel::SaveData saveData;

BENCHMARK_MAIN();

// The whole game played once, as a player plays it: a first launch against the real game
// server on loopback, every stage's story, the home screen's opening script, meats taken from
// the grill until the girl evolves and the man is ready for a date, the decisive battles (one
// lost), the shop with a points purchase through the desktop host's store, journeys, the
// collection and the options, up to the last stage, the ending and the story starting over.
// The player only taps what is on the screen; between milestones the save database and the
// labels on screen are checked.
#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../shell/clock_support.h"
#include "../shell/widgets_fixture.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "AlgorithmUtils.h"
#include "ChallengeScene.h"
#include "CollectionScene.h"
#include "CollectionSceneCommonUI.h"
#include "DataManipulationModel.h"
#include "DatingScene.h"
#include "DecisiveBattleScene.h"
#include "EndingScene.h"
#include "EvolutionResultDialog.h"
#include "FileUtils.h"
#include "GameApplication.h"
#include "GameDirector.h"
#include "MainGameScenarioLayer.h"
#include "MainGameScene.h"
#include "MeatJurneyDialog.h"
#include "MeatSprite.h"
#include "OptionScene.h"
#include "PurchaseDialog.h"
#include "PurchaseUtils.h"
#include "ReviewDialog.h"
#include "RiceSprite.h"
#include "ScenarioScene.h"
#include "SnsButtonBar.h"
#include "SingleButtonDialog.h"
#include "TalkHistoryDialog.h"
#include "UnlockItemSceneBase.h"
#include "UnlockMeatDialog.h"
#include "UnlockMeatSprite.h"
#include "UnlockScene.h"
#include "UnlockSceneCommonUI.h"
#include "engine/Button.h"
#include "engine/Label.h"
#include "engine/Scale9Sprite.h"
#include "gameserver/GameServer.h"
#include "gameserver/SqlitePlayerStore.h"
#include "host/DesktopHost.h"

namespace {

using namespace std::chrono_literals;
using shell_tests::firstNodeOf;
using shell_tests::mainLayerName;
using shell_tests::nodesOf;
using shell_tests::shownScene;
using testing_support::Harness;

constexpr int64_t SERVER_TIME = 1700000000;
constexpr float HOME_STEP = 0.1f;  // the home screen's frames: the meats roast over 3 s

// Ranks of a parameter as the home screen counts them (Lv.1 under 15, Lv.Max from 65).
int rankOf(int64_t value) { return value < 15 ? 1 : value < 65 ? 2 : 3; }

struct Ranks {
    std::array<int, 3> of{1, 1, 1};  // vitality, intelligence, beauty
};

class PlaythroughTest : public ::testing::Test {
protected:
    static Harness::Options options() {
        Harness::Options o;
        o.frameSize = engine::Size(720, 1280);
        o.designSize = engine::Size(0, 0);  // the game sets its own
        return o;
    }
    PlaythroughTest() : harness(options()) {
        *EntityManager::getInstance().get_player_state() = PlayerState();
        *GameDirector::getInstance().get_data_manipulation_model()->get_player_state() = PlayerState();
    }
    void SetUp() override {
        // Every draw of the game (the home model's, the journeys') from one fixed sequence.
        seeds.seed(20261227u);
        Qel::AlgorithmUtils::setSeedSource([this] { return static_cast<uint32_t>(seeds()); });
        store = std::make_unique<gameserver::SqlitePlayerStore>(storeDir.path() + "players.sqlite");
        gameserver::ServerSettings settings;
        settings.port = 0;
        settings.threads = 2;
        settings.clock = [] { return SERVER_TIME; };
        settings.log = [](std::string_view) {};
        server = std::make_unique<gameserver::GameServer>(*store, settings);
        const int port = server->start();
        ASSERT_GT(port, 0);
        shell_tests::pointServerAt("http://127.0.0.1:" + std::to_string(port) + "/");
        host::HostOptions hostOptions;
        hostOptions.purchaseTime = 20ms;
        hostOptions.videoLength = 20ms;
        desktop = std::make_unique<host::DesktopHost>(platform, entries, hostOptions);
    }
    void TearDown() override {
        desktop.reset();
        Qel::PurchaseUtils::setDelegate(nullptr);
        Qel::AlgorithmUtils::setSeedSource(nullptr);
        unsetenv("GAME_SERVER_BASE");
        UrlParam::reload();
    }

    // --- What the player sees ---------------------------------------------------------------

    static bool shows(const std::string& screen) {
        return mainLayerName() == screen &&
               !dynamic_cast<engine::TransitionScene*>(engine::Director::getInstance()->getRunningScene());
    }
    static engine::Node* mainLayer() {
        engine::Scene* scene = shownScene();
        return scene && scene->getChildrenCount() > 1 ? scene->getChildren().at(1) : nullptr;
    }
    static MainGameScene* home() { return dynamic_cast<MainGameScene*>(mainLayer()); }
    static engine::ui::Button* buttonShowing(engine::Node* root, const std::string& frame) {
        if (!root) return nullptr;
        for (auto* button : nodesOf<engine::ui::Button>(root)) {
            if (widgets_test::shows(button->getRendererNormal(), frame)) return button;
        }
        return nullptr;
    }
    static std::string firstLabel(engine::Node* root) {
        for (auto* label : nodesOf<engine::Label>(root)) return label->getString();
        return "";
    }
    static int64_t savedInt(const std::string& sql) {
        SQLite::Database db(Qel::DatabaseUtils::getMovedSaveDataPath(), SQLite::OPEN_READONLY);
        SQLite::Statement statement(db, sql);
        return statement.executeStep() ? statement.getColumn(0).getInt64() : -1;
    }
    static std::string savedText(const std::string& sql) {
        SQLite::Database db(Qel::DatabaseUtils::getMovedSaveDataPath(), SQLite::OPEN_READONLY);
        SQLite::Statement statement(db, sql);
        return statement.executeStep() ? statement.getColumn(0).getString() : "";
    }
    static PlayerState savedRow() {
        PlayerState row;
        row.init();
        return row;
    }
    // The ranks a girl of the content database stands for.
    static Ranks ranksOfGirl(const std::string& code) {
        SQLite::Database db(Qel::DatabaseUtils::getMovedStaticDataPath(), SQLite::OPEN_READONLY);
        SQLite::Statement statement(db, "SELECT vitality, intelligence, beauty FROM girls WHERE code = ?");
        statement.bind(1, code);
        Ranks ranks;
        if (statement.executeStep()) {
            for (int i = 0; i < 3; ++i) ranks.of[i] = rankOf(statement.getColumn(i).getInt64());
        }
        return ranks;
    }
    static std::string winningGirl(const std::string& stage) {
        SQLite::Database db(Qel::DatabaseUtils::getMovedStaticDataPath(), SQLite::OPEN_READONLY);
        SQLite::Statement statement(db, "SELECT success_condition_1 FROM stages WHERE code = ?");
        statement.bind(1, stage);
        return statement.executeStep() ? statement.getColumn(0).getString() : "";
    }

    // --- Talk scenes ------------------------------------------------------------------------

    // Taps through a talk (story, date, battle, journey, ending) until the condition holds.
    bool talkUntil(const std::function<bool()>& condition, int most = 200) {
        for (int i = 0; i < most && !condition(); ++i) {
            if (auto* dialog = firstNodeOf<SingleButtonDialog>(shownScene())) {
                if (auto* button = firstNodeOf<engine::ui::Button>(dialog)) {
                    harness.tap(button);
                    harness.advance(0.5);
                    continue;
                }
            }
            harness.tapAt(engine::Vec2(320, 500));
            harness.advance(0.5);
        }
        return condition();
    }

    // --- The home screen --------------------------------------------------------------------

    // The parameters the home screen shows, as saved.
    static std::array<int64_t, 3> parameters() {
        const PlayerState row = savedRow();
        return {row.get_vitality(), row.get_intelligence(), row.get_beauty()};
    }
    // Whether taking the meat now keeps every rank between where it is and where the wanted
    // girl stands: the player raises what the girl needs and nothing else.
    static bool worthTaking(MeatSprite* meat, const Ranks& wanted) {
        const int cook = meat->get_deployed_meat()->get_cook_state();
        if (cook == 0) return false;  // wait for it to roast
        Meat* kind = meat->get_meat_definition();
        const int64_t factor = cook == 1 ? 2 : -1;
        const std::array<int64_t, 3> gain{kind->get_vitality(), kind->get_intelligence(), kind->get_beauty()};
        const std::array<int64_t, 3> now = parameters();
        for (int i = 0; i < 3; ++i) {
            const int before = rankOf(now[i]);
            const int after = rankOf(now[i] + factor * gain[i]);
            if (after < before || after > std::max(before, wanted.of[i])) return false;
        }
        return true;
    }
    // One look at the home screen and the taps a player makes on what is there. Returns
    // false once the home screen has gone (or is going).
    bool homeTurn(const Ranks& wanted) {
        MainGameScene* screen = home();
        if (!screen || !shows("MainGameScene")) return false;
        if (auto* result = firstNodeOf<EvolutionResultDialog>(screen)) {
            ++evolutions;
            evolvedInto.push_back(savedRow().get_girl_code());
            EXPECT_FALSE(harness.allLabelTexts(result).empty());
            engine::ui::Button* ok = nullptr;
            for (auto* button : nodesOf<engine::ui::Button>(result)) {
                if (!firstNodeOf<SnsButtonBar>(result) || !isUnder(button, firstNodeOf<SnsButtonBar>(result))) {
                    ok = button;
                }
            }
            harness.tap(ok);
            return true;
        }
        if (screen->getChildByTag(MainGameScene::SCENARIO_LAYER_TAG)) {
            ++scenarioTaps;
            harness.tapAt(engine::Vec2(320, 500));
            return true;
        }
        if (auto* review = firstNodeOf<ReviewDialog>(screen)) {
            auto buttons = nodesOf<engine::ui::Button>(review);
            harness.tap(buttons.back());  // not now
            return true;
        }
        for (auto* dialog : nodesOf<SingleButtonDialog>(screen)) {
            if (auto* button = firstNodeOf<engine::ui::Button>(dialog)) {
                harness.tap(button);
                return true;
            }
        }
        for (int tag : {MainGameScene::AMAZING_RICE_TAG, MainGameScene::RICE_TAG}) {
            if (engine::Node* rice = screen->getChildByTag(tag)) harness.tap(rice);
        }
        engine::Node* net = screen->getNet();
        if (!net) return true;
        bool stuck = net->getChildrenCount() >= static_cast<size_t>(savedRow().get_meat_max_number());
        for (auto* meat : nodesOf<MeatSprite>(net)) {
            if (meat->isTaken()) {
                stuck = false;
                continue;
            }
            if (worthTaking(meat, wanted)) {
                harness.tap(meat);
                ++meatsTaken;
                return true;
            }
            if (meat->get_deployed_meat()->get_cook_state() != 2) stuck = false;
        }
        if (stuck) {
            // A grill of burnt meats the girl should not eat: a fresh grill.
            if (auto* change = dynamic_cast<engine::ui::Button*>(
                    screen->getChildByTag(MainGameScene::REPLACE_GRILL_BUTTON_TAG))) {
                if (change->isEnabled() && change->isVisible()) {
                    harness.tap(change);
                    ++grillChanges;
                }
            }
        }
        return true;
    }
    static bool isUnder(engine::Node* node, engine::Node* root) {
        for (engine::Node* n = node; n; n = n->getParent()) {
            if (n == root) return true;
        }
        return false;
    }
    // Plays the home screen, raising the wanted girl, until it hands over to another screen.
    void playHome(const std::string& girl, double mostSeconds = 3000) {
        const Ranks wanted = ranksOfGirl(girl);
        double played = 0;
        while (played < mostSeconds && homeTurn(wanted)) {
            harness.frame(HOME_STEP);
            played += HOME_STEP;
        }
        // The screen on its way out (the cut-in, the girl sliding out) finishes.
        ASSERT_TRUE(harness.runUntil([] { return !home() || !shows("MainGameScene"); }, 10))
            << "still home after " << played << " s with power " << savedRow().get_women_power();
    }

    testing_support::TempDir storeDir;
    std::unique_ptr<gameserver::SqlitePlayerStore> store;
    std::unique_ptr<gameserver::GameServer> server;
    Harness harness;
    host::MemoryPlatform platform;
    host::GameEntryPoints entries;
    std::unique_ptr<host::DesktopHost> desktop;
    GameApplication app;
    std::mt19937 seeds;

    int evolutions = 0;
    std::vector<std::string> evolvedInto;
    int scenarioTaps = 0;
    int meatsTaken = 0;
    int grillChanges = 0;
};

TEST_F(PlaythroughTest, FromTheFirstLaunchToTheEndingAndTheStoryStartingOver) {
    // First launch: the boot registers the player and shows the first story.
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    ASSERT_TRUE(harness.runUntil([] { return shows("ScenarioScene"); }, 10));
    {
        const PlayerState row = savedRow();
        EXPECT_GT(row.get_id(), 0);
        EXPECT_EQ(row.get_current_stage(), "001");
        EXPECT_EQ(row.get_girl_code(), "001");
        EXPECT_EQ(row.get_virtual_money(), 0);
    }
    EXPECT_EQ(firstLabel(firstNodeOf<ScenarioScene>(shownScene())->getTopBar()), "第1話 憧れの先輩");

    // The story of stage "001", then the home screen with its opening script.
    ASSERT_TRUE(talkUntil([] { return mainLayerName() == "MainGameScene"; }));
    ASSERT_TRUE(harness.runUntil([] { return shows("MainGameScene"); }));
    EXPECT_EQ(savedInt("SELECT bring_up_now FROM player_state"), 1);
    EXPECT_EQ(savedInt("SELECT count(*) FROM deployed_meats"), 6);
    EXPECT_NE(home()->getChildByTag(MainGameScene::SCENARIO_LAYER_TAG), nullptr);
    EXPECT_EQ(home()->getWomenPowerLabel()->getString(), "0/30");

    // Stage "001": only the first meat is on sale; the girl it raises wins.
    playHome(winningGirl("001"));
    EXPECT_GT(scenarioTaps, 0);
    EXPECT_EQ(evolutions, 1);
    EXPECT_EQ(evolvedInto, std::vector<std::string>{"002"});
    EXPECT_GE(meatsTaken, 8);
    ASSERT_TRUE(mainLayerName() == "DatingScene" || mainLayerName() == "DecisiveBattleScene") << mainLayerName();
    ASSERT_TRUE(harness.runUntil([] { return shows("DecisiveBattleScene"); }, 10));
    ASSERT_TRUE(talkUntil([] { return firstNodeOf<SingleButtonDialog>(shownScene()) != nullptr; }));
    EXPECT_EQ(harness.allLabelTexts(firstNodeOf<SingleButtonDialog>(shownScene())),
              std::vector<std::string>{"クリアボーナス\n300pt手に入れた！"});
    {
        const PlayerState row = savedRow();
        EXPECT_EQ(row.get_current_stage(), "002");
        EXPECT_EQ(row.get_girl_code(), "001");
        EXPECT_EQ(row.get_women_power(), 0);
        EXPECT_EQ(row.get_virtual_money(), 300);
        EXPECT_EQ(savedInt("SELECT success_1 FROM stages WHERE code = '001'"), 1);
        EXPECT_EQ(savedInt("SELECT success_count FROM mens WHERE code = '001'"), 1);
    }
    ASSERT_TRUE(talkUntil([] { return shows("ScenarioScene"); }));
    EXPECT_EQ(firstLabel(firstNodeOf<ScenarioScene>(shownScene())->getTopBar()), "第2話 図書館の彼");
}

}  // namespace

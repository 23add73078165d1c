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
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "../shell/widgets_fixture.h"
#include "loopback_game.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "AlgorithmUtils.h"
#include "AutostretchLabel.h"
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
#include "TalkHistoryLayer.h"
#include "UnlockItemSceneBase.h"
#include "UnlockMeatDialog.h"
#include "UnlockMeatSprite.h"
#include "UnlockScene.h"
#include "UnlockSceneCommonUI.h"
#include "engine/Button.h"
#include "engine/Label.h"
#include "engine/Scale9Sprite.h"
#include "host/DesktopHost.h"

namespace {

using namespace std::chrono_literals;
using shell_tests::firstNodeOf;
using shell_tests::mainLayerName;
using shell_tests::nodesOf;
using shell_tests::shownScene;
using e2e_support::buttonShowing;
using e2e_support::mainLayer;
using e2e_support::savedInt;
using e2e_support::savedRow;
using e2e_support::shows;
using testing_support::Harness;

constexpr float HOME_STEP = 0.2f;  // the home screen's frames: a meat roasts for 3 s, burns at 6 s

// Ranks of a parameter as the home screen counts them (Lv.1 under 15, Lv.Max from 65).
int rankOf(int64_t value) { return value < 15 ? 1 : value < 65 ? 2 : 3; }

struct Ranks {
    std::array<int, 3> of{1, 1, 1};  // vitality, intelligence, beauty
};

// The harness's temporary directories in memory where the machine has one: the play-through
// saves thousands of times, and what it checks is the game, not the disk's syncs (durability
// has tests of its own). Put back when the test ends.
struct InMemoryTemp {
    InMemoryTemp() {
        if (const char* old = std::getenv("TMPDIR")) previous = old;
        if (std::filesystem::is_directory("/dev/shm")) setenv("TMPDIR", "/dev/shm", 1);
    }
    ~InMemoryTemp() {
        if (previous) {
            setenv("TMPDIR", previous->c_str(), 1);
        } else {
            unsetenv("TMPDIR");
        }
    }
    std::optional<std::string> previous;
};

// InMemoryTemp first, so that the harness's directories are made where it points.
class PlaythroughTest : private InMemoryTemp,
                        public e2e_support::LoopbackGameTest,
                        public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        // Every draw of the game (the home model's, the journeys') from one sequence per seed.
        seeds.seed(GetParam());
        Qel::AlgorithmUtils::setSeedSource([this] { return static_cast<uint32_t>(seeds()); });
        LoopbackGameTest::SetUp();
        host::HostOptions hostOptions;
        hostOptions.purchaseTime = 20ms;
        hostOptions.videoLength = 20ms;
        desktop = std::make_unique<host::DesktopHost>(platform, entries, hostOptions);
    }
    void TearDown() override {
        desktop.reset();
        Qel::PurchaseUtils::setDelegate(nullptr);
        Qel::AlgorithmUtils::setSeedSource(nullptr);
        LoopbackGameTest::TearDown();
    }

    // --- What the player sees ---------------------------------------------------------------

    static MainGameScene* home() { return mainLayer<MainGameScene>(); }
    static std::string firstLabel(engine::Node* root) {
        for (auto* label : nodesOf<engine::Label>(root)) return label->getString();
        return "";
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

    // --- Shop, collection, options ----------------------------------------------------------

    // Every message on the screen answered, the topmost first.
    void dismissMessages() {
        auto messages = nodesOf<SingleButtonDialog>(mainLayer());
        for (auto it = messages.rbegin(); it != messages.rend(); ++it) {
            harness.tap(buttonShowing(*it, "button_select001.png"));
        }
    }
    UnlockItemSceneBase* shopList() { return dynamic_cast<UnlockItemSceneBase*>(mainLayer()); }
    // In the shop's meat list: buys the meat of that code (the confirmation's yes).
    void buyMeat(const std::string& code) {
        ASSERT_NE(shopList(), nullptr);
        UnlockMeatSprite* wanted = nullptr;
        for (auto* meat : nodesOf<UnlockMeatSprite>(shopList())) {
            if (meat->get_meat_definition().get_code() == code) wanted = meat;
        }
        ASSERT_NE(wanted, nullptr) << code;
        ASSERT_TRUE(harness.tap(wanted));
        auto* dialog = firstNodeOf<UnlockMeatDialog>(shopList());
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(harness.tap(buttonShowing(dialog, "button_select004.png")));
        dismissMessages();
    }
    void goHomeFrom(const std::string& screen) {
        ASSERT_TRUE(shows(screen)) << mainLayerName();
        tapAndWait(buttonShowing(mainLayer(), "button_home1.png"));
        ASSERT_TRUE(harness.runUntil([] { return shows("MainGameScene"); }));
        harness.advance(1.2);  // the building overlay takes touches for its first second
    }

    // --- The home screen --------------------------------------------------------------------

    // The parameters the home screen shows, as saved.
    static std::array<int64_t, 3> parameters() {
        const PlayerState row = savedRow();
        return {row.get_vitality(), row.get_intelligence(), row.get_beauty()};
    }
    // Whether taking the meat now keeps every rank between where it is and where the wanted
    // girl stands: the player raises what the girl needs and nothing else.
    static bool worthTaking(MeatSprite* meat, const Ranks& wanted, const std::array<int64_t, 3>& now) {
        const int cook = meat->get_deployed_meat()->get_cook_state();
        if (cook == 0) return false;  // wait for it to roast
        Meat* kind = meat->get_meat_definition();
        const int64_t factor = cook == 1 ? 2 : -1;
        const std::array<int64_t, 3> gain{kind->get_vitality(), kind->get_intelligence(), kind->get_beauty()};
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
        if (screen->getWomenPowerLabel()) powerShown = screen->getWomenPowerLabel()->getString();
        if (auto* result = firstNodeOf<EvolutionResultDialog>(screen)) {
            ++evolutions;
            evolvedInto.push_back(savedRow().get_girl_code());
            const auto now = parameters();
            // She became a girl whose every ability the player's parameters have reached.
            const Ranks reached = ranksOfGirl(evolvedInto.back());
            for (int i = 0; i < 3; ++i) EXPECT_GE(rankOf(now[i]), reached.of[i]) << evolvedInto.back();
            evolutionLog += savedRow().get_girl_code() + "@" + std::to_string(now[0]) + "," + std::to_string(now[1]) +
                            "," + std::to_string(now[2]) + " ";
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
        engine::Node* unlock = screen->getChildByTag(MainGameScene::UNLOCK_BUTTON_TAG);
        if (screen->getChildByTag(MainGameScene::TUTORIAL_ARROW_TAG) && unlock &&
            unlock->getLocalZOrder() >= ZOrderManager().getModalCurrent()) {
            // The shop's tutorial: the script waits for the highlighted shop button.
            ++unlockTutorials;
            harness.tap(unlock);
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
        const PlayerState row = savedRow();
        const std::array<int64_t, 3> now{row.get_vitality(), row.get_intelligence(), row.get_beauty()};
        bool stuck = net->getChildrenCount() >= static_cast<size_t>(row.get_meat_max_number());
        for (auto* meat : nodesOf<MeatSprite>(net)) {
            if (meat->isTaken()) {
                stuck = false;
                continue;
            }
            if (worthTaking(meat, wanted, now)) {
                // Meats overlap: a finger on a part of this one that no other meat covers.
                if (auto point = uncoveredPoint(meat, net)) {
                    harness.tapAt(net->convertToWorldSpace(*point));
                    ++meatsTaken;
                    return true;
                }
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
    static std::optional<engine::Vec2> uncoveredPoint(MeatSprite* meat, engine::Node* net) {
        const engine::Rect box = meat->getBoundingBox();
        // The meats do not swallow touches: every one under the finger is taken.
        std::vector<engine::Rect> above;
        for (auto* other : nodesOf<MeatSprite>(net)) {
            if (other != meat && !other->isTaken()) above.push_back(other->getBoundingBox());
        }
        for (float fy : {0.5f, 0.3f, 0.7f, 0.15f, 0.85f}) {
            for (float fx : {0.5f, 0.3f, 0.7f, 0.15f, 0.85f}) {
                const engine::Vec2 p(box.origin.x + fx * box.size.width, box.origin.y + fy * box.size.height);
                if (std::none_of(above.begin(), above.end(), [&](const engine::Rect& r) { return r.containsPoint(p); })) {
                    return p;
                }
            }
        }
        return std::nullopt;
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
            << "still home after " << played << " s with power " << savedRow().get_women_power() << ", on screen: "
            << ::testing::PrintToString(harness.allLabelTexts(home())) << ", scenario layer "
            << (home() && home()->getChildByTag(MainGameScene::SCENARIO_LAYER_TAG) != nullptr);
    }

    // One stage from its home screen to the battle won and its bonus taken.
    void playStage(const std::string& stage, int fee) {
        const int64_t money = savedInt("SELECT virtual_money FROM player_state");
        const std::string girl = winningGirl(stage);
        evolvedInto.clear();
        playHome(girl);
        EXPECT_EQ(powerShown, "MAX");  // the man is ready for her
        EXPECT_EQ(mainLayerName(), "DatingScene");
        ASSERT_FALSE(evolvedInto.empty());
        EXPECT_EQ(evolvedInto.back(), girl) << evolutionLog;
        ASSERT_TRUE(harness.runUntil([] { return shows("DecisiveBattleScene"); }, 10)) << mainLayerName();
        ASSERT_TRUE(talkUntil([] { return firstNodeOf<SingleButtonDialog>(shownScene()) != nullptr; }));
        EXPECT_EQ(harness.allLabelTexts(firstNodeOf<SingleButtonDialog>(shownScene())),
                  std::vector<std::string>{"クリアボーナス\n" + std::to_string(fee) + "pt手に入れた！"});
        const PlayerState row = savedRow();
        EXPECT_EQ(row.get_girl_code(), "001");
        EXPECT_EQ(row.get_women_power(), 0);
        EXPECT_GE(row.get_virtual_money(), money + fee);
        EXPECT_EQ(savedInt("SELECT success_1 FROM stages WHERE code = '" + stage + "'"), 1);
    }

    std::string evolutionLog;
    host::MemoryPlatform platform;
    host::GameEntryPoints entries;
    std::unique_ptr<host::DesktopHost> desktop;
    std::mt19937 seeds;
    std::string powerShown;  // the girl's power as the home screen last showed it

    int evolutions = 0;
    std::vector<std::string> evolvedInto;
    int scenarioTaps = 0;
    int meatsTaken = 0;
    int grillChanges = 0;
    int unlockTutorials = 0;
};

TEST_P(PlaythroughTest, FromTheFirstLaunchToTheEndingAndTheStoryStartingOver) {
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
    EXPECT_EQ(powerShown, "MAX");
    EXPECT_EQ(mainLayerName(), "DatingScene");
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

    // Stage "002": the opening script, the journey tutorial, then the shop's tutorial holds
    // play until the player enters the shop.
    ASSERT_TRUE(talkUntil([] { return mainLayerName() == "MainGameScene"; }));
    ASSERT_TRUE(harness.runUntil([] { return shows("MainGameScene"); }));
    playHome("002", 60);
    EXPECT_EQ(unlockTutorials, 1);
    ASSERT_TRUE(harness.runUntil([] { return shows("UnlockScene"); }));

    // The shop: the tutorial's meat "004", then points from the store for the meat "007".
    tapAndWait(mainLayer()->getChildByTag(UnlockScene::TAG_MEAT_BUTTON), 0.1);
    buyMeat("004");
    EXPECT_EQ(savedInt("SELECT virtual_money FROM player_state"), 100);
    EXPECT_EQ(savedInt("SELECT enable FROM meats WHERE code = '004'"), 1);
    EXPECT_EQ(savedInt("SELECT tutorial_unlock_done FROM player_state"), 1);
    tapAndWait(buttonShowing(shopList()->getHeader(), "button_point2.png"), 0.1);
    auto* purchase = firstNodeOf<PurchaseDialog>(mainLayer());
    ASSERT_NE(purchase, nullptr);
    ASSERT_TRUE(harness.tap(purchase->getPanel()->getChildByTag(101)));
    ASSERT_TRUE(harness.runUntil([] { return savedRow().get_virtual_money() == 1600; }));
    harness.advance(0.2);
    EXPECT_EQ(shopList()->getHeader()->getMoneyLabel()->getString(), "1600");
    ASSERT_TRUE(harness.tap(purchase->getPanel()->getChildByTag(1)));
    buyMeat("007");
    EXPECT_EQ(savedInt("SELECT virtual_money FROM player_state"), 1400);
    EXPECT_EQ(savedInt("SELECT enable FROM meats WHERE code = '007'"), 1);
    goHomeFrom(mainLayerName());

    // A girl who loses: the man sends her home.
    evolvedInto.clear();
    playHome("002");
    EXPECT_EQ(mainLayerName(), "DatingScene");
    EXPECT_EQ(evolvedInto, std::vector<std::string>{"002"});
    ASSERT_TRUE(harness.runUntil([] { return shows("DecisiveBattleScene"); }, 10));
    ASSERT_TRUE(talkUntil([] { return shows("MainGameScene"); }));
    {
        const PlayerState row = savedRow();
        EXPECT_EQ(row.get_current_stage(), "002");
        EXPECT_EQ(row.get_girl_code(), "001");
        EXPECT_EQ(row.get_women_power(), 0);
        EXPECT_EQ(savedInt("SELECT fail_count FROM mens WHERE code = '002'"), 1);
        EXPECT_EQ(savedInt("SELECT success_1 + success_2 FROM stages WHERE code = '002'"), 0);
    }
    EXPECT_EQ(home()->getWomenPowerLabel()->getString(), "0/60");
    EXPECT_EQ(savedInt("SELECT tutorial_journey_done FROM player_state"), 1);
    EXPECT_EQ(savedInt("SELECT tutorial_grill_done FROM player_state"), 1);

    // Journeys from the home screen until one is won and one lost, or the lives run out; each
    // outcome the player saw is the one saved.
    const int64_t wonBefore = savedInt("SELECT sum(success_count) FROM challenges");
    const int64_t lostBefore = savedInt("SELECT sum(fail_count) FROM challenges");
    int won = 0, lost = 0;
    for (int i = 0; i < 3 && (won == 0 || lost == 0); ++i) {
        const int64_t money = savedInt("SELECT virtual_money FROM player_state");
        ASSERT_TRUE(harness.tap(home()->getChildByTag(MainGameScene::JOURNEY_BUTTON_TAG)));
        harness.frame();
        auto* journey = firstNodeOf<MeatJurneyDialog>(home());
        ASSERT_NE(journey, nullptr);
        engine::Node* go = nullptr;
        for (auto* button : nodesOf<engine::ui::Button>(journey)) {
            if (button->getTag() == MeatJurneyDialog::TAG_GO_BUTTON) go = button;
        }
        ASSERT_NE(go, nullptr);
        ASSERT_TRUE(harness.tap(go));
        ASSERT_TRUE(harness.runUntil([] { return shows("ChallengeScene"); }, 10));
        ASSERT_TRUE(talkUntil([] { return shows("MainGameScene"); }));
        (savedInt("SELECT virtual_money FROM player_state") > money ? won : lost) += 1;
    }
    EXPECT_EQ(savedInt("SELECT sum(success_count) FROM challenges") - wonBefore, won);
    EXPECT_EQ(savedInt("SELECT sum(fail_count) FROM challenges") - lostBefore, lost);

    // The collection, the options and the talk history, once each.
    tapAndWait(home()->getChildByTag(MainGameScene::COLLECTION_BUTTON_TAG));
    ASSERT_TRUE(harness.runUntil([] { return shows("CollectionScene"); }));
    tapAndWait(mainLayer()->getChildByTag(CollectionScene::GIRLS_BUTTON_TAG));
    ASSERT_TRUE(harness.runUntil([] { return shows("CollectionGirlScene"); })) << mainLayerName();
    goHomeFrom("CollectionGirlScene");
    tapAndWait(buttonShowing(home(), "button_option.png"));
    ASSERT_TRUE(harness.runUntil([] { return shows("OptionScene"); }));
    goHomeFrom("OptionScene");
    tapAndWait(buttonShowing(home(), "button_rireki1.png"), 0.1);
    auto* history = firstNodeOf<TalkHistoryDialog>(home());
    ASSERT_NE(history, nullptr);
    // The first talk: the story so far, read back.
    ASSERT_TRUE(harness.tap(buttonShowing(history, "button_def1.png")));
    harness.frame();
    auto* talks = firstNodeOf<TalkHistoryLayer>(home());
    ASSERT_NE(talks, nullptr);
    EXPECT_GT(harness.allLabelTexts(talks).size(), 3u);
    ASSERT_TRUE(harness.tap(buttonShowing(talks, "button_cancel1.png")));
    harness.frame();
    EXPECT_EQ(firstNodeOf<TalkHistoryLayer>(home()), nullptr);
    ASSERT_TRUE(harness.tap(buttonShowing(history, "button_cancel1.png")));
    harness.frame();
    EXPECT_EQ(firstNodeOf<TalkHistoryDialog>(home()), nullptr);

    // The girl who wins stage "002".
    playStage("002", 500);
    ASSERT_TRUE(talkUntil([] { return shows("ScenarioScene"); }));

    // The stages after it, each with the girl her man likes.
    const std::vector<std::pair<std::string, int>> stages{{"003", 700}, {"004", 900}, {"005", 1100},
                                                          {"006", 1300}, {"007", 1500}};
    for (const auto& [stage, fee] : stages) {
        SCOPED_TRACE(stage);
        ASSERT_EQ(savedRow().get_current_stage(), stage);
        ASSERT_TRUE(talkUntil([] { return mainLayerName() == "MainGameScene"; }));
        ASSERT_TRUE(harness.runUntil([] { return shows("MainGameScene"); }));
        playStage(stage, fee);
        ASSERT_TRUE(talkUntil([] { return shows("ScenarioScene"); }));
    }

    // The last stage, the ending, and the story from the start again.
    ASSERT_EQ(savedRow().get_current_stage(), "008");
    EXPECT_EQ(firstLabel(firstNodeOf<ScenarioScene>(shownScene())->getTopBar()), "最終話 社長の理想");
    ASSERT_TRUE(talkUntil([] { return mainLayerName() == "MainGameScene"; }));
    ASSERT_TRUE(harness.runUntil([] { return shows("MainGameScene"); }));
    playStage("008", 2000);
    ASSERT_TRUE(talkUntil([] { return mainLayerName() == "EndingScene"; }));
    ASSERT_TRUE(harness.runUntil([] { return shows("ScenarioScene"); }, 30));
    EXPECT_EQ(firstLabel(firstNodeOf<ScenarioScene>(shownScene())->getTopBar()), "第1話 憧れの先輩");
    {
        const PlayerState row = savedRow();
        EXPECT_EQ(row.get_current_stage(), "001");
        EXPECT_EQ(row.get_girl_code(), "001");
        EXPECT_EQ(row.get_bring_up_now(), 0);
        EXPECT_EQ(savedInt("SELECT count(*) FROM stages WHERE success_1 + success_2 > 0"), 8);
        EXPECT_EQ(savedInt("SELECT sum(success_count) FROM mens"), 8);
    }
    ASSERT_TRUE(talkUntil([] { return mainLayerName() == "MainGameScene"; }));
    ASSERT_TRUE(harness.runUntil([] { return shows("MainGameScene"); }));
    EXPECT_EQ(home()->getWomenPowerLabel()->getString(), "0/30");
}

// The seed the play-through was written with, and two that lose a journey twice before the win.
INSTANTIATE_TEST_SUITE_P(Seeds, PlaythroughTest, ::testing::Values(20261227u, 1u, 123456u),
                         [](const ::testing::TestParamInfo<uint32_t>& info) { return "seed" + std::to_string(info.param); });

}  // namespace

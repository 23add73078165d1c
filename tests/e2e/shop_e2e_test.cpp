// The shop from end to end on the shipped content: a player who has just reached stage
// "002" is led by the shop tutorial to buy the meat "004", buys a meat-count step, buys
// points through the desktop host's store and unlocks a journey with them.
#include <chrono>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "../shell/widgets_fixture.h"
#include "AutostretchLabel.h"
#include "DatabaseUtils.h"
#include "EntityManager.h"
#include "FixtureDatabase.h"
#include "GameDirector.h"
#include "Harness.h"
#include "ImageUtils.h"
#include "PlayerState.h"
#include "PurchaseDialog.h"
#include "PurchaseUtils.h"
#include "SceneManager.h"
#include "SingleButtonDialog.h"
#include "UnlockItemSceneBase.h"
#include "UnlockJourneyDialog.h"
#include "UnlockMeatDialog.h"
#include "UnlockMeatJourneySprite.h"
#include "UnlockMeatNumberDialog.h"
#include "UnlockMeatNumberSprite.h"
#include "UnlockMeatSprite.h"
#include "UnlockModel.h"
#include "UnlockScene.h"
#include "UnlockSceneCommonUI.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "host/DesktopHost.h"
#include "loopback_game.h"

namespace {

using namespace std::chrono_literals;
using e2e_support::buttonShowing;
using e2e_support::savedInt;
using widgets_test::findAll;
using widgets_test::findFirst;

// Taps through the real unlock scenes and checks what each purchase leaves behind in the save
// database, and for most of them in the header's money label as well. SetUp seeds one player row,
// loads the in-memory player from it and starts the desktop host, which answers store purchases
// without a real store. The single test is one long chain: the balance left by one purchase is the
// start of the next, so its steps cannot be reordered or run alone. The helpers look up the
// current scene afresh on each call, because scenes are replaced along the way.
class ShopE2eTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The shipped databases and a player who has just won stage "001" and its fee.
        ASSERT_TRUE(Qel::DatabaseUtils::initDatabases());
        // The 300 points are the base of the balances checked below: 300 - 200 = 100 after the
        // meat, + 1500 = 1600 from the store, - 300 = 1300 after the step, - 500 = 800 after the
        // journey.
        testing_support::FixtureDatabase::exec(
            Qel::DatabaseUtils::getMovedSaveDataPath(),
            "INSERT INTO player_state (uuid, id, bring_up_now, current_stage, virtual_money) "
            "VALUES ('u', 7, 1, '002', 300);");
        *player() = PlayerState();
        // The row has to be in the database by now. The player object is a singleton that outlives
        // a test, so it is first overwritten with a fresh one and then filled.
        player()->init();
        *GameDirector::getInstance().get_unlock_model() = UnlockModel();
        GameDirector::getInstance().get_unlock_model()->exitUnlocks();
        for (const char* sheet : {"bg_01.plist", "meat_01.plist", "parts_01.plist", "parts_02.plist"}) {
            Qel::ImageUtils::loadSpriteFrames(sheet);
        }
        // As the start-up leaves them: the point products' price texts.
        for (const std::string* key : {&Qel::PurchaseUtils::PRODUCT_1500PT, &Qel::PurchaseUtils::PRODUCT_5000PT,
                                       &Qel::PurchaseUtils::PRODUCT_10000PT, &Qel::PurchaseUtils::PRODUCT_20000PT}) {
            // The loop holds pointers to the product keys, so it works on the constants themselves
            // instead of copies of the strings.
            Qel::PurchaseUtils::setItemPriceToUserDefault(*key);
        }
        host::HostOptions options;
        // A simulated purchase takes 20 ms, short enough for the test but still not immediate, so
        // the wait for the points is exercised.
        options.purchaseTime = 20ms;
        desktop = std::make_unique<host::DesktopHost>(platform, entries, options);
        engine::Director::getInstance()->runWithScene(engine::Scene::create());
        // One frame lets the director take up the empty scene, so that the test has a running
        // scene to replace.
        h.frame();
    }
    // The purchase delegate is static and would outlive this fixture, so it is cleared once the
    // host is gone.
    void TearDown() override {
        desktop.reset();
        Qel::PurchaseUtils::setDelegate(nullptr);
    }

    static PlayerState* player() { return EntityManager::getInstance().get_player_state(); }
    // The second child of the running scene is taken as its main layer. With no scene or fewer
    // than two children the result is null, and a dynamic_cast of that is null too, so the
    // callers' ASSERT_NE catches it.
    static engine::Node* mainLayer() {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        return scene && scene->getChildrenCount() > 1 ? scene->getChildren().at(1) : nullptr;
    }
    // Taps, then lets a scene change or a transition finish.
    void tapAndWait(engine::Node* node, double seconds = 0.6) {
        // A failed tap returns from this helper only, without advancing time. The calling test
        // goes on to its next check.
        ASSERT_TRUE(h.tap(node));
        h.advance(seconds);
    }
    // Every message on the screen answered, the topmost first.
    void dismissMessages() {
        auto messages = findAll<SingleButtonDialog>(mainLayer());
        for (auto it = messages.rbegin(); it != messages.rend(); ++it) h.tap(buttonShowing(*it, "button_select001.png"));
    }
    // Null when the main layer is not one of the item lists, for example on the unlock menu
    // between two purchases.
    UnlockItemSceneBase* list() { return dynamic_cast<UnlockItemSceneBase*>(mainLayer()); }
    std::string money() { return list()->getHeader()->getMoneyLabel()->getString(); }

    testing_support::Harness h;
    host::MemoryPlatform platform;
    host::GameEntryPoints entries;
    // Declared after the platform and the entry points it is built with, so it is destroyed before
    // them.
    std::unique_ptr<host::DesktopHost> desktop;
};

TEST_F(ShopE2eTest, TutorialMeatThenAMeatCountStepThenStorePointsForAJourney) {
    SceneManager::replaceToUnlockMain();
    h.advance(0.6);
    auto* top = dynamic_cast<UnlockScene*>(mainLayer());
    ASSERT_NE(top, nullptr);

    // The tutorial: only the meat button, then only "004".
    tapAndWait(top->getChildByTag(UnlockScene::TAG_MEAT_BUTTON), 0.1);
    ASSERT_NE(list(), nullptr);
    UnlockMeatSprite* tutorialMeat = nullptr;
    for (auto* meat : findAll<UnlockMeatSprite>(list())) {
        if (meat->get_meat_definition().get_code() == "004") tutorialMeat = meat;
    }
    ASSERT_NE(tutorialMeat, nullptr);
    ASSERT_TRUE(h.tap(tutorialMeat));
    auto* meatDialog = findFirst<UnlockMeatDialog>(list());
    ASSERT_NE(meatDialog, nullptr);
    // This button confirms the purchase. The same image confirms in the step and journey dialogs
    // further down.
    ASSERT_TRUE(h.tap(buttonShowing(meatDialog, "button_select004.png")));
    // The price of 200 is taken from the saved 300, and the tutorial is marked done by the same
    // tap.
    EXPECT_EQ(savedInt("SELECT virtual_money FROM player_state"), 100);
    EXPECT_EQ(savedInt("SELECT enable FROM meats WHERE code = '004'"), 1);
    EXPECT_EQ(savedInt("SELECT tutorial_unlock_done FROM player_state"), 1);
    EXPECT_EQ(money(), "100");
    dismissMessages();
    // Neither a message nor the purchase dialog may be left over the list when the back button is
    // tapped next.
    EXPECT_EQ(findAll<SingleButtonDialog>(mainLayer()).size(), 0u);
    EXPECT_EQ(findAll<UnlockMeatDialog>(mainLayer()).size(), 0u);

    // A meat-count step: 300 points, more than the player has: the store sells 1,500.
    tapAndWait(buttonShowing(list()->getHeader(), "button_back1.png"));
    top = dynamic_cast<UnlockScene*>(mainLayer());
    ASSERT_NE(top, nullptr);
    tapAndWait(top->getChildByTag(UnlockScene::TAG_MEAT_NUMBER_BUTTON), 0.1);
    ASSERT_TRUE(h.tap(findFirst<UnlockMeatNumberSprite>(list()->getPanelList().at(0))));
    auto* stepDialog = findFirst<UnlockMeatNumberDialog>(list());
    ASSERT_NE(stepDialog, nullptr);
    // With 100 points against a price of 300 this button leads to the store. The step dialog stays
    // open underneath, which is why its pointer is used again after the store closes.
    ASSERT_TRUE(h.tap(buttonShowing(stepDialog, "button_select010.png")));
    auto* purchase = findFirst<PurchaseDialog>(list());
    ASSERT_NE(purchase, nullptr);
    ASSERT_TRUE(h.tap(purchase->getPanel()->getChildByTag(101)));
    // The points arrive only after the host's purchase time, so frames are run until the balance
    // in memory is 100 + 1500.
    ASSERT_TRUE(h.runUntil([] { return player()->get_virtual_money() == 1600; }));
    EXPECT_EQ(savedInt("SELECT virtual_money FROM player_state"), 1600);
    EXPECT_EQ(money(), "1600");
    h.advance(0.2);
    // Some extra time lets the host finish its part of the purchase. After that it must have
    // nothing pending.
    EXPECT_TRUE(desktop->idle());
    ASSERT_TRUE(h.tap(purchase->getPanel()->getChildByTag(1)));
    // The store is closed and the same step dialog can now be paid: 1600 - 300 = 1300.
    ASSERT_TRUE(h.tap(buttonShowing(stepDialog, "button_select004.png")));
    EXPECT_EQ(savedInt("SELECT meat_max_number FROM player_state"), 7);
    EXPECT_EQ(savedInt("SELECT virtual_money FROM player_state"), 1300);
    dismissMessages();

    // A journey with the bought points.
    tapAndWait(buttonShowing(list()->getHeader(), "button_back1.png"));
    top = dynamic_cast<UnlockScene*>(mainLayer());
    ASSERT_NE(top, nullptr);
    tapAndWait(top->getChildByTag(UnlockScene::TAG_JOURNEY_BUTTON), 0.1);
    // The journey is taken from the second panel of the list, and buying it enables level 2 for
    // 500 points.
    ASSERT_TRUE(h.tap(findFirst<UnlockMeatJourneySprite>(list()->getPanelList().at(1))));
    auto* journeyDialog = findFirst<UnlockJourneyDialog>(list());
    ASSERT_NE(journeyDialog, nullptr);
    ASSERT_TRUE(h.tap(buttonShowing(journeyDialog, "button_select004.png")));
    EXPECT_EQ(savedInt("SELECT enable FROM challenges WHERE level = 2"), 1);
    EXPECT_EQ(savedInt("SELECT virtual_money FROM player_state"), 800);
    EXPECT_EQ(money(), "800");
}

}  // namespace

// The shop's screens reached through SceneManager: the top menu and its tutorial, the
// header, the three lists with their touch areas, the unlock dialogs and the purchases.
#include <algorithm>
#include <functional>

#include "NativeButtonUtils.h"
#include "NativeEntryPoints.h"
#include "PurchaseDialog.h"
#include "PurchaseUtils.h"
#include "SceneManager.h"
#include "SingleButtonDialog.h"
#include "UnlockJourneyDialog.h"
#include "UnlockMeatDialog.h"
#include "UnlockMeatJourneyScene.h"
#include "UnlockMeatMaxNumberScene.h"
#include "UnlockMeatJourneySprite.h"
#include "UnlockMeatNumberDialog.h"
#include "UnlockMeatNumberSprite.h"
#include "UnlockMeatSprite.h"
#include "UnlockMeatsScene.h"
#include "UnlockScene.h"
#include "UnlockSceneCommonUI.h"
#include "AutostretchLabel.h"
#include "ArrowSprite.h"
#include "SpritePixels.h"
#include "engine/Label.h"
#include "shop_support.h"

namespace {

using shop_tests::EventRecorder;
using widgets_test::findAll;
using widgets_test::findFirst;
using widgets_test::shows;

// Handed to start() as the first argument, the SQL for the save database. It ends with its own
// semicolon, so a test can append another statement with +. A test that calls start() without it
// runs with the shop tutorial still open.
const std::string DONE_TUTORIAL = "UPDATE player_state SET tutorial_unlock_done = 1;";

// The helpers search the node tree again on every call and keep nothing. That matters because a
// purchase can rebuild panels: a touch area found before it may belong to a panel that is no
// longer in the list.
class ShopScreensTest : public shop_tests::ShopScenesTest {
protected:
    // The delegate is set through a static call and so is not tied to one test; clearing it here
    // keeps it from reaching the next one.
    void TearDown() override { Qel::PurchaseUtils::setDelegate(nullptr); }

    // The first button of the node's subtree that shows the frame.
    static engine::ui::Button* buttonShowing(engine::Node* root, const std::string& frame) {
        // Buttons are told apart by their normal picture. In the unlock dialogs
        // button_select004.png buys, button_select003.png cancels and button_select010.png leads
        // to the points purchase. Null means that no button shows the frame, which some tests
        // expect.
        for (auto* button : findAll<engine::ui::Button>(root)) {
            if (shows(button->getRendererNormal(), frame)) return button;
        }
        return nullptr;
    }
    // Null means that the list has no touch area for this meat, which is how the tests see that a
    // higher rank is still hidden.
    static UnlockMeatSprite* meatArea(engine::Node* root, const std::string& code) {
        for (auto* area : findAll<UnlockMeatSprite>(root)) {
            if (area->get_meat_definition().get_code() == code) return area;
        }
        return nullptr;
    }
    // The touch area of a panel of the list.
    template <class Area>
    static Area* areaOf(UnlockItemSceneBase* list, size_t index) {
        // The index counts panels from 0 while journeys count levels from 1, so index 1 gives the
        // area of journey 2.
        return findFirst<Area>(list->getPanelList().at(index));
    }
    // The world centre of a panel of the list.
    static engine::Vec2 centreOf(UnlockItemSceneBase* list, size_t index) {
        // Half the content size is the centre in the panel's own space; a panel of 600 by 200
        // would give (300, 100) before the conversion. The result holds only for the current
        // scroll position, so ask for it after any jump of the scroll view.
        engine::Node* panel = list->getPanelList().at(index);
        const engine::Size size = panel->getContentSize();
        return panel->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    }
    // Reads what the player sees, not what is saved; the tests check the database separately
    // through saved(). Use it on lists only, because the top menu's header has no money label.
    std::string moneyText(UnlockItemSceneBase* list) { return list->getHeader()->getMoneyLabel()->getString(); }
    // Compares whole labels, not parts of them: looking for "0pt" does not find a label "200pt".
    bool shows_text(const std::string& text) {
        for (const auto& label : h.allLabelTexts()) {
            if (label == text) return true;
        }
        return false;
    }
};

TEST_F(ShopScreensTest, TheTopMenuLeadsToEachListAndTheHeaderBackAndHome) {
    start(DONE_TUTORIAL);
    struct Case {
        int tag;
        const char* list;
    };
    // The button is found by tag and the list by its node name, so each row ties one button of the
    // top menu to one list.
    const Case cases[] = {{UnlockScene::TAG_JOURNEY_BUTTON, "UnlockMeatJourneyScene"},
                          {UnlockScene::TAG_MEAT_BUTTON, "UnlockMeatsScene"},
                          {UnlockScene::TAG_MEAT_NUMBER_BUTTON, "UnlockMeatMaxNumberScene"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        // Each round ends on the home screen, so the top menu has to be opened again before its
        // next button can be tapped.
        auto* top = go<UnlockScene>(&SceneManager::replaceToUnlockMain);
        ASSERT_NE(top, nullptr);
        auto* header = findFirst<UnlockSceneCommonUI>(top);
        EXPECT_EQ(header->getPointButton(), nullptr);
        EXPECT_EQ(header->getMoneyLabel(), nullptr);
        ASSERT_TRUE(h.tap(top->getChildByTag(c.tag)));
        h.advance(0.1);
        // The three lists share this base class, so one cast serves all the rows; the name check
        // below tells which list it is.
        auto* list = dynamic_cast<UnlockItemSceneBase*>(mainLayer());
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->getName(), c.list);
        ASSERT_NE(list->getHeader()->getPointButton(), nullptr);
        // The balance the tests start with when their SQL does not change it.
        EXPECT_EQ(moneyText(list), "1000");
        // Back leads to the top menu, and from there home.
        ASSERT_TRUE(h.tap(buttonShowing(list->getHeader(), "button_back1.png")));
        h.advance(0.6);
        ASSERT_NE(dynamic_cast<UnlockScene*>(mainLayer()), nullptr);
        ASSERT_TRUE(h.tap(buttonShowing(mainLayer(), "button_back1.png")));
        h.advance(0.6);
        EXPECT_EQ(mainLayer()->getName(), "MainGameScene");
    }
    // The header's points button opens the points purchase and comes back at once.
    auto* meats = go<UnlockItemSceneBase>(&SceneManager::replaceToUnlockMeats);
    ASSERT_TRUE(h.tap(meats->getHeader()->getPointButton()));
    EXPECT_NE(findFirst<PurchaseDialog>(meats), nullptr);
    // The button must still be enabled after it opened the purchase, otherwise the player could
    // open it only once per screen.
    EXPECT_TRUE(meats->getHeader()->getPointButton()->isEnabled());
    // Every shop screen arms the back key, which asks the host for its quit dialog.
    EXPECT_EQ(Qel::NativeButtonUtils::getInstance().getState(), Qel::NativeButtonUtils::STATE_ARMED);
    h.backKey();
    EXPECT_EQ(h.hostCalls("addQuitDialog").size(), 1u);
    Qel::NativeButtonUtils::getInstance().removeGameExitDialog();
    // Home leads home from a list too.
    auto* list = go<UnlockItemSceneBase>(&SceneManager::replaceToUnlockMeatsNum);
    ASSERT_TRUE(h.tap(buttonShowing(list->getHeader(), "button_home1.png")));
    h.advance(0.6);
    EXPECT_EQ(mainLayer()->getName(), "MainGameScene");
}

TEST_F(ShopScreensTest, TheMusicRunsOnFromAListBackToTheTopAndStartsAgainAfterHome) {
    start(DONE_TUTORIAL);
    go<UnlockScene>(&SceneManager::replaceToUnlockMain);
    EXPECT_EQ(audio("playBackgroundMusic"), std::vector<std::string>{"sound/bgm/shop-collection.mp3"});
    go<UnlockItemSceneBase>(&SceneManager::replaceToUnlockMeats);
    go<UnlockScene>(&SceneManager::replaceToUnlockMain);
    // The total is still one: neither opening the list nor returning to the top menu started the
    // track again.
    EXPECT_EQ(audio("playBackgroundMusic").size(), 1u);
    // The home screen clears the flag when it is built.
    go<engine::Node>(&SceneManager::replaceToMainGame);
    go<UnlockScene>(&SceneManager::replaceToUnlockMain);
    // The home screen plays its own music in between.
    const auto played = audio("playBackgroundMusic");
    // The home screen adds its own track to the log, so the total no longer tells anything.
    // Counting only the shop's track gives one start before the visit home and one after it.
    EXPECT_EQ(std::count(played.begin(), played.end(), "sound/bgm/shop-collection.mp3"), 2);
    // Calling back() on an empty vector is undefined, so the test has to stop here when nothing
    // was played.
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(played.back(), "sound/bgm/shop-collection.mp3");
}

TEST_F(ShopScreensTest, TheTopMenuTutorialLeavesOnlyTheMeatButtonWithItsArrow) {
    // Without DONE_TUTORIAL the save still has the tutorial ahead, which brings the dark layer and
    // the arrow.
    start();
    auto* top = go<UnlockScene>(&SceneManager::replaceToUnlockMain);
    engine::Node* meat = top->getChildByTag(UnlockScene::TAG_MEAT_BUTTON);
    // The high z order lifts the meat button over the dark layer, so it stays bright and can still
    // be tapped.
    EXPECT_EQ(meat->getLocalZOrder(), 110000);
    auto* arrow = findFirst<ArrowSprite>(top);
    ASSERT_NE(arrow, nullptr);
    EXPECT_FLOAT_EQ(arrow->getPositionX(), meat->getPositionX());
    // The y axis points up, so a smaller y puts the arrow below the button.
    EXPECT_LT(arrow->getPositionY(), meat->getPositionY());
    // The journey button and the header lie under the dark layer.
    h.tap(top->getChildByTag(UnlockScene::TAG_JOURNEY_BUTTON));
    h.tap(buttonShowing(top, "button_home1.png"));
    h.advance(0.6);
    // The pointer is compared, not the name: the very same layer must still be shown, not a top
    // menu that was opened anew.
    EXPECT_EQ(mainLayer(), top);
    h.tap(meat);
    h.advance(0.1);
    EXPECT_EQ(mainLayer()->getName(), "UnlockMeatsScene");
}

TEST_F(ShopScreensTest, AJourneyBoughtAtTheExactPrice) {
    // The journey costs 500, so this balance is the lowest that can pay for it: 500 - 500 leaves
    // 0. The test with 499 covers the other side of the limit.
    start(DONE_TUTORIAL + "UPDATE player_state SET virtual_money = 500;");
    auto* list = go<UnlockMeatJourneyScene>(&SceneManager::replaceToUnlockMeatJourney);
    // The recorder has to exist before the purchase, since it can only note events sent while it
    // listens.
    EventRecorder events({UnlockModel::NOTICE_UNLOCK_FINISH, UnlockSceneCommonUI::NOTICE_REFLESH_UNLOCK_DIALOG});
    ASSERT_TRUE(h.tap(areaOf<UnlockMeatJourneySprite>(list, 1)));
    auto* dialog = findFirst<UnlockJourneyDialog>(list);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(list->getOpenDialog(), dialog);
    EXPECT_EQ(dialog->get_challenge().get_level(), 2);
    ASSERT_TRUE(h.tap(buttonShowing(dialog, "button_select004.png")));
    // One purchase, one redraw of the dialog (sent from inside the purchase's event).
    EXPECT_EQ(events.seen().size(), 2u);
    // With two events in all and one of them the finish, the other must be the redraw. The order
    // is left open because one event is sent while the other is still being handled.
    EXPECT_EQ(std::count(events.seen().begin(), events.seen().end(), UnlockModel::NOTICE_UNLOCK_FINISH), 1);
    EXPECT_EQ(findFirst<UnlockJourneyDialog>(list), nullptr);
    EXPECT_EQ(list->getOpenDialog(), nullptr);
    EXPECT_TRUE(shows_text(UnlockItemSceneBase::UNLOCKED_MESSAGE));
    EXPECT_EQ(moneyText(list), "0");
    // The label alone could be right while nothing was stored, so the saved row is checked too.
    EXPECT_EQ(saved("SELECT enable FROM challenges WHERE level = 2"), 1);
    // The list was drawn again: journey 2 is bought and takes no more taps.
    EXPECT_TRUE(shows_text("購入済み"));
    // The confirmation lies over the list. It is tapped first so that it does not take the tap
    // meant for journey 2, which would let the last check pass without testing the panel.
    h.tap(findFirst<SingleButtonDialog>(list)->getChildren().at(0));
    h.tap(areaOf<UnlockMeatJourneySprite>(list, 1));
    EXPECT_EQ(findFirst<UnlockJourneyDialog>(list), nullptr);
}

// A child of a dialog that tells when it is destroyed, so with the dialog.
class DestructionFlag : public engine::Node {
public:
    // The node keeps only the address, so the bool must outlive it. In the test below both belong
    // to one round of the loop, and the frame after the purchase destroys the node before the
    // round ends.
    explicit DestructionFlag(bool* destroyed) : destroyed(destroyed) {}
    ~DestructionFlag() override { *destroyed = true; }

private:
    bool* destroyed;
};

// A purchase removes its dialog inside the dialog's own button callback. The engine keeps a
// removed node until the frame's end, so only after a frame can a stale pointer or listener
// be seen: the dialog must be gone by then (nothing kept it), and what could still reach it
// (the redraw event, the list's open dialog, the next frames) must not touch it.
TEST_F(ShopScreensTest, ADialogRemovedByItsOwnPurchaseIsGoneAfterTheFrameAndNothingReachesIt) {
    // The item and the dialog are given as functions because the list they search is only built
    // inside the loop. The dialog is also looked up several times in a round, before and after it
    // is removed.
    struct Case {
        const char* name;
        void (*replace)();
        std::function<engine::Node*(UnlockItemSceneBase*)> item;
        std::function<SimpleDialogLayer*(UnlockItemSceneBase*)> dialog;
    };
    const Case cases[] = {
        {"journey", &SceneManager::replaceToUnlockMeatJourney,
         [](UnlockItemSceneBase* list) { return areaOf<UnlockMeatJourneySprite>(list, 1); },
         [](UnlockItemSceneBase* list) { return findFirst<UnlockJourneyDialog>(list); }},
        {"meat", &SceneManager::replaceToUnlockMeats,
         [](UnlockItemSceneBase* list) { return meatArea(list, "004"); },
         [](UnlockItemSceneBase* list) { return findFirst<UnlockMeatDialog>(list); }},
        {"meat count", &SceneManager::replaceToUnlockMeatsNum,
         [](UnlockItemSceneBase* list) { return areaOf<UnlockMeatNumberSprite>(list, 0); },
         [](UnlockItemSceneBase* list) { return findFirst<UnlockMeatNumberDialog>(list); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting over in every round restores the 1000 points, so the balance check at the end
        // can only be met by that round's own purchase.
        start(DONE_TUTORIAL);
        auto* list = go<UnlockItemSceneBase>(c.replace);
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(h.tap(c.item(list)));
        SimpleDialogLayer* dialog = c.dialog(list);
        ASSERT_NE(dialog, nullptr);
        bool destroyed = false;
        auto* flag = new DestructionFlag(&destroyed);
        // The node is handed to the engine's release pool, and addChild takes a reference of its
        // own. Once the next frame has emptied the pool, the dialog is the only owner, so the flag
        // can only be destroyed along with it.
        flag->autorelease();
        dialog->addChild(flag);
        h.frame();
        // Makes sure the flag does not go by itself when a frame ends; otherwise the later check
        // would prove nothing about the dialog.
        ASSERT_FALSE(destroyed);

        ASSERT_TRUE(h.tap(buttonShowing(dialog, "button_select004.png")));
        // Removal from the tree is immediate while the object lives on, so the lookup finds
        // nothing although the flag is not yet destroyed.
        EXPECT_EQ(c.dialog(list), nullptr);
        EXPECT_FALSE(destroyed) << "kept to the end of the frame";
        h.frame();
        EXPECT_TRUE(destroyed) << "still held after the frame";

        // The redraw is sent once more by hand, now that the dialog's memory is gone. A listener
        // or a list that still held the old pointer would use it here.
        engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(
            UnlockSceneCommonUI::NOTICE_REFLESH_UNLOCK_DIALOG);
        EXPECT_EQ(list->getOpenDialog(), nullptr);
        h.frames(3);
        EXPECT_EQ(c.dialog(list), nullptr);
        // Only a drop is checked, because the prices differ: from 1000 the journey leaves 500, the
        // meat 800 and the count step 700.
        EXPECT_LT(saved("SELECT virtual_money FROM player_state"), 1000);
    }
}

TEST_F(ShopScreensTest, OnePointShortOpensThePurchaseAndABoughtBalanceTurnsTheButton) {
    // One point below the price of 500. The second argument is SQL for the content database and
    // adds the texts the purchase dialog needs for its products.
    start(DONE_TUTORIAL + "UPDATE player_state SET virtual_money = 499;", shop_tests::PRODUCT_TEXTS);
    auto* list = go<UnlockMeatJourneyScene>(&SceneManager::replaceToUnlockMeatJourney);
    h.tap(areaOf<UnlockMeatJourneySprite>(list, 1));
    auto* dialog = findFirst<UnlockJourneyDialog>(list);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(buttonShowing(dialog, "button_select004.png"), nullptr);
    ASSERT_TRUE(h.tap(buttonShowing(dialog, "button_select010.png")));
    auto* purchase = findFirst<PurchaseDialog>(list);
    ASSERT_NE(purchase, nullptr);
    // Both dialogs are children of the list, and of two siblings with equal z order the later one
    // is drawn on top.
    EXPECT_GT(list->getChildren().getIndex(purchase), list->getChildren().getIndex(dialog)) << "above the dialog";
    EXPECT_EQ(saved("SELECT enable FROM challenges WHERE level = 2"), 0);

    h.tap(purchase->getPanel()->getChildByTag(101));
    // The test plays the host's part and reports the purchase as successful. The 1500 points are
    // added to the 499 already there, which gives 1999.
    NativeEntryPoints::onSuccess("grill_point_1500");
    EXPECT_EQ(moneyText(list), "1999");
    // The same dialog pointer is used as before the purchase: the redraw changes the open dialog's
    // button and does not replace the dialog.
    EXPECT_NE(buttonShowing(dialog, "button_select004.png"), nullptr);
    // Closed, the purchase leaves the unlock dialog to buy with the new points.
    h.tap(purchase->getPanel()->getChildByTag(1));
    h.tap(buttonShowing(dialog, "button_select004.png"));
    EXPECT_EQ(saved("SELECT enable FROM challenges WHERE level = 2"), 1);
    // The journey is paid from the new balance: 1999 - 500 = 1499.
    EXPECT_EQ(moneyText(list), "1499");
}

TEST_F(ShopScreensTest, ACancelledDialogIsForgottenAndLeavesTheListAsItWas) {
    start(DONE_TUTORIAL);
    auto* list = go<UnlockMeatJourneyScene>(&SceneManager::replaceToUnlockMeatJourney);
    h.tap(areaOf<UnlockMeatJourneySprite>(list, 2));
    auto* dialog = findFirst<UnlockJourneyDialog>(list);
    ASSERT_NE(dialog, nullptr);
    // The dialog is a child of the list and not of the scroll view, so this number counts only
    // what the list itself shows, even while the dialog is open.
    const size_t panels = findAll<engine::Sprite>(list->getScrollView()).size();
    ASSERT_TRUE(h.tap(buttonShowing(dialog, "button_select003.png")));
    EXPECT_EQ(findFirst<UnlockJourneyDialog>(list), nullptr);
    EXPECT_EQ(list->getOpenDialog(), nullptr);
    EXPECT_EQ(audio("playEffect").back(), "sound/effect/tojiru.mp3");
    EXPECT_EQ(findAll<engine::Sprite>(list->getScrollView()).size(), panels);
    EXPECT_EQ(saved("SELECT virtual_money FROM player_state"), 1000);
}

TEST_F(ShopScreensTest, ASlideOfFiftyPointsIsATapAndFiftyOneIsAScroll) {
    struct Case {
        engine::Vec2 travel;
        bool opens;
    };
    // Only the vertical distance decides, up or down alike. A slide of (150, -10) is long but
    // moves just 10 points vertically, so it is a tap, while (2, -51) is one point over the limit
    // and scrolls.
    const Case cases[] = {{{0, -50}, true}, {{0, -51}, false}, {{0, 50}, true}, {{150, -10}, true}, {{2, -51}, false}};
    start(DONE_TUTORIAL);
    auto* list = go<UnlockMeatJourneyScene>(&SceneManager::replaceToUnlockMeatJourney);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.travel.x << "," << c.travel.y);
        // An earlier case may have scrolled the list; going back to the top gives every case the
        // same starting point.
        list->getScrollView()->jumpToTop();
        // Starting 100 left of the centre leaves room for the widest slide: 150 to the right ends
        // 50 right of the centre, still near the middle of the panel.
        const engine::Vec2 from = centreOf(list, 1) + engine::Vec2(-100, 0);
        // The halfway point makes the touch a real movement; for a travel of -51 it passes -25.5
        // before it ends.
        h.touch({from, from + c.travel * 0.5f, from + c.travel});
        auto* dialog = findFirst<UnlockJourneyDialog>(list);
        EXPECT_EQ(dialog != nullptr, c.opens);
        // An opened dialog would lie over the list and take the next case's touch.
        if (dialog) dialog->removeFromParentAndCleanup(true);
    }
}

TEST_F(ShopScreensTest, APanelOutOfSightTakesNoTap) {
    // Journey 1 is locked too, so that the top panel listens.
    start(DONE_TUTORIAL + "UPDATE challenges SET enable = 0;");
    auto* list = go<UnlockMeatJourneyScene>(&SceneManager::replaceToUnlockMeatJourney);
    engine::ui::ScrollView* view = list->getScrollView();
    // The scroll view's y is taken as its lower edge, and the content size gives the height of the
    // visible window, not of the scrolled content.
    const float bottom = view->getPositionY();
    const float top = bottom + view->getContentSize().height;
    struct Case {
        const char* where;
        bool toBottom;
        size_t panel;
        float y;
        bool opens;
    };
    // The last panel reaches below the view; scrolled down, the first one lies under the header.
    const Case cases[] = {
        {"below the view", false, 2, bottom - 30, false},
        {"the visible part of the last panel", false, 2, bottom + 20, true},
        {"under the header", true, 0, top + 20, false},
        {"the visible part of the first panel", true, 0, top - 20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        if (c.toBottom) {
            view->jumpToBottom();
        } else {
            view->jumpToTop();
        }
        const engine::Vec2 point(60, c.y);  // clear of the header's buttons
        // The point must really lie on the panel, or a tap without effect would prove nothing
        // about the view's limits. The bounding box is in the parent's space, so the world point
        // is converted to that space first.
        ASSERT_TRUE(list->getPanelList().at(c.panel)->getBoundingBox().containsPoint(
            list->getPanelList().at(c.panel)->getParent()->convertToNodeSpace(point)));
        h.tapAt(point);
        auto* dialog = findFirst<UnlockJourneyDialog>(list);
        EXPECT_EQ(dialog != nullptr, c.opens);
        if (dialog) {
            // The panel index is one less than the level: panel 2 must open journey 3, and panel 0
            // journey 1.
            EXPECT_EQ(dialog->get_challenge().get_level(), static_cast<int>(c.panel) + 1);
            dialog->removeFromParentAndCleanup(true);
        }
    }
}

TEST_F(ShopScreensTest, OnlyTheNextMeatCountStepCanBeTappedAndBuyingItMovesOn) {
    start(DONE_TUTORIAL);
    auto* list = go<UnlockMeatMaxNumberScene>(&SceneManager::replaceToUnlockMeatsNum);
    // Steps 7, 8, 9 with six on the grill: 8 and 9 grey, 9 and 8 do not react.
    EXPECT_EQ(list->getPanelList().at(0)->getColor(), engine::Color3B::WHITE);
    EXPECT_EQ(list->getPanelList().at(2)->getColor(), engine::Color3B::GRAY);
    // Index 1 is step 8, which has to wait until step 7 is bought.
    h.tap(areaOf<UnlockMeatNumberSprite>(list, 1));
    EXPECT_EQ(findFirst<UnlockMeatNumberDialog>(list), nullptr);
    h.tap(areaOf<UnlockMeatNumberSprite>(list, 0));
    auto* dialog = findFirst<UnlockMeatNumberDialog>(list);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(h.tap(buttonShowing(dialog, "button_select004.png")));
    EXPECT_EQ(saved("SELECT meat_max_number FROM player_state"), 7);
    // The step costs 300, so 1000 points become 700.
    EXPECT_EQ(moneyText(list), "700");
    EXPECT_EQ(findFirst<UnlockMeatNumberDialog>(list), nullptr);
    // The list was built anew: the bought step takes no tap, the next one does.
    EXPECT_EQ(list->getPanelList().size(), 3u);
    EXPECT_EQ(list->getPanelList().at(1)->getColor(), engine::Color3B::WHITE);
    EXPECT_EQ(list->getPanelList().at(2)->getColor(), engine::Color3B::GRAY);
    // The confirmation is taken away first, so that the taps below reach the list and their
    // results say something about the panels.
    findFirst<SingleButtonDialog>(list)->removeFromParentAndCleanup(true);
    h.tap(areaOf<UnlockMeatNumberSprite>(list, 0));
    EXPECT_EQ(findFirst<UnlockMeatNumberDialog>(list), nullptr);
    h.tap(areaOf<UnlockMeatNumberSprite>(list, 1));
    ASSERT_NE(findFirst<UnlockMeatNumberDialog>(list), nullptr);
    EXPECT_EQ(findFirst<UnlockMeatNumberDialog>(list)->get_meat_number().get_number(), 8);
}

TEST_F(ShopScreensTest, TheMeatTutorialLetsOnlyTheTutorialMeatReactAndEndsWithItsPurchase) {
    start();
    auto* list = go<UnlockMeatsScene>(&SceneManager::replaceToUnlockMeats);
    ASSERT_NE(list, nullptr);
    EXPECT_NE(list->getChildByTag(UnlockMeatsScene::TAG_TUTORIAL_LAYER), nullptr);
    EXPECT_EQ(list->getPanelList().at(0)->getColor(), engine::Color3B::GRAY);
    EXPECT_EQ(list->getPanelList().at(1)->getColor(), engine::Color3B::WHITE);
    EXPECT_NE(findFirst<ArrowSprite>(meatArea(list, "004")), nullptr);
    EXPECT_EQ(findFirst<ArrowSprite>(meatArea(list, "001")), nullptr);
    // The bought "001" does not react yet, nor does the header; the list does not scroll.
    h.tap(meatArea(list, "001"));
    h.tap(list->getHeader()->getPointButton());
    EXPECT_EQ(findFirst<UnlockMeatDialog>(list), nullptr);
    EXPECT_EQ(findFirst<PurchaseDialog>(list), nullptr);
    EXPECT_FALSE(list->getScrollView()->isEnabled());

    // The recorder starts only after the taps that must do nothing, so it holds just the events of
    // the purchase.
    EventRecorder events({UnlockModel::NOTICE_TUTORIAL_DONE, UnlockModel::NOTICE_UNLOCK_FINISH});
    h.tap(meatArea(list, "004"));
    auto* dialog = findFirst<UnlockMeatDialog>(list);
    ASSERT_NE(dialog, nullptr);
    h.tap(buttonShowing(dialog, "button_select004.png"));
    // The whole sequence is compared, so the order counts: the tutorial is reported as done before
    // the unlock is reported as finished.
    EXPECT_EQ(events.seen(), (std::vector<std::string>{UnlockModel::NOTICE_TUTORIAL_DONE,
                                                       UnlockModel::NOTICE_UNLOCK_FINISH}));
    EXPECT_EQ(list->getChildByTag(UnlockMeatsScene::TAG_TUTORIAL_LAYER), nullptr);
    EXPECT_TRUE(list->getScrollView()->isEnabled());
    EXPECT_EQ(list->getPanelList().at(0)->getColor(), engine::Color3B::WHITE);
    EXPECT_EQ(saved("SELECT tutorial_unlock_done FROM player_state"), 1);
    EXPECT_EQ(saved("SELECT enable FROM meats WHERE code = '004'"), 1);
    // The tutorial meat costs 200 of the 1000 points.
    EXPECT_EQ(moneyText(list), "800");
    // The confirmation lies above the tutorial message.
    const auto messages = findAll<SingleButtonDialog>(list);
    // Stops the test before messages[1] could be read past the end. findAll gives the lower dialog
    // first, so index 1 is the one on top.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(testing_support::Harness::labelText(findFirst<engine::Label>(messages[1])),
              UnlockItemSceneBase::UNLOCKED_MESSAGE);
    EXPECT_EQ(findFirst<ArrowSprite>(meatArea(list, "004")), nullptr);
    // Now every meat reacts: the bought "001" shows its details.
    for (auto* message : messages) message->removeFromParentAndCleanup(true);
    h.tap(meatArea(list, "001"));
    ASSERT_NE(findFirst<UnlockMeatDialog>(list), nullptr);
    EXPECT_EQ(findFirst<UnlockMeatDialog>(list)->get_meat().get_code(), "001");
}

// The arrow hangs right under the tutorial meat, where the meat's price stands: what of the
// arrow's picture can be seen (its opaque pixels) lies below the price, around the meat's
// middle, and clear of the next panel, which is drawn over it.
TEST_F(ShopScreensTest, TheMeatTutorialArrowPointsAtTheMeatBelowItsPrice) {
    // The meat needs a row in both databases: the save holds whether it is unlocked, the content
    // its category, rank and price. The extra category with sequence 2 puts a third panel after
    // the tutorial meat's, which could cover the arrow.
    start("INSERT INTO meats (code, enable) VALUES ('007', 0);",
          "INSERT INTO meat_category (category, name, sequence) VALUES ('healthy', 'ヘルシー肉', 2);"
          "INSERT INTO meats (code, name, description, category, rank, price) VALUES ('007', 'ささみ', 'h', 'healthy', 1, 200);");
    auto* list = go<UnlockMeatsScene>(&SceneManager::replaceToUnlockMeats);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getPanelList().size(), 3u);
    UnlockMeatSprite* meat = meatArea(list, "004");
    ASSERT_NE(meat, nullptr);
    auto* arrow = findFirst<ArrowSprite>(meat);
    ASSERT_NE(arrow, nullptr);
    engine::Node* panel = list->getPanelList().at(1);
    engine::Label* price = nullptr;
    // Only this panel is searched, because the added meat in the next panel also costs 200 and
    // would show the same text.
    for (auto* label : findAll<engine::Label>(panel)) {
        if (label->getString() == "200pt") price = label;
    }
    ASSERT_NE(price, nullptr);

    using testing_support::worldBox;
    const engine::Rect priceBox = worldBox(price);
    const engine::Rect nextPanel = worldBox(list->getPanelList().at(2));
    const engine::Rect meatBox = worldBox(meat);

    // Each picture of its blinking, not only the one shown now.
    const size_t pictures = testing_support::forEachPictureShown(
        arrow, 1.0, 0.25, [&](double seconds) { h.advance(seconds); },
        [&] {
            const std::vector<engine::Vec2> seen = testing_support::opaquePixels(arrow);
            // Without this stop an empty picture would pass most checks below: top would stay at
            // -1e9, under any price label, and the two side limits would average to 0.
            ASSERT_FALSE(seen.empty()) << "the arrow shows nothing";
            float left = 1e9f, right = -1e9f, top = -1e9f;
            for (const engine::Vec2& p : seen) {
                left = std::min(left, p.x);
                right = std::max(right, p.x);
                top = std::max(top, p.y);
                // An ASSERT inside the lambda ends only the lambda, not the test, so the other
                // picture is still checked.
                ASSERT_FALSE(priceBox.containsPoint(p)) << "the arrow covers the price at " << p.x << "," << p.y;
                ASSERT_FALSE(nextPanel.containsPoint(p)) << "the next panel covers the arrow at " << p.x << "," << p.y;
            }
            EXPECT_LT(top, priceBox.getMinY());
            // The middle is halfway between the outermost opaque pixels, so transparent borders of
            // the picture do not count. With pixels from 100 to 141 it is 120.5, which is close
            // enough to a meat centred at 120.
            EXPECT_NEAR((left + right) / 2, meatBox.getMidX(), 1.0f);
        });
    // Two pictures must have been seen; with one, half of the blinking would have gone unchecked.
    EXPECT_EQ(pictures, 2u);
}

TEST_F(ShopScreensTest, BuyingAMeatRebuildsOnlyItsCategoryPanel) {
    start(DONE_TUTORIAL);
    auto* list = go<UnlockMeatsScene>(&SceneManager::replaceToUnlockMeats);
    // The old pointers are kept to be compared later: an equal address means that the panel was
    // left alone, another one that it was rebuilt.
    engine::Sprite* torvanel = list->getPanelList().at(0);
    engine::Sprite* proc = list->getPanelList().at(1);
    UnlockMeatSprite* calbi = meatArea(list, "001");
    EXPECT_EQ(meatArea(list, "005"), nullptr) << "rank 2 waits for rank 1";
    h.tap(meatArea(list, "004"));
    h.tap(buttonShowing(findFirst<UnlockMeatDialog>(list), "button_select004.png"));
    ASSERT_EQ(list->getPanelList().size(), 2u);
    EXPECT_EQ(list->getPanelList().at(0), torvanel);
    EXPECT_EQ(meatArea(list, "001"), calbi);
    EXPECT_NE(list->getPanelList().at(1), proc);
    // The new panel must take the place the list computes for index 1, or it would overlap a
    // neighbour or leave a gap.
    EXPECT_FLOAT_EQ(list->getPanelList().at(1)->getPositionY(), list->getItemPanelPositionY(1));
    // A panel has to hang in the inner container, because that is the node that moves when the
    // list scrolls.
    EXPECT_EQ(list->getPanelList().at(1)->getParent(), list->getScrollView()->getInnerContainer());
    EXPECT_NE(meatArea(list, "005"), nullptr) << "rank 2 is shown once rank 1 is bought";
    EXPECT_EQ(meatArea(list, "006"), nullptr);
}

TEST_F(ShopScreensTest, AMeatOfNoListedCategoryRebuildsNothing) {
    // The category 'steak' has no row in meat_category, so no panel stands for it.
    start(DONE_TUTORIAL, "INSERT INTO meats (code, name, category, rank, price) VALUES ('099', 'x', 'steak', 1, 0);");
    runSave("INSERT INTO meats (code, enable) VALUES ('099', 0);");
    auto* list = go<UnlockMeatsScene>(&SceneManager::replaceToUnlockMeats);
    engine::Sprite* first = list->getPanelList().at(0);
    engine::Sprite* second = list->getPanelList().at(1);
    // Without a panel the meat has no touch area to tap, so the purchase goes straight through the
    // model. The list still hears of it and must cope with a category it does not show.
    model()->set_pressed_meat(Meat("099"));
    model()->unlockPressedMeat();
    EXPECT_EQ(list->getPanelList().size(), 2u);
    EXPECT_EQ(list->getPanelList().at(0), first);
    EXPECT_EQ(list->getPanelList().at(1), second);
}

TEST_F(ShopScreensTest, ABoughtMeatsDialogShowsItsEatenCountAndOneCentredButton) {
    // A count other than 0 shows that the number in the dialog is read from the save.
    start(DONE_TUTORIAL + "UPDATE meats SET prey_count = 12 WHERE code = '001';");
    auto* list = go<UnlockMeatsScene>(&SceneManager::replaceToUnlockMeats);
    h.tap(meatArea(list, "001"));
    auto* dialog = findFirst<UnlockMeatDialog>(list);
    ASSERT_NE(dialog, nullptr);
    const auto buttons = findAll<engine::ui::Button>(dialog);
    // A bought meat offers nothing to buy or cancel, so one button is enough. The size is asserted
    // before buttons[0] is read.
    ASSERT_EQ(buttons.size(), 1u);
    // The position is relative to the panel, so the centre is half the panel's width, wherever the
    // panel stands on the screen.
    EXPECT_FLOAT_EQ(buttons[0]->getPositionX(), dialog->getPanel()->getContentSize().width / 2);
    EXPECT_TRUE(shows_text("今まで食べた数 : 12"));
    // The line with the unlock price must be gone for a bought meat, even in the form a price of 0
    // would give it.
    EXPECT_FALSE(shows_text("0ptで解放できます"));
}

}  // namespace

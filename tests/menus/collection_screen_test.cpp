// The collection screens: list geometry, panels by state, the tap rule, which taps open a
// dialog, the title bar's ways out and the music once a visit.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "CollectionGirlDialog.h"
#include "CollectionGirlScene.h"
#include "CollectionMenDialog.h"
#include "CollectionMensScene.h"
#include "CollectionScene.h"
#include "CollectionSceneCommonUI.h"
#include "CollectionStoryImageDialog.h"
#include "CollectionStoryScene.h"
#include "NativeButtonUtils.h"
#include "SceneManager.h"
#include "collection_support.h"
#include "engine/Button.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

namespace {

using collection_tests::CollectionScreenTest;
using collection_tests::Content;
using collection_tests::model;
using engine::Vec2;
using engine::ui::Button;

// Helpers for reading a panel as the player sees it: its button, its lock and its colour. They
// search the node tree, so a test depends on how the screens nest their nodes.
class CollectionScreensTest : public CollectionScreenTest {
protected:
    // The button on a panel (the first one, for a story panel the left picture).
    static Button* buttonOf(engine::Sprite* panel) { return first<Button>(panel); }
    // Where a node's centre is on the screen.
    static Vec2 worldCentre(engine::Node* node) {
        // A bounding box is given in the parent's coordinates, so it is the parent that must
        // convert the centre to world space. The box already includes the node's scale and anchor.
        const engine::Rect box = node->getBoundingBox();
        return node->getParent()->convertToWorldSpace(Vec2(box.getMidX(), box.getMidY()));
    }
    // Looks only at the panel's direct children and compares the frame each sprite displays. If
    // the lock frame is not in the cache the answer is false, so the tests expecting a lock fail
    // when its sheet is not loaded.
    static bool hasLock(engine::Sprite* panel) {
        for (engine::Node* child : panel->getChildren()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child);
            auto* lock = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("p_Unlock2.png");
            if (sprite && lock && sprite->isFrameDisplayed(lock)) return true;
        }
        return false;
    }
    static bool black(engine::Node* node) { return node->getColor() == engine::Color3B::BLACK; }
};

TEST_F(CollectionScreensTest, TenGirlsMakeSeventeenPanelsInNineRowsThatScrollFromY100) {
    prepare({10, 8, 8});
    auto* list = open<CollectionGirlScene>(&SceneManager::replaceToCollectionGirls);
    ASSERT_NE(list, nullptr);
    const auto& panels = list->getItemPanels();
    ASSERT_EQ(panels.size(), 17u);

    // Panels of 280: nine rows with eight gaps of 28; the title bar's lower edge at 840.
    const float h = 280, listHeight = 9 * h + 8 * 0.1f * h;
    EXPECT_FLOAT_EQ(list->getCommonUI()->getUiBottomY(), 840);
    // The list is 9 * 280 + 8 * 28 = 2744 high. In this test h is the panel height and hides the
    // fixture's harness of the same name, so the harness cannot be used below its declaration.
    EXPECT_FLOAT_EQ(list->getItemListViewHeight(), listHeight);
    engine::ui::ScrollView* view = list->getItemListView();
    EXPECT_EQ(view->getPosition(), Vec2(0, 100));
    EXPECT_FALSE(view->isBounceEnabled());
    // The view fills the 740 between y 100 and the bar's edge at 840, plus 30 that reach under the
    // bar, so its top is at 870.
    EXPECT_FLOAT_EQ(view->getContentSize().height, 740 + 30);
    // The container carries the same extra 30 above the panels, 2774 in all. Without it the first
    // row would start hidden under the bar.
    EXPECT_FLOAT_EQ(view->getInnerContainerSize().height, listHeight + 30);

    EXPECT_EQ(panels.at(0)->getPosition(), Vec2(160, listHeight - h / 2));  // top left
    EXPECT_EQ(panels.at(1)->getPosition(), Vec2(480, listHeight - h / 2));  // top right
    // One row down is a panel plus its gap, 308. Panel 2 is therefore at 2744 - 308 - 140 = 2296,
    // and eight such steps bring panel 16 to 140, half a panel above the container's bottom.
    EXPECT_EQ(panels.at(2)->getPosition(), Vec2(160, listHeight - 1.1f * h - h / 2));
    EXPECT_EQ(panels.at(16)->getPosition(), Vec2(160, h / 2));  // alone at the bottom left
    // The list starts at its top: panel 0's top lies 30 under the bar's lower edge.
    EXPECT_FLOAT_EQ(worldCentre(panels.at(0)).y + h / 2, 840);
}

TEST_F(CollectionScreensTest, AShortListHangsFromTheTitleBarWithoutScrolling) {
    prepare({10, 8, 0});
    auto* list = open<CollectionStoryScene>(&SceneManager::replaceToCollectionStorys);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItemPanels().size(), 2u);  // the two coming-soon panels
    // Two panels and one gap make 2 * 320 + 32 = 672, less than the 740 available. As above, h is
    // the panel height here and hides the harness.
    const float h = 320, listHeight = 2 * h + 0.1f * h;
    engine::ui::ScrollView* view = list->getItemListView();
    EXPECT_FLOAT_EQ(view->getContentSize().height, listHeight + 30);
    // A short list is placed by its top instead of at y 100: 840 - 672 = 168. With its height of
    // 702 the view still ends at 870, 30 above the bar's edge.
    EXPECT_FLOAT_EQ(view->getPositionY(), 840 - listHeight);
    EXPECT_EQ(list->getItemPanels().at(0)->getPosition(), Vec2(320, listHeight - h / 2));
    EXPECT_EQ(list->getItemPanels().at(1)->getPosition(), Vec2(320, h / 2));
}

TEST_F(CollectionScreensTest, EightStagesMakeTenPanelsInOneColumnTheirPicturesLockedUntilWonByConditionOne) {
    // Stage 002 won only by condition two still shows black, locked pictures.
    prepare({10, 8, 8}, "UPDATE stages SET success_2 = 1 WHERE code = '002';");
    auto* list = open<CollectionStoryScene>(&SceneManager::replaceToCollectionStorys);
    ASSERT_NE(list, nullptr);
    const auto& panels = list->getItemPanels();
    ASSERT_EQ(panels.size(), 10u);
    for (size_t i = 0; i < panels.size(); ++i) EXPECT_FLOAT_EQ(panels.at(i)->getPositionX(), 320) << i;

    // Stage 001 is saved as won by condition one, so both of its pictures are open. They sit at
    // 30% and 70% of a panel 600 wide, x 180 and 420.
    std::vector<Button*> won = all<Button>(panels.at(0));
    ASSERT_EQ(won.size(), 2u);
    EXPECT_FLOAT_EQ(won[0]->getPositionX(), 0.3f * 600);
    EXPECT_FLOAT_EQ(won[1]->getPositionX(), 0.7f * 600);
    EXPECT_FALSE(black(won[0]));
    EXPECT_FALSE(hasLock(panels.at(0)));
    EXPECT_EQ(h.allLabelTexts(panels.at(0)), std::vector<std::string>{"stage001"});

    std::vector<Button*> locked = all<Button>(panels.at(1));
    ASSERT_EQ(locked.size(), 2u);
    EXPECT_TRUE(black(locked[0]));
    EXPECT_TRUE(hasLock(panels.at(1)));
    // The refused tap comes before the accepted one, so a dialog found at this point could only
    // have come from the locked picture.
    ASSERT_TRUE(h.tap(locked[0]));
    EXPECT_EQ(first<CollectionStoryImageDialog>(list), nullptr);
    // The pressed stage is stored even though no dialog opens, so a pressed stage in the model is
    // no proof that the stage was won.
    EXPECT_EQ(model()->get_pressed_stage().get_code(), "002");  // recorded, refused

    // Index 9 is the second coming-soon panel, after the 8 stages at 0 to 7. Its name is masked.
    EXPECT_EQ(h.allLabelTexts(panels.at(9)), std::vector<std::string>{"？？？？？？"});

    ASSERT_TRUE(h.tap(won[1]));
    auto* dialog = first<CollectionStoryImageDialog>(list);
    ASSERT_NE(dialog, nullptr);
    // The second button stands for the picture with sequence 2, which the fixture names
    // success_001_1_2.png. A mix-up of left and right would give the file ending in _1_1.
    EXPECT_EQ(model()->get_pressed_stage_image().get_file_name(), "success_001_1_2.png");
    EXPECT_EQ(dialog->getLocalZOrder(), 110000);
}

TEST_F(CollectionScreensTest, GirlsNeverEvolvedIntoAreBlackDisabledAndLocked) {
    prepare({10, 8, 8});
    auto* list = open<CollectionGirlScene>(&SceneManager::replaceToCollectionGirls);
    ASSERT_NE(list, nullptr);
    Button* initial = buttonOf(list->getItemPanels().at(0));  // girl 001, never evolved into
    ASSERT_NE(initial, nullptr);
    EXPECT_TRUE(black(initial));
    // A locked girl's button is disabled, whereas a locked man's or story's button stays enabled
    // and its tap is refused later. Only those two record a refused press.
    EXPECT_FALSE(initial->isEnabled());
    EXPECT_TRUE(hasLock(list->getItemPanels().at(0)));
    EXPECT_FLOAT_EQ(initial->getScale(), 0.5f);
    // The tap returns true although the button is disabled, so the result does not tell whether
    // the button reacted. The missing dialog is what proves the refusal.
    ASSERT_TRUE(h.tap(initial));
    EXPECT_EQ(first<CollectionGirlDialog>(list), nullptr);

    // Girl 003 is saved with 2 evolutions, so she is unlocked and her dialog can open.
    Button* evolved = buttonOf(list->getItemPanels().at(2));  // girl 003
    EXPECT_FALSE(black(evolved));
    EXPECT_TRUE(evolved->isEnabled());
    EXPECT_FALSE(hasLock(list->getItemPanels().at(2)));
    ASSERT_TRUE(h.tap(evolved));
    EXPECT_NE(first<CollectionGirlDialog>(list), nullptr);
    EXPECT_EQ(model()->get_pressed_girl().get_code(), "003");
}

TEST_F(CollectionScreensTest, ADragLongerThanHalfAPanelScrollsAndOpensNothing) {
    prepare({10, 8, 8});
    auto* list = open<CollectionGirlScene>(&SceneManager::replaceToCollectionGirls);
    ASSERT_NE(list, nullptr);
    engine::ui::ScrollView* view = list->getItemListView();
    Button* button = buttonOf(list->getItemPanels().at(2));  // girl 003, evolved into
    // One drag: how far the finger travels upwards, and whether letting go on the girl should
    // still count as a tap.
    struct Case {
        float travel;
        bool opens;
    };
    // Half of the 300-wide panel is 150.
    for (const Case c : {Case{200, false}, Case{151, false}, Case{100, true}}) {
        SCOPED_TRACE(c.travel);
        // Each drag leaves the list scrolled, so it goes back to the top first. Only then are the
        // start point and container position read, otherwise they would belong to the previous
        // case.
        view->jumpToTop();
        const Vec2 start = worldCentre(button);
        const float containerY = view->getInnerContainerPosition().y;
        // The finger moves in two equal steps. A travel of 200 passes through 100 and ends at 200,
        // beyond the limit of 150, while 100 stays within it.
        h.touch({start, start + Vec2(0, c.travel / 2), start + Vec2(0, c.travel)});
        // The list followed the finger, so the touch ended on the same button.
        EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y - containerY, c.travel);
        // The release point is still on the button, so a dialog that stays closed is due to the
        // length of the drag and not to the finger leaving the button.
        EXPECT_TRUE(button->hitTest(start + Vec2(0, c.travel)));
        CollectionGirlDialog* dialog = first<CollectionGirlDialog>(list);
        EXPECT_EQ(dialog != nullptr, c.opens);
        // A dialog left open would be found by the next case and could take its touches.
        if (dialog) dialog->close();
    }
}

TEST_F(CollectionScreensTest, ATapOnTheTitleBarOverAPanelScrolledUnderItOpensNothing) {
    prepare({10, 8, 8});
    auto* list = open<CollectionGirlScene>(&SceneManager::replaceToCollectionGirls);
    ASSERT_NE(list, nullptr);
    engine::ui::ScrollView* view = list->getItemListView();
    Button* button = buttonOf(list->getItemPanels().at(2));  // girl 003, evolved into
    // Scroll her picture up to straddle the bar's lower edge (840); the view reaches 870.
    const float raise = 850 - worldCentre(button).y;
    // Moving the container by the difference puts the button's centre at exactly 850, 10 above the
    // bar's edge, so part of the picture is covered and part shows.
    view->setInnerContainerPosition(view->getInnerContainerPosition() + Vec2(0, raise));
    ASSERT_FLOAT_EQ(worldCentre(button).y, 850);
    // At y 860 the point is over the bar yet still inside the view, which ends at 870. Clipping by
    // the view alone would let this tap reach the girl.
    h.tapAt(Vec2(160, 860));  // on the bar
    EXPECT_EQ(first<CollectionGirlDialog>(list), nullptr);
    // The same button then opens at y 800, which shows that the first tap was refused for its
    // position and not because the girl was locked or out of reach.
    h.tapAt(Vec2(160, 800));  // on the part of her that shows
    EXPECT_NE(first<CollectionGirlDialog>(list), nullptr);
}

TEST_F(CollectionScreensTest, AManNeverWonIsRecordedButOpensNothing) {
    prepare({10, 8, 8});
    auto* list = open<CollectionMensScene>(&SceneManager::replaceToCollectionMens);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItemPanels().size(), 15u);
    Button* never = buttonOf(list->getItemPanels().at(0));  // man 001, never won
    EXPECT_TRUE(black(never));
    // The button of a man never won looks locked but stays enabled, because the press has to reach
    // the model before it is refused.
    EXPECT_TRUE(never->isEnabled());
    EXPECT_TRUE(hasLock(list->getItemPanels().at(0)));
    ASSERT_TRUE(h.tap(never));
    EXPECT_EQ(model()->get_pressed_men().get_code(), "001");
    EXPECT_EQ(first<CollectionMenDialog>(list), nullptr);

    // Man 002 is saved with one win, the least that unlocks. The recorded code moving from 001 to
    // 002 shows that each tap overwrites the last one.
    ASSERT_TRUE(h.tap(buttonOf(list->getItemPanels().at(1))));  // man 002, won once
    EXPECT_EQ(model()->get_pressed_men().get_code(), "002");
    EXPECT_NE(first<CollectionMenDialog>(list), nullptr);
}

TEST_F(CollectionScreensTest, TheMusicStartsOnceAVisitAndTheTitleBarLeadsBackAndHome) {
    prepare();
    // Counts starts of the collection piece only, since the home screen plays music of its own.
    // The sound log covers the whole test, so the count grows from visit to visit and is never
    // reset.
    auto musicStarts = [this] {
        const std::vector<std::string> files = soundFiles("playBackgroundMusic");
        return static_cast<size_t>(std::count(files.begin(), files.end(), "sound/bgm/shop-collection.mp3"));
    };
    auto* top = open<CollectionScene>(&SceneManager::replaceToCollectionMain);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(soundFiles("playBackgroundMusic"), std::vector<std::string>{"sound/bgm/shop-collection.mp3"});
    EXPECT_EQ(Qel::NativeButtonUtils::getInstance().getState(), Qel::NativeButtonUtils::STATE_ARMED);
    // While the state is armed, the back key asks the host for the quit dialog instead of leaving
    // the screen.
    h.backKey();
    EXPECT_EQ(h.hostCalls("addQuitDialog").size(), 1u);
    Qel::NativeButtonUtils::getInstance().removeGameExitDialog();  // declined

    // Top menu -> girls list -> back to the top: the music goes on.
    ASSERT_TRUE(h.tap(h.find({CollectionScene::GIRLS_BUTTON_TAG}, top)));
    h.advance(0.1);
    auto* girls = shown<CollectionGirlScene>();
    ASSERT_NE(girls, nullptr);
    EXPECT_EQ(model()->get_location(), CollectionModel::GIRLS);
    EXPECT_EQ(Qel::NativeButtonUtils::getInstance().getState(), Qel::NativeButtonUtils::STATE_ARMED);
    auto* back = dynamic_cast<Button*>(girls->getCommonUI()->getTitleSprite()->getChildByTag(
        CollectionSceneCommonUI::RETURN_BUTTON_TAG));
    ASSERT_TRUE(h.tap(back));
    // The button disables itself on the first tap. Without that, a second tap during the
    // transition could ask for another scene change.
    EXPECT_FALSE(back->isEnabled());
    h.tapAt(worldCentre(back));  // a second tap does nothing
    h.advance(0.6);
    top = shown<CollectionScene>();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(musicStarts(), 1u);
    // The exact list also covers the second tap: one sound for choosing the list and a single
    // homeback.
    EXPECT_EQ(soundFiles("playEffect"), (std::vector<std::string>{"sound/effect/item-select.mp3",
                                                                   "sound/effect/homeback.mp3"}));

    // The stories and men lists, then home from a list.
    ASSERT_TRUE(h.tap(h.find({CollectionScene::STORIES_BUTTON_TAG}, top)));
    h.advance(0.1);
    ASSERT_NE(shown<CollectionStoryScene>(), nullptr);
    // Goes back to the top directly through SceneManager, so this step adds no title bar tap.
    open<CollectionScene>(&SceneManager::replaceToCollectionMain);
    ASSERT_TRUE(h.tap(h.find({CollectionScene::MENS_BUTTON_TAG}, shown<CollectionScene>())));
    h.advance(0.1);
    auto* mens = shown<CollectionMensScene>();
    ASSERT_NE(mens, nullptr);
    ASSERT_TRUE(h.tap(mens->getCommonUI()->getTitleSprite()->getChildByTag(CollectionSceneCommonUI::HOME_BUTTON_TAG)));
    h.advance(0.6);
    // The main layer is the second child of the scene, the same place that shown reads. The layer
    // is recognised by name here.
    EXPECT_EQ(h.runningScene()->getChildren().at(1)->getName(), "MainGameScene");
    // Still one start after three lists and several returns to the top menu, so neither opening a
    // list nor coming back restarts the piece.
    EXPECT_EQ(musicStarts(), 1u);

    // Back from the top goes home too; the next visit starts the music again.
    model()->exitCollections();
    top = open<CollectionScene>(&SceneManager::replaceToCollectionMain);
    EXPECT_EQ(musicStarts(), 2u);
    // The top menu's title bar is reached through the common UI's tag and then its first child,
    // which holds the return button.
    ASSERT_TRUE(h.tap(top->getChildByTag(CollectionScene::COMMON_UI_TAG)->getChildren().at(0)->getChildByTag(
        CollectionSceneCommonUI::RETURN_BUTTON_TAG)));
    h.frame();  // the slide starts: the top menu gives the back key up
    EXPECT_EQ(Qel::NativeButtonUtils::getInstance().getState(), Qel::NativeButtonUtils::STATE_NONE);
    h.advance(0.6);
    EXPECT_EQ(h.runningScene()->getChildren().at(1)->getName(), "MainGameScene");
    EXPECT_EQ(Qel::NativeButtonUtils::getInstance().getState(), Qel::NativeButtonUtils::STATE_ARMED);  // by home
}

}  // namespace

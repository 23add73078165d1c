// The list screens' scroll layout: the view fits a short list under the header and scrolls
// a long one between y = 100 and the header; panels stack from the top, 1.1 panels apart.
#include "UnlockMeatJourneyScene.h"
#include "UnlockSceneCommonUI.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "shop_support.h"

namespace {

// Checks the geometry of a list screen with round numbers: a screen of fixed size, panels 200 high
// and a known count of journeys. The fixture seeds five journeys and registers a plain panel
// frame, list() builds the screen from it, and the tests compare the view, its inner container and
// the panel centres with values worked out by hand. Deleting save rows before list() is called
// turns the long list into a short one.
testing_support::Harness::Options tallScreen() {
    // The header's bottom lands at 900 on a screen 1089 high.
    testing_support::Harness::Options options;
    options.frameSize = engine::Size(640, 1089);
    options.designSize = engine::Size(640, 1089);
    return options;
}

class ShopLayoutTest : public ::testing::Test {
protected:
    // Levels 4 and 5 go into both the save and the static data, which brings the list to five
    // journeys. The sheets must be loaded before the base frame is looked up; only its texture is
    // borrowed, to give a frame of exactly 600 by 200.
    void SetUp() override {
        shop_tests::prepareShop(
            "INSERT INTO challenges (level, enable) VALUES (4, 0), (5, 0);",
            "INSERT INTO challenges (level, name, price) VALUES (4, 'j4', 2000), (5, 'j5', 4000);");
        shop_tests::loadShopSheets();
        // A panel 200 high.
        auto* cache = engine::SpriteFrameCache::getInstance();
        auto* base = cache->getSpriteFrameByName("p_niku_unlockbase1.png");
        ASSERT_NE(base, nullptr);
        cache->addSpriteFrame(engine::SpriteFrame::createWithTexture(base->getTexture(), engine::Rect(0, 0, 600, 200)),
                              "panel_200.png");
    }
    UnlockMeatJourneyScene* list() {
        // The ratio handed over is not used: the gap is always 0.1 of a panel.
        auto* screen = UnlockMeatJourneyScene::create("panel_200.png", 0.5f);
        if (screen) screens.push_back(screen);
        return screen;
    }
    testing_support::Harness h{tallScreen()};
    // Declared after the harness and therefore destroyed before it, so the screens are let go
    // while the harness still exists.
    engine::Vector<UnlockMeatJourneyScene*> screens;
};

TEST_F(ShopLayoutTest, AShortListFitsUnderTheHeaderAndALongOneScrolls) {
    struct Case {
        int journeys;
        float view, viewY;
    };
    // The room between y = 100 and the header at 900 is 800. Five journeys need 5 * 200 + 4 * 20 =
    // 1080, so the view takes all 800 and scrolls. Three need 640, so the view shrinks to that and
    // starts at 900 - 640 = 260. The long list comes first because the rows deleted for the short
    // one are not put back.
    const Case cases[] = {{5, 800, 100}, {3, 640, 260}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.journeys);
        if (c.journeys == 3) {
            testing_support::FixtureDatabase::exec(Qel::DatabaseUtils::getMovedSaveDataPath(),
                                                   "DELETE FROM challenges WHERE level > 3;");
        }
        UnlockMeatJourneyScene* screen = list();
        ASSERT_NE(screen, nullptr);
        ASSERT_FLOAT_EQ(screen->getHeader()->getUiBottomY(), 900);
        const float listHeight = 200 * c.journeys + 20 * (c.journeys - 1);
        engine::ui::ScrollView* view = screen->getScrollView();
        EXPECT_FLOAT_EQ(view->getContentSize().height, c.view);
        EXPECT_FLOAT_EQ(view->getPositionY(), c.viewY);
        EXPECT_FLOAT_EQ(view->getInnerContainerSize().height, listHeight);
        EXPECT_FLOAT_EQ(view->getContentSize().width, 640);
        const auto& panels = screen->getPanelList();
        ASSERT_EQ(panels.size(), static_cast<size_t>(c.journeys));
        // Positions are panel centres measured from the bottom of the inner container, so the
        // first lies half a panel below the top and the last half a panel above the bottom.
        EXPECT_FLOAT_EQ(panels.at(0)->getPositionY(), listHeight - 100);
        EXPECT_FLOAT_EQ(panels.at(panels.size() - 1)->getPositionY(), 100);
        EXPECT_FLOAT_EQ(panels.at(0)->getPositionX(), 320);
    }
}

TEST_F(ShopLayoutTest, ThreePanelsStandAt540320And100) {
    testing_support::FixtureDatabase::exec(Qel::DatabaseUtils::getMovedSaveDataPath(),
                                           "DELETE FROM challenges WHERE level > 3;");
    UnlockMeatJourneyScene* screen = list();
    ASSERT_NE(screen, nullptr);
    std::vector<float> centres;
    // The step from centre to centre is 200 + 20 = 220, counted down from 640 - 100 = 540.
    for (auto* panel : screen->getPanelList()) centres.push_back(panel->getPositionY());
    EXPECT_EQ(centres, (std::vector<float>{540, 320, 100}));
}

}  // namespace

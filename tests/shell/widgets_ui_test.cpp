// Depth bands, the standard label, modal layers and the review rule.
#include "AutostretchLabel.h"
#include "UiUtils.h"
#include "ZOrderManager.h"
#include "engine/Button.h"
#include "widgets_fixture.h"

using namespace widgets_test;

namespace {

TEST(ZOrderManager, BandsAndZones) {
    const ZOrderManager depths;
    EXPECT_EQ(depths.getBgCurrent(), 0);
    EXPECT_EQ(depths.getUiCurrent(), 100000);
    EXPECT_EQ(depths.getModalCurrent(), 110000);
    struct Case {
        int index;
        int depth;
    };
    for (const Case& c : {Case{0, 10000}, Case{1, 20000}, Case{4, 50000}, Case{8, 90000}, Case{9, 90000},
                          Case{100, 90000}, Case{-1, 90000}}) {
        EXPECT_EQ(depths.getZoneCurrent(c.index), c.depth) << "zone " << c.index;
    }
    // The zones stack in order between the background and the UI; an index that names no
    // zone gives the top one.
    for (int n = -2; n <= 10; ++n) {
        const bool valid = depths.isValidZoneElementNumber(n);
        EXPECT_EQ(valid, n >= 0 && n <= 8) << "zone " << n;
        EXPECT_GT(depths.getZoneCurrent(n), depths.getBgCurrent()) << "zone " << n;
        EXPECT_LT(depths.getZoneCurrent(n), depths.getUiCurrent()) << "zone " << n;
        if (valid && n > 0) {
            EXPECT_GT(depths.getZoneCurrent(n), depths.getZoneCurrent(n - 1)) << "zone " << n;
        }
        if (!valid) {
            EXPECT_EQ(depths.getZoneCurrent(n), depths.getZoneCurrent(8)) << "zone " << n;
        }
    }
}

using UiUtilsTest = WidgetTest;

TEST_F(UiUtilsTest, StandardLabelTakesTheSizeOfItsText) {
    AutostretchLabel* label = Qel::UiUtils::createStandardLabel("abcd", 20);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getSystemFontName(), "fonts/Marker Felt.ttf");
    EXPECT_FLOAT_EQ(label->getSystemFontSize(), 20);
    EXPECT_EQ(label->getHorizontalAlignment(), engine::TextHAlignment::LEFT);
    EXPECT_EQ(label->getVerticalAlignment(), engine::TextVAlignment::TOP);
    EXPECT_EQ(label->getDimensions().width, 0);
    EXPECT_EQ(label->getDimensions().height, 0);
    EXPECT_FLOAT_EQ(label->getContentSize().width, 40);  // 4 ASCII code points of half the size
    EXPECT_EQ(label->getString(), "abcd");
}

// A modal layer over a button: the button never hears the touch; the layer goes on the end of
// a touch only when it was made to.
TEST_F(UiUtilsTest, ModalLayerSwallowsAndClosesOnlyWhenAsked) {
    for (bool closeOnEnd : {false, true}) {
        int pressed = 0;
        engine::ui::Button* button = countingButton(engine::Vec2(320, 480), &pressed);
        auto* modal = engine::LayerColor::create(engine::Color4B(0, 0, 0, 128));
        Qel::UiUtils::modalSetting(modal, -1, closeOnEnd);
        layer->addChild(modal, 110000);

        h.tap(button);
        EXPECT_EQ(pressed, 0) << closeOnEnd;
        EXPECT_EQ(modal->getParent() != nullptr, !closeOnEnd);
        h.tapAt(engine::Vec2(10, 10));  // anywhere on the screen
        EXPECT_EQ(modal->getParent() != nullptr, !closeOnEnd);
        if (!closeOnEnd) {
            modal->removeFromParentAndCleanup(true);
            h.tap(button);
            EXPECT_EQ(pressed, 1);  // the listener went with its layer
        }
        button->removeFromParentAndCleanup(true);
        h.frame();
    }
}

TEST_F(UiUtilsTest, ReviewIsAskedOnlyBeforeEitherAnswer) {
    struct Case {
        int reviewed, denied;
        bool ask;
    };
    for (const Case& c : {Case{0, 0, true}, Case{1, 0, false}, Case{0, 1, false}, Case{1, 1, false}}) {
        player()->set_reviewed(c.reviewed);
        player()->set_deny_review(c.denied);
        EXPECT_EQ(Qel::UiUtils::canReviewRequest(), c.ask) << c.reviewed << c.denied;
    }
}

}  // namespace

// The tutorial arrow: its frames, its factory without the sheet, and its blinking.
#include "ArrowSprite.h"
#include "widgets_fixture.h"

using namespace widgets_test;

namespace {

// Checks which frame name the arrow picks, that creation fails without its sheet, and how the
// pictures alternate over time. Frame number 1 gives the first picture, and the other numbers
// tried, 0 and -5 among them, give the second.
TEST(ArrowSprite, FrameNamesIgnoreTheShape) {
    struct Case {
        int n, shape;
        const char* frame;
    };
    for (const Case& c : {Case{1, 0, "p_arrow_tutorial1.png"}, Case{1, 7, "p_arrow_tutorial1.png"},
                          Case{2, 0, "p_arrow_tutorial2.png"}, Case{2, 3, "p_arrow_tutorial2.png"},
                          Case{0, 0, "p_arrow_tutorial2.png"}, Case{-5, 1, "p_arrow_tutorial2.png"}}) {
        EXPECT_EQ(ArrowSprite::getArrowFilename(c.n, c.shape), c.frame) << c.n << " " << c.shape;
    }
}

using ArrowSpriteTest = WidgetTest;

TEST_F(ArrowSpriteTest, NoArrowBeforeItsSheetIsLoaded) {
    // The fixture has already loaded this sheet, so it is taken out again to make the frame lookup
    // fail.
    Qel::ImageUtils::removeSpriteFrames("parts_02.plist");
    h.clearLog();
    EXPECT_EQ(ArrowSprite::create(0, 1), nullptr);
    EXPECT_TRUE(h.logContains("Invalid spriteFrameName: p_arrow_tutorial1.png"));
}

// The two pictures take turns every 0.5 s, for as long as the arrow is shown.
TEST_F(ArrowSpriteTest, AlternatesItsPicturesEveryHalfSecond) {
    ArrowSprite* arrow = ArrowSprite::create(0, 1);
    ASSERT_NE(arrow, nullptr);
    layer->addChild(arrow);
    EXPECT_EQ(arrow->getContentSize(), frameSize("p_arrow_tutorial1.png"));
    EXPECT_TRUE(shows(arrow, "p_arrow_tutorial1.png"));
    struct Check {
        double at;  // seconds since it was added
        const char* frame;
    };
    double now = 0;
    for (const Check& c : {Check{0.2, "p_arrow_tutorial1.png"}, Check{0.7, "p_arrow_tutorial2.png"},
                           Check{1.2, "p_arrow_tutorial1.png"}, Check{1.7, "p_arrow_tutorial2.png"},
                           Check{10.2, "p_arrow_tutorial1.png"}, Check{10.7, "p_arrow_tutorial2.png"}}) {
        // Advances by the difference, since the times count from the start. Each check falls 0.2 s
        // after a switch, away from the edge: 10.2 s is 20 whole half seconds, an even number, so
        // the first picture shows.
        h.advance(c.at - now);
        now = c.at;
        EXPECT_TRUE(shows(arrow, c.frame)) << "at " << c.at << " s";
    }
    // Still one action after many turns, so the blinking repeats without piling up actions.
    EXPECT_EQ(arrow->getNumberOfRunningActions(), 1u);
}

}  // namespace

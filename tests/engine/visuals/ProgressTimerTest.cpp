/*
 * Checks which part of a sprite a progress gauge draws, as a bar and as a radial sweep. The
 * fixture cuts a 100 x 20 frame out of a larger sheet at (20, 10) and puts the gauge's bottom-left
 * corner at (200, 300). Expected texture rectangles therefore carry the first offset and drawn
 * positions the second. Each test sets the gauge up, draws, and compares the recorded quads.
 */
#include "VisualsTest.h"

#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"

namespace visuals_test {

class ProgressTimerTest : public VisualsTest {
protected:
    void SetUp() override {
        VisualsTest::SetUp();
        writePicture("meter.png", 256, 64);
        writeSheet("meter.plist", "meter.png", {{"p_meter3.png", Rect(20, 10, 100, 20)}});
        ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("meter.plist"));
        layer = runLayer();
        gauge = ProgressTimer::create(Sprite::createWithSpriteFrameName("p_meter3.png"));
        gauge->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        gauge->setPosition(200, 300);
        layer->addChild(gauge);
    }
    Layer* layer = nullptr;
    ProgressTimer* gauge = nullptr;
};

// One bar setting and its outcome, given twice because sprite space counts y upwards and the
// texture rectangle counts it downwards.
struct BarCase {
    Vec2 midpoint, rate;
    float percentage;
    Rect shown;    // in the sprite's space
    Rect texRect;  // of the drawn quad
};
// How the case shows in test listings and failures.
void PrintTo(const BarCase& c, std::ostream* os) { *os << "midpoint " << c.midpoint.x << "," << c.midpoint.y << " rate " << c.rate.x << "," << c.rate.y << " at " << c.percentage << "%"; }

class ProgressBars : public ProgressTimerTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(ProgressBars, ShowThePartThePercentageUncovers) {
    const BarCase& c = GetParam();
    gauge->setType(ProgressTimer::Type::BAR);
    gauge->setMidpoint(c.midpoint);
    gauge->setBarChangeRate(c.rate);
    gauge->setPercentage(c.percentage);
    // The 250 percent case passes only if the setter limits the value to 100.
    EXPECT_LE(gauge->getPercentage(), 100.f);
    EXPECT_EQ(gauge->getBarRect(), c.shown);
    draw();
    // At 0 percent the bar has no width, so no quad may be recorded and there is no texture
    // rectangle to compare.
    if (c.shown.size.width <= 0 || c.shown.size.height <= 0) {
        EXPECT_TRUE(renderer.quads.empty());
        return;
    }
    ASSERT_EQ(renderer.quads.size(), 1u);
    EXPECT_EQ(renderer.quads[0].texRect, c.texRect);
    EXPECT_EQ(renderer.quads[0].origin, Vec2(200, 300) + c.shown.origin);
}

// The midpoint is where the bar grows from, the rate says which axes shrink. With midpoint x 1 and
// 25 percent, the bar starts at 100 - 25 = 75 and its texture at 20 + 75 = 95. With rate (0, 1) at
// 50 percent the lower half shows, which begins 10 down in the texture, at y 20. With a centred
// midpoint, 50 x 10 remains at (25, 5).
INSTANTIATE_TEST_SUITE_P(
    Bars, ProgressBars,
    ::testing::Values(BarCase{Vec2(0, 0), Vec2(1, 0), 50, Rect(0, 0, 50, 20), Rect(20, 10, 50, 20)},
                      BarCase{Vec2(0, 0), Vec2(1, 0), 100, Rect(0, 0, 100, 20), Rect(20, 10, 100, 20)},
                      BarCase{Vec2(0, 0), Vec2(1, 0), 250, Rect(0, 0, 100, 20), Rect(20, 10, 100, 20)},
                      BarCase{Vec2(0, 0), Vec2(1, 0), 0, Rect(0, 0, 0, 20), Rect()},
                      BarCase{Vec2(1, 0), Vec2(1, 0), 25, Rect(75, 0, 25, 20), Rect(95, 10, 25, 20)},
                      BarCase{Vec2(0, 0), Vec2(0, 1), 50, Rect(0, 0, 100, 10), Rect(20, 20, 100, 10)},
                      BarCase{Vec2(0.5f, 0.5f), Vec2(1, 1), 50, Rect(25, 5, 50, 10), Rect(45, 15, 50, 10)}));

// The sweep turns around the sprite's centre, at (200 + 50, 300 + 10) = (250, 310), which gives
// the limits in the cases.
TEST_F(ProgressTimerTest, RadialSweepsClockwiseFromTwelve) {
    gauge->setType(ProgressTimer::Type::RADIAL);
    struct {
        float percentage;
        bool reverse;
        bool (*inside)(Vec2 centreOfCell);
    } cases[] = {
        {25, false, [](Vec2 c) { return c.x > 250 && c.y > 310; }},
        {50, false, [](Vec2 c) { return c.x > 250; }},
        {50, true, [](Vec2 c) { return c.x < 250; }},
    };
    for (const auto& c : cases) {
        gauge->setPercentage(c.percentage);
        gauge->setReverseDirection(c.reverse);
        draw();
        ASSERT_FALSE(renderer.quads.empty());
        for (const auto& q : renderer.quads) {
            EXPECT_TRUE(c.inside((q.origin + q.corner) / 2)) << c.percentage << " reverse " << c.reverse;
        }
    }
    // The direction is still reversed from the last case; a full gauge must come out as one quad
    // all the same.
    gauge->setPercentage(100);
    draw();
    ASSERT_EQ(renderer.quads.size(), 1u) << "full: the whole sprite at once";
    EXPECT_EQ(renderer.quads[0].texRect, Rect(20, 10, 100, 20));
}

}  // namespace visuals_test

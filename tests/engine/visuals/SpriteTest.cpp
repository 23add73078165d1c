/*
 * Checks how sprites take their size, offset, texture and tint from sheet frames, picture files or
 * nothing at all. The fixture writes one picture and a sheet of three frames into the scratch
 * directory and loads the sheet through the frame cache. Tests then build sprites from those
 * frames, draw the scene through the recording renderer and compare the recorded quads with the
 * numbers in the sheet.
 */
#include "VisualsTest.h"

#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"

namespace visuals_test {

class SpriteTest : public VisualsTest {
protected:
    void SetUp() override {
        // The base must run first: it points FileUtils at the scratch root, where the short name
        // "sheet.plist" is looked up below.
        VisualsTest::SetUp();
        sheetTexture = writePicture("sheet.png", 128, 64);
        writeSheet("sheet.plist", "sheet.png",
                   {{"plain.png", Rect(0, 0, 40, 20)},
                    {"trimmed.png", Rect(40, 0, 30, 10), false, Vec2(2, -1), Size(36, 16)},
                    {"turned.png", Rect(80, 0, 10, 30), true}});
        // A fatal failure in SetUp keeps the test body from running, so no test looks up frames of
        // a sheet that failed to load.
        ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist"));
    }
    std::string sheetTexture;
};

struct PlacementCase {
    const char* frame;
    bool flipX, flipY;
    Size content;
    // Expected lower left corner of the trimmed picture, measured after the flips have mirrored
    // the frame's offset.
    Vec2 quadOrigin;  // inside the content box
};
// How the case shows in test listings and failures.
void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.frame << (c.flipX ? " flipped in x" : "") << (c.flipY ? " flipped in y" : ""); }

class SpritePlacement : public SpriteTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(SpritePlacement, ContentIsTheUntrimmedSizeAndTheQuadSitsAtTheOffset) {
    const PlacementCase& c = GetParam();
    Layer* layer = runLayer();
    Sprite* sprite = Sprite::createWithSpriteFrameName(c.frame);
    ASSERT_NE(sprite, nullptr);
    // The flips come before the offset is read because they change it: "trimmed.png" has its quad
    // at x = 5 unflipped and at x = 1 flipped.
    sprite->setFlippedX(c.flipX);
    sprite->setFlippedY(c.flipY);
    EXPECT_EQ(sprite->getContentSize(), c.content);
    EXPECT_EQ(sprite->getOffsetPosition(), c.quadOrigin);

    // With the anchor at the bottom left, the position is the corner of the content box, so the
    // quad must start at (100, 200) plus its offset; for the unflipped trimmed frame that is (105,
    // 202).
    sprite->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    sprite->setPosition(100, 200);
    layer->addChild(sprite);
    draw();
    ASSERT_EQ(renderer.quads.size(), 1u);
    const auto& q = renderer.quads[0];
    EXPECT_EQ(q.texture, sheetTexture);
    EXPECT_EQ(q.origin, Vec2(100, 200) + c.quadOrigin);
    EXPECT_EQ(q.flipX, c.flipX);
    EXPECT_EQ(q.flipY, c.flipY);
}

// The trimmed frame is 30 x 10 inside 36 x 16, which leaves margins of 3 and 3 when centred. Its
// offset (2, -1) gives (3 + 2, 3 - 1) = (5, 2); a flip negates the offset on its axis, giving x =
// 3 - 2 = 1 or y = 3 + 1 = 4.
INSTANTIATE_TEST_SUITE_P(
    Frames, SpritePlacement,
    ::testing::Values(PlacementCase{"plain.png", false, false, Size(40, 20), Vec2(0, 0)},
                      PlacementCase{"trimmed.png", false, false, Size(36, 16), Vec2(5, 2)},
                      PlacementCase{"trimmed.png", true, false, Size(36, 16), Vec2(1, 2)},
                      PlacementCase{"trimmed.png", false, true, Size(36, 16), Vec2(5, 4)},
                      PlacementCase{"turned.png", false, false, Size(10, 30), Vec2(0, 0)}));

TEST_F(SpriteTest, DrawsItsRectTintedWithTheDisplayedColourAndOpacity) {
    Layer* layer = runLayer();
    Node* parent = Node::create();
    // Both cascades are switched on so that the parent's colour and opacity reach the child, whose
    // own values are left at their defaults.
    parent->setCascadeColorEnabled(true);
    parent->setCascadeOpacityEnabled(true);
    parent->setColor(Color3B(255, 128, 0));
    parent->setOpacity(128);
    layer->addChild(parent);
    Sprite* sprite = Sprite::createWithSpriteFrameName("turned.png");
    parent->addChild(sprite);
    draw();
    ASSERT_EQ(renderer.quads.size(), 1u);
    EXPECT_EQ(renderer.quads[0].texRect, Rect(80, 0, 10, 30));
    EXPECT_TRUE(renderer.quads[0].rotated);
    EXPECT_EQ(renderer.quads[0].size, Size(10, 30));
    EXPECT_EQ(renderer.quads[0].tint, Color4B(255, 128, 0, 128));
    // Parent and sprite stay at (0, 0), so the middle anchor moves the 10 x 30 quad by half its
    // size.
    EXPECT_EQ(renderer.quads[0].origin, Vec2(-5, -15)) << "anchored at its middle by default";
}

TEST_F(SpriteTest, FilesEmptySpritesAndTextureRects) {
    Layer* layer = runLayer();
    std::string picture = writePicture("img/bg/bg.png", 64, 32);
    Sprite* fromFile = Sprite::create("img/bg/bg.png");
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(fromFile->getContentSize(), Size(64, 32));
    EXPECT_EQ(fromFile->getTextureRect(), Rect(0, 0, 64, 32));
    EXPECT_EQ(Sprite::create("img/bg/none.png"), nullptr);

    // An empty sprite given a frame's rectangle covers it but draws nothing.
    Sprite* area = Sprite::create();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->getContentSize(), Size::ZERO);
    area->setTextureRect(SpriteFrameCache::getInstance()->getSpriteFrameByName("plain.png")->getRect());
    EXPECT_EQ(area->getContentSize(), Size(40, 20));

    // The empty sprite is added as well, so the single recorded quad proves that it drew nothing
    // despite its size of 40 x 20.
    layer->addChild(area);
    layer->addChild(fromFile);
    draw();
    ASSERT_EQ(renderer.quads.size(), 1u);
    EXPECT_EQ(renderer.quads[0].texture, picture);
}

TEST_F(SpriteTest, FramesChangeByObjectOrNameAndUnknownNamesKeepTheFrame) {
    Sprite* sprite = Sprite::createWithSpriteFrameName("plain.png");
    SpriteFrame* trimmed = SpriteFrameCache::getInstance()->getSpriteFrameByName("trimmed.png");
    sprite->setSpriteFrame(trimmed);
    EXPECT_TRUE(sprite->isFrameDisplayed(trimmed));
    EXPECT_EQ(sprite->getContentSize(), Size(36, 16));

    sprite->setSpriteFrame("plain.png");
    EXPECT_EQ(sprite->getContentSize(), Size(40, 20));
    // An unknown name must leave a log line and the frame set just before it.
    sprite->setSpriteFrame("nothing.png");
    EXPECT_TRUE(logged("nothing.png"));
    EXPECT_TRUE(sprite->isFrameDisplayed(SpriteFrameCache::getInstance()->getSpriteFrameByName("plain.png")));

    SpriteFrame* now = sprite->getSpriteFrame();
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->getRect(), Rect(0, 0, 40, 20));
    EXPECT_EQ(now->getOriginalSize(), Size(40, 20));
}

}  // namespace visuals_test

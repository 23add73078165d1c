/*
 * Checks what DrawNode and ClippingNode hand to the renderer: filled polygons with their colours
 * and world corners, and the rectangle that children are clipped to. Each test builds its nodes
 * under the fixture's running layer, draws once and reads the recorded lists. The fixture loads a
 * sheet with the one sprite frame used as a stencil.
 */
#include "VisualsTest.h"

#include "engine/ClippingNode.h"
#include "engine/DrawNode.h"
#include "engine/Sprite.h"

namespace visuals_test {

class ClippingTest : public VisualsTest {
protected:
    void SetUp() override {
        VisualsTest::SetUp();
        writePicture("girl.png", 64, 128);
        writeSheet("girl.plist", "girl.png", {{"girl1.png", Rect(0, 0, 40, 80)}});
        ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("girl.plist"));
        layer = runLayer();
    }
    Layer* layer = nullptr;
};

TEST_F(ClippingTest, ShapesAreFilledWhiteUnlessColoured) {
    DrawNode* shapes = DrawNode::create();
    shapes->setPosition(10, 20);
    shapes->drawSolidRect(Vec2(0, 0), Vec2(30, 40));
    const Vec2 triangle[] = {Vec2(0, 0), Vec2(10, 0), Vec2(0, 10)};
    // Adds four polygons, the red fill first and then a blue band for each of the three edges,
    // which puts the next shape at index 5.
    shapes->drawPolygon(triangle, 3, Color4F(1, 0, 0, 1), 2, Color4F(0, 0, 1, 1));
    shapes->drawSolidPoly(triangle, 3);
    // Set after the shapes were added and still applied to all of them, scaling a full alpha to
    // 128.
    shapes->setOpacity(128);
    layer->addChild(shapes);
    draw();
    ASSERT_EQ(renderer.polys.size(), 1u + 1u + 3u + 1u) << "rect, fill, a band per edge, solid";
    EXPECT_EQ(renderer.polys[0].color, Color4B(255, 255, 255, 128));
    EXPECT_EQ(renderer.polys[0].world[0], Vec2(10, 20));
    // The node's position is added to the corner: (30, 40) + (10, 20) is (40, 60).
    EXPECT_EQ(renderer.polys[0].world[2], Vec2(40, 60));
    EXPECT_EQ(renderer.polys[1].color, Color4B(255, 0, 0, 128));
    EXPECT_EQ(renderer.polys[2].color, Color4B(0, 0, 255, 128));
    EXPECT_EQ(renderer.polys[5].color, Color4B(255, 255, 255, 128));
}

// The white silhouette: a white rectangle clipped by the girl's sprite.
TEST_F(ClippingTest, ChildrenAreClippedToTheStencilsBoxAndTheStencilIsNotDrawn) {
    Sprite* stencil = Sprite::createWithSpriteFrameName("girl1.png");
    // Makes the 40 x 80 stencil reach from -20 to 20 and from 0 to 80 around the node's origin,
    // the same area as the white rectangle.
    stencil->setAnchorPoint(Vec2::ANCHOR_MIDDLE_BOTTOM);
    DrawNode* white = DrawNode::create();
    white->drawSolidRect(Vec2(-20, 0), Vec2(20, 80));
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setAlphaThreshold(0.01f);
    clip->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    clip->setScale(1.5f);
    clip->setPosition(320, 200);
    clip->addChild(white);
    EXPECT_FALSE(stencil->isRunning());
    layer->addChild(clip);
    EXPECT_TRUE(stencil->isRunning()) << "the stencil follows the clipping node";
    EXPECT_FLOAT_EQ(clip->getAlphaThreshold(), 0.01f);

    draw();
    // A drawn stencil would have left a quad, as it is the only sprite here.
    EXPECT_TRUE(renderer.quads.empty());
    ASSERT_EQ(renderer.clips.size(), 1u);
    // Scaled by 1.5 the box is 60 x 120, centred on x 320 and standing on y 200.
    EXPECT_EQ(renderer.clips[0], Rect(320 - 30, 200, 60, 120));
    EXPECT_EQ(renderer.clips[0], clip->getClipRect());
    EXPECT_EQ(renderer.depth, 0);
    ASSERT_EQ(renderer.polys.size(), 1u);
    EXPECT_EQ(renderer.polys[0].color, Color4B::WHITE);

    clip->removeFromParentAndCleanup(true);
    EXPECT_FALSE(stencil->isRunning());
}

}  // namespace visuals_test

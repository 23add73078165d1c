/*
 * Checks how a nine-slice sprite is cut, stretched and drawn, and how it treats its children. The
 * fixture puts an upright and a turned frame on one sheet, so the cutting can be followed down to
 * texture rectangles. The slicing tests rely on the order of the recorded quads: rows from the
 * top, and columns from the left within a row. The remaining tests cover colour and opacity passed
 * down to children, and the result for an unknown frame name.
 */
#include "VisualsTest.h"

#include "engine/Label.h"
#include "engine/Scale9Sprite.h"

namespace visuals_test {

using ui::Scale9Sprite;

class Scale9SpriteTest : public VisualsTest {
protected:
    void SetUp() override {
        VisualsTest::SetUp();
        writePicture("talk.png", 128, 64);
        // The second frame is marked as turned: its 30 x 20 picture takes up 20 x 30 on the sheet.
        writeSheet("talk.plist", "talk.png",
                   {{"balloon.png", Rect(10, 4, 30, 30)}, {"turned.png", Rect(60, 4, 30, 20), true}});
        ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("talk.plist"));
        layer = runLayer();
    }
    Layer* layer = nullptr;
};

struct SliceCase {
    Size content;
    std::vector<float> columns, rows;  // destination widths left to right, heights bottom to top
};
// How the case shows in test listings and failures.
void PrintTo(const SliceCase& c, std::ostream* os) { *os << c.content.width << "x" << c.content.height; }

class Scale9Slices : public Scale9SpriteTest, public ::testing::WithParamInterface<SliceCase> {};

// Resizes the balloon and compares each piece's place, size and source with a grid worked out from
// the case.
TEST_P(Scale9Slices, CornersKeepTheirSizeAndTheRestStretches) {
    const SliceCase& c = GetParam();
    // The balloon's insets: origin (0.3 w, 0.3 h), size (0.4 w, 0.4 h).
    Scale9Sprite* balloon = Scale9Sprite::createWithSpriteFrameName("balloon.png", Rect(9, 9, 12, 12));
    ASSERT_NE(balloon, nullptr);
    EXPECT_EQ(balloon->getOriginalSize(), Size(30, 30));
    balloon->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    balloon->setPosition(100, 100);
    balloon->setContentSize(c.content);
    layer->addChild(balloon);
    draw();
    // Pieces that shrank to nothing are not drawn.
    size_t pieces = 0;
    // Counts the cells that have an area; a 9 x 18 balloon keeps only its four corners.
    for (float w : c.columns) {
        for (float h : c.rows) pieces += w > 0 && h > 0;
    }
    ASSERT_EQ(renderer.quads.size(), pieces);
    // The insets cut the 30-point picture into 9, 12 and 9 both ways, starting at 0, 9 and 21. The
    // source stays the same whatever the target size.
    const float srcSize[3] = {9, 12, 9}, srcStart[3] = {0, 9, 21};
    size_t i = 0;
    // Starts at the top edge and steps down before each row, because a quad's origin is its
    // bottom-left corner. For the 100 x 50 case the rows lie at y 141, 109 and 100.
    float y = 100 + c.content.height;
    for (int row = 0; row < 3; ++row) {  // from the top
        float x = 100;
        // The case lists its rows from the bottom while the quads come from the top, so the index
        // is turned round.
        float h = c.rows[2 - row];
        y -= h;
        for (int col = 0; col < 3; ++col) {
            float w = c.columns[col];
            if (w > 0 && h > 0) {
                const auto& q = renderer.quads[i++];
                EXPECT_EQ(q.origin, Vec2(x, y)) << "row " << row << " column " << col;
                EXPECT_EQ(q.size, Size(w, h)) << "row " << row << " column " << col;
                EXPECT_EQ(q.texRect, Rect(10 + srcStart[col], 4 + srcStart[row], srcSize[col], srcSize[row]))
                    << "row " << row << " column " << col;
            }
            // Moves on past empty cells too, so the next column still lands in its place.
            x += w;
        }
    }
}

// At 100 x 50 the corners keep 9 and the middle takes the rest, 82 and 32. A width of 9 cannot
// hold two corners of 9, so they shrink to 4.5 each with no middle, while a height of 18 just fits
// them.
INSTANTIATE_TEST_SUITE_P(Sizes, Scale9Slices,
                         ::testing::Values(SliceCase{Size(30, 30), {9, 12, 9}, {9, 12, 9}},
                                           SliceCase{Size(100, 50), {9, 82, 9}, {9, 32, 9}},
                                           SliceCase{Size(9, 18), {4.5f, 0, 4.5f}, {9, 0, 9}}));

// The region covers x 60 to 80 and y 4 to 34 on the sheet. The picture's rows run across it from
// right to left and its columns run downwards, but the rectangles keep the unturned width and
// height.
TEST_F(Scale9SpriteTest, RotatedFramesAreCutInTheirStoredPlace) {
    Scale9Sprite* s = Scale9Sprite::createWithSpriteFrameName("turned.png", Rect(10, 5, 10, 10));
    ASSERT_NE(s, nullptr);
    s->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    layer->addChild(s);
    draw();
    ASSERT_EQ(renderer.quads.size(), 9u);
    // The top-left corner (10 x 5 of the picture) is stored at the right end of the turned region.
    EXPECT_EQ(renderer.quads[0].texRect, Rect(60 + 20 - 5, 4, 10, 5));
    EXPECT_TRUE(renderer.quads[0].rotated);
    // The bottom-right corner goes to the left end, lower down.
    EXPECT_EQ(renderer.quads[8].texRect, Rect(60, 4 + 20, 10, 5));
}

TEST_F(Scale9SpriteTest, ColourAndOpacityCascadeToChildren) {
    // A greyed-out balloon greys its label and icon with it, with no setting by the caller.
    Scale9Sprite* balloon = Scale9Sprite::createWithSpriteFrameName("balloon.png", Rect(9, 9, 12, 12));
    ASSERT_NE(balloon, nullptr);
    Label* label = Label::createWithSystemFont("こんにちは", "", 20);
    balloon->addChild(label);
    Node* icon = Node::create();
    balloon->addChild(icon);
    layer->addChild(balloon);
    // The children are white and opaque themselves, so the balloon's values must show in them
    // unchanged.
    balloon->setColor(Color3B(128, 128, 128));
    balloon->setOpacity(100);
    for (Node* child : {static_cast<Node*>(label), icon}) {
        EXPECT_EQ(child->getDisplayedColor(), Color3B(128, 128, 128));
        EXPECT_EQ(child->getDisplayedOpacity(), 100);
    }
    Node* later = Node::create();  // added after the change: takes it at once
    balloon->addChild(later);
    EXPECT_EQ(later->getDisplayedColor(), Color3B(128, 128, 128));
    // Cascading must be on for a sprite made without a frame as well.
    Scale9Sprite* empty = Scale9Sprite::create();
    EXPECT_TRUE(empty->isCascadeColorEnabled());
    EXPECT_TRUE(empty->isCascadeOpacityEnabled());
}

TEST_F(Scale9SpriteTest, ChildrenDrawOverItAndMissingFramesAreNull) {
    Scale9Sprite* balloon = Scale9Sprite::createWithSpriteFrameName("balloon.png", Rect(9, 9, 12, 12));
    balloon->setCascadeOpacityEnabled(true);
    balloon->setOpacity(0);
    balloon->addChild(Label::createWithSystemFont("こんにちは", "", 20));
    balloon->setPreferredSize(Size(200, 60));
    EXPECT_EQ(balloon->getContentSize(), Size(200, 60));
    layer->addChild(balloon);
    draw();
    ASSERT_EQ(renderer.texts.size(), 1u);
    // Full transparency does not drop the label: its text still reaches the renderer, carrying the
    // balloon's opacity of 0.
    EXPECT_EQ(renderer.texts[0].opacity, 0);
    EXPECT_EQ(Scale9Sprite::createWithSpriteFrameName("none.png", Rect(1, 1, 1, 1)), nullptr);
    EXPECT_TRUE(logged("none.png"));
}

}  // namespace visuals_test

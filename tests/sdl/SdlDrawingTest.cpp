// What the window backend draws: text with the Japanese font, sprites from the generated
// art through the letterbox, transforms and stored rotation, clipping, and screen captures.
#include <cmath>

#include "SdlFixture.h"
#include "TestPictures.h"
#include "engine/Capture.h"
#include "engine/ClippingNode.h"
#include "engine/DrawNode.h"
#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/Label.h"
#include "engine/ParticleSystem.h"
#include "engine/Png.h"
#include "engine/ProgressTimer.h"
#include "engine/Scale9Sprite.h"
#include "engine/Services.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

using namespace engine;

namespace {

// Pixels brighter than mid grey in [x0, x1) x [y0, y1).
int brightPixels(const std::vector<uint8_t>& px, int width, int x0, int y0, int x1, int y1) {
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            // Four bytes per pixel, rows from the top: in a picture 640 wide, x 2 in row 1 starts
            // at byte 2568. Nothing checks the bounds, so callers must pass a box that lies inside
            // the picture.
            const size_t i = (static_cast<size_t>(y) * width + x) * 4;
            // Compares the sum of the three channels with 384, so pure red, at 255, does not count
            // as bright.
            if (px[i] + px[i + 1] + px[i + 2] > 3 * 128) ++count;
        }
    return count;
}

// A clip at (100, 100), twice the size of its stencil, the picture (20 x 20: 80..120 each
// way), over a white square larger than it; null when the picture cannot be read.
ClippingNode* holedClipOverWhite(const std::string& picture, float threshold) {
    auto* stencil = Sprite::create(picture);
    if (!stencil) return nullptr;
    auto* clip = ClippingNode::create(stencil);
    clip->setAlphaThreshold(threshold);
    clip->setPosition(100, 100);
    // The scale acts on the stencil and the children alike: 20 points become 40, which around 100
    // gives 80..120.
    clip->setScale(2);
    auto* white = LayerColor::create(Color4B(255, 255, 255, 255), 100, 100);
    // Puts the square at -50..50 in the clip's own points, 0..200 once scaled, so that only the
    // stencil can limit what is seen of it.
    white->setPosition(-50, -50);
    clip->addChild(white);
    return clip;
}

}  // namespace

class SdlDrawingTest : public SdlFixture {};

TEST_F(SdlDrawingTest, JapaneseLabelsRenderVisiblePixelsInTheirBox) {
    struct Case {
        const char* font;
        bool ttf;
    };
    // The game's own font file is not shipped here: the label falls back to the Japanese font.
    const Case cases[] = {{"", false}, {"fonts/Marker Felt.ttf", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font);
        // Frame and design have the same size, so a design point is one output pixel and the
        // label's box can be used directly on the pixels.
        start(Size(640, 1136), Size(640, 1136));
        Label* label = c.ttf ? Label::createWithTTF("日本語のラベル", c.font, 48)
                             : Label::createWithSystemFont("日本語のラベル", c.font, 48);
        ASSERT_NE(label, nullptr);
        label->setPosition(320, 568);
        scene->addChild(label);
        // Seven full-width glyphs of the real font, one line.
        const Size size = label->getContentSize();
        EXPECT_NEAR(size.width, 7 * 48, 8);
        EXPECT_GE(size.height, 48);
        EXPECT_LT(size.height, 2 * 48);
        render();
        const int x0 = static_cast<int>(320 - size.width / 2), x1 = static_cast<int>(320 + size.width / 2);
        // The label sits at half of 1136, so its box covers the same rows whether counted from the
        // top or from the bottom, and y needs no turning over.
        const int y0 = static_cast<int>(568 - size.height / 2), y1 = static_cast<int>(568 + size.height / 2);
        const int inside = brightPixels(pixels, width, x0, y0, x1, y1);
        EXPECT_GT(inside, 7 * 100) << "glyph pixels inside the label's box";
        // The count over the whole frame equals the count in the box only if no bright pixel lies
        // outside it.
        EXPECT_EQ(brightPixels(pixels, width, 0, 0, width, height), inside) << "pixels outside the box";
        // The fixture is taken down and set up by hand between cases; SetUp also follows the last
        // case, because the framework calls TearDown once more when the test ends.
        TearDown();
        SetUp();
    }
}

TEST_F(SdlDrawingTest, TextIsMeasuredWithTheRealFontAndWrapsByCodePoint) {
    start(Size(320, 320), Size(320, 320));
    TextMetrics& metrics = Services::get().metrics();
    // Makes sure the shared service is the window backend's own measurer, so the numbers below
    // come from the font that is drawn.
    EXPECT_EQ(&metrics, &backend->getTextMetrics());
    const Size one = metrics.measure("あいう", "", 30, 0);
    EXPECT_NEAR(one.width, 90, 3);
    const Size wrapped = metrics.measure("あいう", "", 30, 65);
    // Two glyphs of 30 fit into 65 and the third does not, so the widest line is 60 and there are
    // two lines.
    EXPECT_NEAR(wrapped.width, 60, 3);
    EXPECT_FLOAT_EQ(wrapped.height, 2 * one.height);
    EXPECT_FLOAT_EQ(metrics.measure("あ\n", "", 30, 0).height, 2 * one.height) << "an empty last line";
    EXPECT_EQ(metrics.measure("", "", 30, 0), Size::ZERO);
    EXPECT_LT(metrics.measure("abc", "", 30, 0).width, one.width) << "ASCII is narrower than kana";
}

TEST_F(SdlDrawingTest, PlaceholderSpriteShowsItsColourThroughTheLetterbox) {
    // A square frame showing the tall design: pillars left and right.
    start(Size(400, 400), Size(640, 1136));
    // Loads the real generated sheet; both the frame and the expected colour are taken from it.
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("img/parts_01.plist"));
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName("button_cam1.png");
    ASSERT_NE(frame, nullptr);
    // The generated picture's fill colour, read from the sheet a few pixels in from its
    // bottom-left corner (its name is written in the top-left one).
    std::vector<uint8_t> sheet;
    int sw = 0, sh = 0;
    // Reading the colour from the PNG itself keeps the test valid when the generated art changes
    // its colours.
    ASSERT_TRUE(readPng(frame->getTexture()->getPath(), sheet, sw, sh));
    const Rect r = frame->getRect();
    // PNG rows run from the top, so the frame's bottom edge is origin.y + height. For a 100 x 100
    // frame at (0, 0) this picks row 92, column 8, times four bytes.
    const size_t fill =
        ((static_cast<size_t>(r.origin.y + r.size.height) - 8) * sw + static_cast<size_t>(r.origin.x) + 8) * 4;
    const int fr = sheet[fill], fg = sheet[fill + 1], fb = sheet[fill + 2];

    auto* backdrop = DrawNode::create();
    // Reaches 200 points past the design on each side, so that colour in the pillars would show
    // that the letterbox does not cut it off.
    backdrop->drawSolidRect(Vec2(-200, -200), Vec2(840, 1336), Color4F(0, 0, 1, 1));
    // The lower z order keeps the backdrop behind the sprite.
    scene->addChild(backdrop, -1);
    Sprite* sprite = Sprite::createWithSpriteFrameName("button_cam1.png");
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition(100, 900);  // 100 x 100, centred there
    scene->addChild(sprite);
    render();
    ASSERT_EQ(width, 400);
    ASSERT_EQ(height, 400);

    // Height limits the scale: 400 / 1136 is about 0.352, so the design is about 225 pixels wide
    // and starts about 87 pixels from the left.
    const float scale = 400.f / 1136, left = (400 - 640 * scale) / 2;
    auto frameX = [&](float x) { return static_cast<int>(std::lround(left + x * scale)); };
    // Design y runs upwards and pixel rows downwards: y 900 lands on row 83.
    auto frameY = [&](float y) { return static_cast<int>(std::lround(400 - y * scale)); };
    // Near the sprite's bottom-left corner, inside its border: the picture's fill.
    const Pixel corner = at(frameX(50 + 10), frameY(850 + 10));
    // The tolerance of 2 leaves room for rounding when the picture is scaled down.
    EXPECT_TRUE(sameColour(corner, fr, fg, fb, 2)) << corner;
    // Just right of the sprite: the backdrop.
    EXPECT_TRUE(sameColour(at(frameX(150 + 6), frameY(900)), 0, 0, 255, 2)) << at(frameX(150 + 6), frameY(900));
    // The pillars stay black although the backdrop reaches beyond the design area.
    EXPECT_TRUE(sameColour(at(10, 200), 0, 0, 0, 0)) << at(10, 200);
    EXPECT_TRUE(sameColour(at(390, 200), 0, 0, 0, 0)) << at(390, 200);
    // Design x 2 falls on column 88, right beside the pillar, which pins down where the pillar
    // ends.
    EXPECT_TRUE(sameColour(at(frameX(2), 200), 0, 0, 255, 2)) << at(frameX(2), 200);
}

TEST_F(SdlDrawingTest, FlipsRotationAndTurnedFramesPutEachQuarterInItsPlace) {
    // A 20 x 20 picture: red top-left, green top-right, blue bottom-left, white bottom-right.
    const uint8_t R[4] = {255, 0, 0, 255}, G[4] = {0, 255, 0, 255}, B[4] = {0, 0, 255, 255}, W[4] = {255, 255, 255, 255};
    // Builds the picture from four colours given in reading order, with row 0 at the top.
    auto quarters = [&](const uint8_t* tl, const uint8_t* tr, const uint8_t* bl, const uint8_t* br) {
        std::vector<uint8_t> px(20 * 20 * 4);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                const uint8_t* c = y < 10 ? (x < 10 ? tl : tr) : (x < 10 ? bl : br);
                std::copy(c, c + 4, px.begin() + (y * 20 + x) * 4);
            }
        return px;
    };
    const std::string upright = writable.file("upright.png"), turned = writable.file("turned.png");
    ASSERT_TRUE(writePng(upright, quarters(R, G, B, W), 20, 20));
    // The same picture stored turned 90 degrees clockwise, as a packer stores a rotated frame.
    ASSERT_TRUE(writePng(turned, quarters(B, R, W, G), 20, 20));

    struct Case {
        const char* name;
        bool turnedFrame, flipX, flipY;
        float rotation;
        const uint8_t *tl, *tr, *bl, *br;  // on screen
    };
    // The last two rows matter most: a turned frame must look exactly like the upright one, and a
    // flip must act on the picture as seen, not as stored.
    const Case cases[] = {
        {"as is", false, false, false, 0, R, G, B, W},
        {"flipped x", false, true, false, 0, G, R, W, B},
        {"flipped y", false, false, true, 0, B, W, R, G},
        {"rotated 90 clockwise", false, false, false, 90, B, R, W, G},
        {"turned frame", true, false, false, 0, R, G, B, W},
        {"turned frame flipped x", true, true, false, 0, G, R, W, B},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(Size(400, 400), Size(400, 400));
        Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(c.turnedFrame ? turned : upright);
        ASSERT_NE(texture, nullptr);
        // The third argument says that the picture is stored turned; the sprite has to turn it
        // back when drawing.
        SpriteFrame* frame = SpriteFrame::createWithTexture(texture, Rect(0, 0, 20, 20), c.turnedFrame, Vec2::ZERO,
                                                            Size(20, 20));
        Sprite* sprite = Sprite::createWithSpriteFrame(frame);
        ASSERT_NE(sprite, nullptr);
        sprite->setPosition(200, 200);
        // Twenty points become 200, so the sprite covers 100..300 and the four probes at 150 and
        // 250 lie in the middle of their quarters, away from blended edges.
        sprite->setScale(10);
        sprite->setFlippedX(c.flipX);
        sprite->setFlippedY(c.flipY);
        sprite->setRotation(c.rotation);
        scene->addChild(sprite);
        render();
        auto check = [&](int x, int y, const uint8_t* want, const char* where) {
            EXPECT_TRUE(sameColour(at(x, y), want[0], want[1], want[2], 2)) << at(x, y) << " " << where;
        };
        check(150, 150, c.tl, "top-left");
        check(250, 150, c.tr, "top-right");
        check(150, 250, c.bl, "bottom-left");
        check(250, 250, c.br, "bottom-right");
        // Outside the sprite the frame stays black, which shows that the scaled quad is no larger
        // than expected.
        EXPECT_TRUE(sameColour(at(50, 50), 0, 0, 0, 0)) << at(50, 50);
        TearDown();
        SetUp();
    }
}

TEST_F(SdlDrawingTest, NineSliceAndProgressBarDrawTheirPartsOfThePicture) {
    // 30 x 30: a red ring 10 wide around a green centre; 100 x 20: all green.
    std::vector<uint8_t> ring(30 * 30 * 4), bar(100 * 20 * 4);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            const bool centre = x >= 10 && x < 20 && y >= 10 && y < 20;
            // The casts are needed because braces do not allow an int chosen at run time to narrow
            // to a byte.
            const uint8_t c[4] = {static_cast<uint8_t>(centre ? 0 : 255), static_cast<uint8_t>(centre ? 255 : 0), 0, 255};
            std::copy(c, c + 4, ring.begin() + (y * 30 + x) * 4);
        }
    // Sets green and alpha only; red and blue keep the zero the vector started with.
    for (size_t i = 0; i < bar.size(); i += 4) bar[i + 1] = bar[i + 3] = 255;
    ASSERT_TRUE(writePng(writable.file("ring.png"), ring, 30, 30));
    ASSERT_TRUE(writePng(writable.file("bar.png"), bar, 100, 20));
    start(Size(400, 400), Size(400, 400));

    // The rectangle is the middle ninth, the part that stretches both ways; the 10 points around
    // it form the borders.
    ui::Scale9Sprite* panel = ui::Scale9Sprite::create(writable.file("ring.png"), Rect(10, 10, 10, 10));
    ASSERT_NE(panel, nullptr);
    // With borders of 10, the centre has to grow from 10 x 10 to 280 x 70.
    panel->setContentSize(Size(300, 90));
    panel->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    panel->setPosition(50, 250);  // covers x 50..350, y 250..340 (rows 60..150 from the top)
    scene->addChild(panel);
    ProgressTimer* gauge = ProgressTimer::create(Sprite::create(writable.file("bar.png")));
    ASSERT_NE(gauge, nullptr);
    gauge->setType(ProgressTimer::Type::BAR);
    gauge->setMidpoint(Vec2(0, 0));
    // Change only along x, with the midpoint at the left: the bar fills from left to right at full
    // height, and 50 percent covers x 100..150.
    gauge->setBarChangeRate(Vec2(1, 0));
    gauge->setPercentage(50);
    gauge->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    gauge->setPosition(100, 100);  // x 100..200, y 100..120 (rows 280..300)
    scene->addChild(gauge);
    render();

    struct Probe {
        int x, y, r, g, b;
        const char* what;
    };
    // Probes are output pixels with rows from the top. The one at x 75 is the telling one: it lies
    // 25 in from the panel's left edge, so a picture simply stretched to 300, with a border 100
    // wide, would be red there instead of green.
    const Probe probes[] = {
        {200, 105, 0, 255, 0, "the stretched centre"},
        {55, 65, 255, 0, 0, "a corner keeps its size"},
        {200, 65, 255, 0, 0, "the top edge is stretched, not tiled"},
        {55, 105, 255, 0, 0, "the left edge"},
        {75, 105, 0, 255, 0, "inside the ten-point edge"},
        {345, 145, 255, 0, 0, "the bottom-right corner"},
        {355, 105, 0, 0, 0, "outside the panel"},
        {110, 290, 0, 255, 0, "the filled half of the bar"},
        {190, 290, 0, 0, 0, "the empty half"},
    };
    for (const Probe& p : probes)
        EXPECT_TRUE(sameColour(at(p.x, p.y), p.r, p.g, p.b, 2)) << p.what << " " << at(p.x, p.y);
}

TEST_F(SdlDrawingTest, ClippingNodeLimitsItsChildrenToTheStencil) {
    start(Size(200, 200), Size(200, 200));
    auto* stencil = Node::create();
    // This stencil has no picture, only a size, so its box alone is what clips.
    stencil->setContentSize(Size(50, 40));
    stencil->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    stencil->setPosition(60, 80);
    auto* clip = ClippingNode::create(stencil);
    auto* fill = DrawNode::create();
    // The fill covers the whole screen; whatever is missing from it was cut off by the clip.
    fill->drawSolidRect(Vec2(0, 0), Vec2(200, 200), Color4F(1, 0, 0, 1));
    clip->addChild(fill);
    scene->addChild(clip);
    auto* after = DrawNode::create();  // drawn after the clip ends: unclipped
    after->drawSolidRect(Vec2(0, 0), Vec2(20, 20), Color4F(0, 1, 0, 1));
    scene->addChild(after);
    render();
    EXPECT_TRUE(sameColour(at(85, 200 - 100), 255, 0, 0, 0)) << at(85, 200 - 100);   // inside (60..110, 80..120)
    EXPECT_TRUE(sameColour(at(55, 200 - 100), 0, 0, 0, 0)) << at(55, 200 - 100);     // left of it
    // Design y 125 is row 75, five points above the stencil's top edge at 120.
    EXPECT_TRUE(sameColour(at(85, 200 - 125), 0, 0, 0, 0)) << at(85, 200 - 125);     // above it
    EXPECT_TRUE(sameColour(at(10, 190), 0, 255, 0, 0)) << at(10, 190);         // the later node
}

TEST_F(SdlDrawingTest, StencilBelowFullAlphaClipsToThePicturesPixelsInACapture) {
    // A 20 x 20 stencil, opaque but for a transparent 6 x 6 hole in its middle, shown twice
    // as large on a frame twice the design size (each point is 2 x 2 output pixels).
    const std::string picture = writable.file("holed.png");
    ASSERT_TRUE(testing_support::writeSquareWithHole(picture, 20, 6));
    struct Case {
        float threshold;
        bool holeShowsBackground;
    };
    // At 0.5 the transparent hole is not marked and the background shows through; at 1.0 the whole
    // box clips and the hole is filled with white.
    for (const Case& c : {Case{0.5f, true}, Case{1.0f, false}}) {
        SCOPED_TRACE(c.threshold);
        start(Size(400, 400), Size(200, 200));
        // An opaque blue ground tells "clipped away" apart from "never drawn".
        scene->addChild(LayerColor::create(Color4B(0, 0, 200, 255), 200, 200));
        auto* clip = holedClipOverWhite(picture, c.threshold);
        ASSERT_NE(clip, nullptr);
        auto* faint = LayerColor::create(Color4B(0, 255, 0, 128), 100, 2);  // half see-through: 112..116
        // In the clip's points the strip lies at y 6..8; doubled and moved by 100 that is
        // 112..116, and it spans x 0..200, well past the stencil.
        faint->setPosition(-50, 6);
        clip->addChild(faint);
        scene->addChild(clip);
        bool captured = false;
        std::string path;
        // The callback writes to locals of this loop pass, so the frame has to be stepped before
        // they go out of scope.
        utils::captureScreen(
            [&](bool ok, const std::string& file) {
                captured = ok;
                path = file;
            },
            "stencil.png");
        backend->step(1.0f / 60);
        ASSERT_TRUE(captured);
        int w = 0, h = 0;
        // Reads the capture into the fixture's own pixels, and the size below goes with it, so
        // at() looks at the file instead of the window.
        ASSERT_TRUE(readPng(path, pixels, w, h));
        width = w;
        height = h;
        // Design (x, y) is output pixel (2x, 400 - 2y).
        auto design = [&](float x, float y) { return at(static_cast<int>(2 * x), static_cast<int>(400 - 2 * y)); };
        // The hole is 6 points, doubled to 12, so it covers 94..106 and this probe is its centre.
        const Pixel hole = design(100, 100);
        if (c.holeShowsBackground)
            EXPECT_TRUE(sameColour(hole, 0, 0, 200)) << hole;
        else
            EXPECT_TRUE(sameColour(hole, 255, 255, 255)) << hole;
        EXPECT_TRUE(sameColour(design(84, 84), 255, 255, 255)) << design(84, 84);
        EXPECT_TRUE(sameColour(design(118, 90), 255, 255, 255)) << design(118, 90);
        EXPECT_TRUE(sameColour(design(125, 100), 0, 0, 200)) << design(125, 100) << ": outside the stencil";
        // Alpha 128 of 255 leaves about half of the white: red and blue drop to 127 while green
        // stays at 255.
        EXPECT_TRUE(sameColour(design(84, 114), 127, 255, 127, 3)) << design(84, 114) << ": half green over white";
        // The strip reaches this point but the stencil does not, so a see-through child has to be
        // clipped as well.
        EXPECT_TRUE(sameColour(design(70, 114), 0, 0, 200)) << design(70, 114);
        // The director lets go of this case's scene before the backend it was drawn with is
        // destroyed; the next start() makes a new one.
        engine::Director::getInstance()->reset();
        backend.reset();
    }
}

TEST_F(SdlDrawingTest, NothingShowsInsideAStencilThatMarksNothing) {
    // An inner clip (the holed stencil, 80..120 each way) inside an outer one whose stencil,
    // a 100-point square, lies on the screen or wholly off it.
    const std::string picture = writable.file("holed.png");
    ASSERT_TRUE(testing_support::writeSquareWithHole(picture, 20, 6));
    struct Case {
        float outerAt;
        bool shows;
    };
    // The offscreen case is the real subject: an outer stencil that marks no pixel must hide
    // everything, not be taken for no clipping at all.
    for (const Case& c : {Case{100, true}, Case{-300, false}}) {
        SCOPED_TRACE(c.outerAt);
        start(Size(200, 200), Size(200, 200));
        scene->addChild(LayerColor::create(Color4B(0, 0, 200, 255), 200, 200));
        auto* square = Sprite::create(picture);
        ASSERT_NE(square, nullptr);
        // Five times 20 is 100 points: around 100 the square covers 50..150 with its hole at
        // 85..115, and around -300 it ends at -250, far off the screen.
        square->setScale(5);
        square->setPosition(c.outerAt, c.outerAt);
        auto* outer = ClippingNode::create(square);
        outer->setAlphaThreshold(0.5f);
        auto* inner = holedClipOverWhite(picture, 0.5f);
        ASSERT_NE(inner, nullptr);
        // Nested clips must both let a pixel through for it to show.
        outer->addChild(inner);
        scene->addChild(outer);
        render();
        // x 82 is inside the inner stencil, which starts at 80, left of the inner hole at 94 and
        // left of the outer hole at 85.
        const Pixel p = at(82, 200 - 100);  // marked by the inner stencil, outside the outer's hole
        if (c.shows)
            EXPECT_TRUE(sameColour(p, 255, 255, 255)) << p;
        else
            EXPECT_TRUE(sameColour(p, 0, 0, 200)) << p;
        engine::Director::getInstance()->reset();
        backend.reset();
    }
}

TEST_F(SdlDrawingTest, AdditiveParticlesAddToWhatIsBelow) {
    // One still square particle of 20 points, orange, over blue.
    ValueMap d;
    d["duration"] = -1.0;
    // One particle whose size and colour are the same at start and finish looks alike at any
    // moment of its life, so the time of the capture does not matter.
    d["maxParticles"] = 1;
    d["particleLifespan"] = 100.0;
    d["emissionRate"] = 10.0;
    d["startParticleSize"] = 20.0;
    d["finishParticleSize"] = 20.0;
    // No blue is given, so blue found under the particle can only come from the layer below.
    d["startColorRed"] = 1.0;
    d["startColorGreen"] = 0.4;
    d["startColorAlpha"] = 1.0;
    d["finishColorRed"] = 1.0;
    d["finishColorGreen"] = 0.4;
    d["finishColorAlpha"] = 1.0;
    struct Case {
        int dst;
        int blue;  // what is left of the blue below
    };
    // With 1 the blue below is kept in full and stays 200; with 771 an opaque particle leaves
    // nothing of it.
    for (const Case& c : {Case{1, 200}, Case{771, 0}}) {
        SCOPED_TRACE(c.dst);
        d["blendFuncSource"] = 770;
        d["blendFuncDestination"] = c.dst;
        // Written anew under the same name in each pass, and before the particle system is created
        // from it.
        ASSERT_TRUE(FileUtils::getInstance()->writeToFile(d, writable.file("glow.plist")));
        start(Size(200, 200), Size(200, 200));
        scene->addChild(LayerColor::create(Color4B(0, 0, 200, 255), 200, 200));
        auto* glow = ParticleSystemQuad::create(writable.file("glow.plist"));
        ASSERT_NE(glow, nullptr);
        glow->setPosition(100, 100);
        scene->addChild(glow);
        // At 10 particles a second, 0.2 seconds are enough for the first one, and maxParticles
        // holds the count at one.
        backend->step(0.2f);
        ASSERT_EQ(glow->getParticleCount(), 1u);
        render();
        // Green is 0.4 of 255, which is 102; red and green have nothing below them to add to, so
        // they are the same in both cases.
        EXPECT_TRUE(sameColour(at(100, 100), 255, 102, c.blue)) << at(100, 100);
        // The particle covers 90..110, so 50 points to the right the layer must be untouched.
        EXPECT_TRUE(sameColour(at(150, 100), 0, 0, 200)) << at(150, 100);
        engine::Director::getInstance()->reset();
        backend.reset();
    }
}

TEST_F(SdlDrawingTest, ShippedParticleFilesSayHowTheyBlend) {
    start(Size(200, 200), Size(200, 200));
    struct Case {
        const char* file;
        bool additive;
    };
    // Fire and sparkles glow; smoke, dark when the meat burns, is mixed by its alpha.
    for (const Case& c : {Case{"img/particle/fire.plist", true}, Case{"img/particle/shinka.plist", true},
                          Case{"img/particle/smoke.plist", false}}) {
        // Nothing is drawn here: the blend choice can be read as soon as the file is loaded.
        auto* particles = ParticleSystemQuad::create(c.file);
        ASSERT_NE(particles, nullptr) << c.file;
        EXPECT_EQ(particles->isBlendAdditive(), c.additive) << c.file;
    }
}

TEST_F(SdlDrawingTest, ScreenCaptureWritesAPngOfTheFrameSize) {
    // The frame is half the design in each direction, so a capture of the wrong size would show at
    // once; the equal proportions leave no black bars, and the first pixel is already backdrop.
    start(Size(320, 568), Size(640, 1136));
    auto* backdrop = DrawNode::create();
    backdrop->drawSolidRect(Vec2(0, 0), Vec2(640, 1136), Color4F(1, 1, 0, 1));
    scene->addChild(backdrop);
    int calls = 0;
    bool succeeded = false;
    std::string path;
    utils::captureScreen(
        [&](bool ok, const std::string& file) {
            ++calls;
            succeeded = ok;
            path = file;
        },
        "screenshot.png");
    EXPECT_EQ(calls, 0) << "never inside the call";
    backend->step(1.0f / 60);
    // A second step gives a repeated callback the chance to show; the count must stay at one.
    backend->step(1.0f / 60);
    ASSERT_EQ(calls, 1);
    EXPECT_TRUE(succeeded);
    // A bare file name is placed in the writable folder, and the callback gets the full path.
    EXPECT_EQ(path, writable.file("screenshot.png"));
    std::vector<uint8_t> shot;
    int w = 0, h = 0;
    ASSERT_TRUE(readPng(path, shot, w, h));
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 568);
    // The fourth byte matters too: the saved picture has to be opaque.
    EXPECT_EQ((std::vector<int>{shot[0], shot[1], shot[2], shot[3]}), (std::vector<int>{255, 255, 0, 255}));

    // A capture into a folder that does not exist fails, and says so.
    utils::captureScreen([&](bool ok, const std::string&) { succeeded = ok; }, writable.file("missing/shot.png"));
    // The flag is still true from the first capture, so it can only turn false if this callback
    // runs and reports the failure.
    backend->step(1.0f / 60);
    EXPECT_FALSE(succeeded);
}

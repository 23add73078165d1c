// The in-memory canvas: placement through transforms, clipping, blending and text boxes.
#include <gtest/gtest.h>

#include "engine/SoftwareRenderer.h"

using namespace engine;

namespace {

// Draws on a canvas of 100 by 80 and reads single pixels back. Most tests paint red over black, so
// a probe's colour tells whether the point was covered. Clips, stencils and the blend function are
// state of the canvas that stays in force for later drawing until it is popped or set again, so
// the order of calls matters: push or mark first, then draw, then probe. Text is drawn as a filled
// rectangle of its measured size, which lets the same probes check its alignment.
const Color4B kBlack(0, 0, 0, 255);
const Color4B kRed(255, 0, 0, 255);

// The corners run round the outline in order, anticlockwise with y pointing up, as a polygon
// needs; opposite corners next to each other would make it cross itself.
std::vector<Vec2> box(float x, float y, float w, float h) {
    return {Vec2(x, y), Vec2(x + w, y), Vec2(x + w, y + h), Vec2(x, y + h)};
}

AffineTransform translate(float x, float y) {
    AffineTransform t;
    t.tx = x;
    t.ty = y;
    return t;
}

class SoftwareRendererTest : public ::testing::Test {
protected:
    void SetUp() override { canvas.beginFrame(Size(100, 80)); }
    SoftwareRenderer canvas;
};

TEST_F(SoftwareRendererTest, CanvasIsTheDesignSizeClearedToBlack) {
    EXPECT_EQ(canvas.getWidth(), 100);
    EXPECT_EQ(canvas.getHeight(), 80);
    EXPECT_EQ(canvas.getPixels().size(), 100u * 80u * 4u);
    EXPECT_EQ(canvas.getPixelAt(0, 0), kBlack);
    EXPECT_EQ(canvas.getPixelAt(99, 79), kBlack);
}

// A point to read back, in the coordinates used for drawing, and whether the fill should have
// reached it.
struct Probe {
    float x, y;
    bool inside;
};

// One fill: the clips are pushed in the order listed, then the points are filled through toWorld,
// then the probes are read.
struct FillCase {
    const char* name;
    std::vector<Vec2> points;
    AffineTransform toWorld;
    std::vector<Rect> clips;
    std::vector<Probe> probes;
};
// How the case shows in test listings and failures.
void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

class SoftwareRendererFillTest : public SoftwareRendererTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(SoftwareRendererFillTest, PaintsExactlyTheCoveredPixels) {
    const auto& c = GetParam();
    for (const auto& clip : c.clips) canvas.pushClip(clip);
    canvas.fillPolygon(c.points, kRed, c.toWorld);
    for (const auto& p : c.probes)
        EXPECT_EQ(canvas.getPixelAt(p.x, p.y), p.inside ? kRed : kBlack) << "at " << p.x << "," << p.y;
}

// Probes sit close to either side of an edge. The rectangle spans 10 to 20, so 10.5 and 19.5 are
// the centres of its first and last pixels, while 9.5 and 20.5 lie just outside. The triangle
// holds the points with x + y below 40, so (30, 5) is in and (30, 30) is out. The nested clips
// share x from 40 to 60 and y from 10 to 30, so each outside probe there fails just one of the
// two.
INSTANTIATE_TEST_SUITE_P(
    Fills, SoftwareRendererFillTest,
    ::testing::Values(
        // Origin bottom-left: y = 0 is the canvas's last row.
        FillCase{"rectangle", box(10, 10, 10, 10), AffineTransform::IDENTITY, {},
                 {{10.5f, 10.5f, true}, {19.5f, 19.5f, true}, {20.5f, 15, false}, {15, 9.5f, false}}},
        FillCase{"translated", box(0, 0, 5, 5), translate(50, 60), {},
                 {{52, 62, true}, {2, 2, false}, {55.5f, 62, false}}},
        FillCase{"triangle", {Vec2(0, 0), Vec2(40, 0), Vec2(0, 40)}, AffineTransform::IDENTITY, {},
                 {{5, 5, true}, {30, 5, true}, {30, 30, false}}},
        FillCase{"clipped", box(0, 0, 100, 80), AffineTransform::IDENTITY, {Rect(10, 10, 20, 20)},
                 {{15, 15, true}, {29.5f, 29.5f, true}, {30.5f, 15, false}, {5, 5, false}}},
        FillCase{"nested_clips_intersect", box(0, 0, 100, 80), AffineTransform::IDENTITY,
                 {Rect(10, 10, 50, 50), Rect(40, 0, 50, 30)},
                 {{45, 15, true}, {20, 15, false}, {45, 35, false}, {70, 15, false}}},
        FillCase{"off_canvas_is_cut", box(-50, -50, 60, 60), AffineTransform::IDENTITY, {},
                 {{0.5f, 0.5f, true}, {9.5f, 9.5f, true}, {10.5f, 5, false}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoftwareRendererTest, PopClipRestoresTheOuterClip) {
    canvas.pushClip(Rect(0, 0, 50, 80));
    canvas.pushClip(Rect(0, 0, 10, 10));
    canvas.popClip();
    canvas.fillPolygon(box(0, 0, 100, 80), kRed, AffineTransform::IDENTITY);
    // Inside the outer clip but outside the inner one, so it is red only if the pop removed the
    // inner clip; the next probe is black only if the outer one stayed.
    EXPECT_EQ(canvas.getPixelAt(40, 40), kRed);
    EXPECT_EQ(canvas.getPixelAt(60, 40), kBlack);
    canvas.popClip();
    canvas.popClip();  // one too many is harmless
}

TEST_F(SoftwareRendererTest, TranslucentColoursBlendOverWhatIsBelow) {
    canvas.fillPolygon(box(0, 0, 10, 10), Color4B(200, 100, 0, 255), AffineTransform::IDENTITY);
    canvas.fillPolygon(box(0, 0, 10, 10), Color4B(0, 0, 255, 128), AffineTransform::IDENTITY);
    const Color4B p = canvas.getPixelAt(5, 5);
    // Alpha 128 is about half: red is 200 * 127 / 255 = 99.6, green 100 * 127 / 255 = 49.8 and
    // blue 255 * 128 / 255 = 128. The tolerance of 1 leaves room for rounding.
    EXPECT_NEAR(p.r, 100, 1);
    EXPECT_NEAR(p.g, 50, 1);
    EXPECT_NEAR(p.b, 128, 1);
    canvas.fillPolygon(box(20, 0, 10, 10), Color4B(255, 255, 255, 0), AffineTransform::IDENTITY);
    EXPECT_EQ(canvas.getPixelAt(25, 5), kBlack);
}

TEST_F(SoftwareRendererTest, AdditiveBlendingAddsToWhatIsBelow) {
    canvas.fillPolygon(box(0, 0, 20, 10), Color4B(0, 0, 200, 255), AffineTransform::IDENTITY);
    canvas.setBlendFunc(BlendFunc::ADDITIVE);
    canvas.fillPolygon(box(0, 0, 10, 10), Color4B(255, 100, 100, 128), AffineTransform::IDENTITY);
    // The source is scaled by its alpha and the blue below is kept whole: 255 * 128 / 255 = 128,
    // 100 * 128 / 255 = 50, and 200 + 50 = 250.
    EXPECT_EQ(canvas.getPixelAt(5, 5), Color4B(128, 50, 250, 255));
    // The blend function stays set until it is changed, so normal blending has to be put back
    // before the second half is drawn. There blue is 50 + 200 * 127 / 255, about 150.
    canvas.setBlendFunc(BlendFunc::ALPHA_NON_PREMULTIPLIED);
    canvas.fillPolygon(box(10, 0, 10, 10), Color4B(255, 100, 100, 128), AffineTransform::IDENTITY);
    const Color4B p = canvas.getPixelAt(15, 5);
    EXPECT_NEAR(p.b, 150, 1);  // blended: the blue below shows through by half
    EXPECT_NEAR(p.r, 128, 1);
}

TEST_F(SoftwareRendererTest, StencilsLimitDrawingToWhatTheyMark) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::vector<Vec2>, uint8_t>> stencils;  // nested, outermost first
        std::vector<Probe> probes;
    };
    const std::vector<Vec2> triangle = {Vec2(0, 0), Vec2(40, 0), Vec2(0, 40)};
    const Case cases[] = {
        {"a triangle", {{triangle, 255}}, {{5, 5, true}, {30, 5, true}, {30, 30, false}, {60, 5, false}}},
        {"too faint to mark", {{triangle, 100}}, {{5, 5, false}}},
        {"nested stencils intersect", {{triangle, 255}, {box(20, 0, 40, 40), 255}},
         {{25, 5, true}, {5, 5, false}, {30, 30, false}, {45, 5, false}}},
    };
    for (const Case& c : cases) {
        // A new frame clears the red left by the case before.
        canvas.beginFrame(Size(100, 80));
        for (const auto& [shape, alpha] : c.stencils) {
            // Drawing between beginStencil and endStencil marks the area instead of painting it;
            // after endStencil the mark limits all drawing until its popStencil.
            canvas.beginStencil(0.5f);
            canvas.fillPolygon(shape, Color4B(255, 255, 255, alpha), AffineTransform::IDENTITY);
            canvas.endStencil();
        }
        EXPECT_EQ(canvas.getPixelAt(5, 5), kBlack) << c.name << ": the stencil paints nothing";
        canvas.fillPolygon(box(0, 0, 100, 80), kRed, AffineTransform::IDENTITY);
        for (const auto& p : c.probes)
            EXPECT_EQ(canvas.getPixelAt(p.x, p.y), p.inside ? kRed : kBlack) << c.name << " at " << p.x << "," << p.y;
        // One pop for each stencil begun; the square drawn next lies outside all the shapes, so it
        // would stay black if a stencil were still in force.
        for (size_t i = 0; i < c.stencils.size(); ++i) canvas.popStencil();
        canvas.fillPolygon(box(60, 60, 10, 10), kRed, AffineTransform::IDENTITY);
        EXPECT_EQ(canvas.getPixelAt(65, 65), kRed) << c.name << ": popped, drawing is whole again";
    }
}

// The box is 60 by 60 and the text 20 by 25. As y points up, top alignment puts the text at 60 -
// 25 = 35 and bottom at 0; centring gives (60 - 20) / 2 = 20 and (60 - 25) / 2 = 17.5.
struct TextCase {
    const char* name;
    int hAlign, vAlign;
    Rect expected;  // where the text's rectangle lands, in node space
};
// How the case shows in test listings and failures.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class SoftwareRendererTextTest : public SoftwareRendererTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(SoftwareRendererTextTest, TextIsItsMeasuredRectangleAlignedInTheBox) {
    const auto& c = GetParam();
    TextStyle style;
    style.fontSize = 20;  // "ab": 2 x 10 wide, one line of 25
    style.color = kRed;
    style.hAlignment = c.hAlign;
    style.vAlignment = c.vAlign;
    canvas.drawText("ab", style, Size(60, 60), translate(10, 10), 255);
    // The expected rectangle moves by the same (10, 10) as the drawing, so left_top covers x from
    // 10 to 30 and y from 45 to 70.
    const Rect r(c.expected.origin + Vec2(10, 10), c.expected.size);
    // Probes a whole point in from each edge and out of it (edges may fall mid-pixel).
    EXPECT_EQ(canvas.getPixelAt(r.getMinX() + 1, r.getMinY() + 1), kRed);
    EXPECT_EQ(canvas.getPixelAt(r.getMaxX() - 1, r.getMaxY() - 1), kRed);
    EXPECT_EQ(canvas.getPixelAt(r.getMinX() - 1, r.getMidY()), kBlack);
    EXPECT_EQ(canvas.getPixelAt(r.getMaxX() + 1, r.getMidY()), kBlack);
    EXPECT_EQ(canvas.getPixelAt(r.getMidX(), r.getMinY() - 1), kBlack);
    EXPECT_EQ(canvas.getPixelAt(r.getMidX(), r.getMaxY() + 1), kBlack);
}

INSTANTIATE_TEST_SUITE_P(Alignments, SoftwareRendererTextTest,
                         ::testing::Values(TextCase{"left_top", 0, 0, Rect(0, 35, 20, 25)},
                                           TextCase{"centre_centre", 1, 1, Rect(20, 17.5f, 20, 25)},
                                           TextCase{"right_bottom", 2, 2, Rect(40, 0, 20, 25)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoftwareRendererTest, OpacityFadesText) {
    TextStyle style;
    style.fontSize = 20;
    style.color = Color4B(255, 255, 255, 255);
    // Opacity 0 goes first, while the canvas is still black; after the opaque text the same probe
    // could no longer show it.
    canvas.drawText("a", style, Size::ZERO, AffineTransform::IDENTITY, 0);
    EXPECT_EQ(canvas.getPixelAt(5, 5), kBlack);
    canvas.drawText("a", style, Size::ZERO, AffineTransform::IDENTITY, 255);
    EXPECT_EQ(canvas.getPixelAt(5, 5), Color4B(255, 255, 255, 255));
}

// Needs no canvas, as the colour comes from a static function. The two paths differ in one letter
// and must still get different colours, both calls for the same path must agree, and the colour
// must be opaque.
TEST(SoftwareRendererColours, TextureColourDependsOnlyOnThePath) {
    const Color4B a = SoftwareRenderer::colorForTexture("/res/img/a.png");
    EXPECT_EQ(a, SoftwareRenderer::colorForTexture("/res/img/a.png"));
    EXPECT_NE(a, SoftwareRenderer::colorForTexture("/res/img/b.png"));
    EXPECT_EQ(a.a, 255);
    EXPECT_GE(std::min({a.r, a.g, a.b}), 64);  // never lost in the black background
}

}  // namespace

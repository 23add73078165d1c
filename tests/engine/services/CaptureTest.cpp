// Screen capture on the headless backend: a PNG of the running scene, written on a later frame.
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "ServicesFixture.h"
#include "TestPictures.h"
#include "engine/Capture.h"
#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Png.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/SoftwareRenderer.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "headless/HeadlessBackend.h"

using namespace engine;

namespace {

// What the capture callback reported. The count, and not a flag, lets a test notice a callback
// that runs twice.
struct Captured {
    int calls = 0;
    bool succeed = false;
    std::string path;
};

// The window is 640 x 960 and the design size 320 x 480, so a picture taken at the frame's size
// would be told apart from one at the design size. Tests start a capture with capture(), run a
// frame, and then read result.
class CaptureTest : public services_test::ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        backend.install();
        auto* view = GLView::createWithFrameSize("capture", Size(640, 960));
        view->setDesignResolutionSize(320, 480, ResolutionPolicy::SHOW_ALL);
        Director::getInstance()->setOpenGLView(view);
    }
    void TearDown() override {
        backend.uninstall();
        ServicesTest::TearDown();
    }
    // The callback writes into the fixture, so the fixture has to outlive any capture still
    // waiting for its frame.
    void capture(const std::string& name) {
        utils::captureScreen(
            [this](bool ok, const std::string& path) {
                ++result.calls;
                result.succeed = ok;
                result.path = path;
            },
            name);
    }
    // Reads a pixel by scene coordinates, where y grows upwards, while the rows of the picture
    // start at the top. With h = 480 and w = 320, the point (60, 45) is in row 434 and starts at
    // byte (434 * 320 + 60) * 4 = 555760. There is no range check: x must be in 0..w-1 and y in
    // 0..h-1.
    static Color4B pixel(const std::vector<uint8_t>& rgba, int w, int h, int x, int y) {
        const uint8_t* p = &rgba[(static_cast<size_t>(h - 1 - y) * w + x) * 4];
        return Color4B(p[0], p[1], p[2], p[3]);
    }
    headless::HeadlessBackend backend;
    Captured result;
};

TEST_F(CaptureTest, WritesThePictureOfTheSceneOnALaterFrame) {
    // A picture file for a sprite, and a solid and a half-transparent layer.
    const std::string picture = dir.file("pic.png");
    ASSERT_TRUE(writePng(picture, std::vector<uint8_t>(40 * 30 * 4, 255), 40, 30));
    auto* scene = Scene::create();
    auto* solid = LayerColor::create(Color4B(200, 30, 40, 255), 100, 50);
    // A layer is placed by its lower left corner, so this one covers 10..110 by 20..70 and the
    // sample at (60, 45) is its centre. The faint layer covers 150..200 by 20..70, with its centre
    // at (175, 45).
    solid->setPosition(10, 20);
    scene->addChild(solid);
    auto* faint = LayerColor::create(Color4B(0, 0, 255, 128), 50, 50);
    faint->setPosition(150, 20);
    scene->addChild(faint);
    auto* sprite = Sprite::create(picture);
    ASSERT_NE(sprite, nullptr);
    // A sprite is placed by its centre: 40 x 30 at (200, 300) covers 180..220 by 285..315, so the
    // sample at x = 225 falls just outside.
    sprite->setPosition(200, 300);
    scene->addChild(sprite);
    Director::getInstance()->runWithScene(scene);
    Director::getInstance()->mainLoop(1.0f / 60);

    capture("screenshot.png");
    EXPECT_EQ(result.calls, 0);  // never inside the call
    Director::getInstance()->mainLoop(1.0f / 60);
    ASSERT_EQ(result.calls, 1);
    EXPECT_TRUE(result.succeed);
    // A bare file name ends up in the fixture's directory, and the callback gets the full path.
    EXPECT_EQ(result.path, dir.file("screenshot.png"));

    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(readPng(result.path, rgba, w, h));
    EXPECT_EQ(w, 320);  // the design size, not the frame's
    EXPECT_EQ(h, 480);
    EXPECT_EQ(pixel(rgba, w, h, 60, 45), Color4B(200, 30, 40, 255));
    // No node covers this point; the empty scene comes out as opaque black.
    EXPECT_EQ(pixel(rgba, w, h, 5, 5), Color4B(0, 0, 0, 255));
    // Blue at alpha 128 over black gives 255 * 128 / 255 = 128; the tolerance of 2 leaves room for
    // rounding in the blend.
    const Color4B half = pixel(rgba, w, h, 175, 45);
    EXPECT_NEAR(half.b, 128, 2);
    EXPECT_EQ(half.r, 0);
    // The file's pixels are white, but the software renderer paints a sprite in one flat colour
    // derived from the texture's path, so that colour is what the picture must show.
    EXPECT_EQ(pixel(rgba, w, h, 200, 300), SoftwareRenderer::colorForTexture(sprite->getTexture()->getPath()));
    EXPECT_EQ(pixel(rgba, w, h, 200 + 25, 300), Color4B(0, 0, 0, 255));  // the sprite is 40 wide

    ASSERT_EQ(backend.capture().requests().size(), 1u);
    EXPECT_EQ(backend.capture().requests()[0].fullPath, dir.file("screenshot.png"));
    EXPECT_TRUE(backend.capture().requests()[0].succeeded);
}

TEST_F(CaptureTest, AStencilBelowFullAlphaClipsToItsPixels) {
    // A 20 x 20 stencil, opaque but for a transparent 6 x 6 hole in its middle.
    const std::string picture = dir.file("holed.png");
    ASSERT_TRUE(testing_support::writeSquareWithHole(picture, 20, 6));
    struct Case {
        float threshold;
        Color4B underHole;
    };
    const Color4B background(0, 0, 200, 255), white(255, 255, 255, 255);
    // At 1 the clip is the stencil's box, hole included.
    for (const Case& c : {Case{0.5f, background}, Case{1.0f, white}}) {
        auto* scene = Scene::create();
        scene->addChild(LayerColor::create(background, 320, 480));
        auto* stencil = Sprite::create(picture);
        ASSERT_NE(stencil, nullptr);
        auto* clip = ClippingNode::create(stencil);
        clip->setAlphaThreshold(c.threshold);
        clip->setPosition(100, 100);
        // The 20 wide stencil is centred on the clip's origin and doubled to 40, and its 6 wide
        // hole becomes 12, covering 94..106. So (100, 100) is in the hole, (84, 84) and (116, 110)
        // are on the opaque part, and (125, 100) is past the edge.
        clip->setScale(2);  // the stencil covers 80..120 each way
        auto* cover = LayerColor::create(Color4B(255, 255, 255, 255), 100, 100);
        // In scene terms the cover spans 0..200 each way, far more than the stencil, so whatever
        // is missing from it was cut by the clip.
        cover->setPosition(-50, -50);
        clip->addChild(cover);
        scene->addChild(clip);
        Director::getInstance()->runWithScene(scene);
        Director::getInstance()->mainLoop(1.0f / 60);
        // Clears the previous pass's answer, which would otherwise let the success check pass with
        // no new callback.
        result = Captured{};
        capture("stencil.png");
        Director::getInstance()->mainLoop(1.0f / 60);
        ASSERT_TRUE(result.succeed);
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        ASSERT_TRUE(readPng(result.path, rgba, w, h));
        EXPECT_EQ(pixel(rgba, w, h, 100, 100), c.underHole) << c.threshold;
        EXPECT_EQ(pixel(rgba, w, h, 84, 84), white) << c.threshold;
        EXPECT_EQ(pixel(rgba, w, h, 116, 110), white) << c.threshold;
        EXPECT_EQ(pixel(rgba, w, h, 125, 100), background) << c.threshold << ": outside the stencil";
        // Each pass starts from a director that has been reset. The view is then set up again with
        // the same design size, because the sample points are design coordinates.
        Director::getInstance()->reset();
        Director::getInstance()->setOpenGLView(GLView::createWithFrameSize("capture", Size(640, 960)));
        Director::getInstance()->getOpenGLView()->setDesignResolutionSize(320, 480, ResolutionPolicy::SHOW_ALL);
    }
}

// A name that is already absolute is used as it stands and not joined to the writable directory.
TEST_F(CaptureTest, AbsoluteFileNamesAreKept) {
    Director::getInstance()->runWithScene(Scene::create());
    capture(dir.file("elsewhere.png"));
    Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_TRUE(result.succeed);
    EXPECT_EQ(result.path, dir.file("elsewhere.png"));
    int w = 0, h = 0;
    EXPECT_TRUE(readPngSize(result.path, w, h));
}

// One cause of failure per case. The name also becomes part of the test's name, where googletest
// accepts letters, digits and underscores.
struct FailureCase {
    const char* name;
    bool failing;      // the headless capture told to fail
    bool noBackend;    // no capture backend installed
    const char* file;  // a file that cannot be written
};
// How the case shows in test listings and failures.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class CaptureFailureTest : public CaptureTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(CaptureFailureTest, FailureIsReportedOnALaterFrame) {
    const auto& c = GetParam();
    backend.capture().setFailing(c.failing);
    // SetUp has already installed the backend, so its capture slot is emptied by hand; the other
    // services stay in place.
    if (c.noBackend) Services::get().capture = nullptr;
    Director::getInstance()->runWithScene(Scene::create());
    {
        testing_support::LogCapture quiet;
        capture(c.file);
        EXPECT_EQ(result.calls, 0);
        Director::getInstance()->mainLoop(1.0f / 60);
    }
    ASSERT_EQ(result.calls, 1);
    EXPECT_FALSE(result.succeed);
    // A failed capture still reports the full path it was meant for, but must leave no file there.
    EXPECT_EQ(result.path, dir.file(c.file));
    EXPECT_FALSE(FileUtils::getInstance()->isFileExist(result.path));
}

// The last case uses a working backend and fails on the write itself: its folders do not exist,
// and the capture is expected not to create them.
INSTANTIATE_TEST_SUITE_P(Failures, CaptureFailureTest,
                         ::testing::Values(FailureCase{"told_to_fail", true, false, "shot.png"},
                                           FailureCase{"no_backend", false, true, "shot.png"},
                                           FailureCase{"unwritable", false, false, "no/such/dir/shot.png"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// Pictures drawn off screen for a headless run: the same pixels as the window's, Japanese
// text included, and no video driver needed.
#include <SDL.h>

#include "SdlFixture.h"
#include "engine/DrawNode.h"
#include "engine/Label.h"
#include "engine/Png.h"
#include "engine/Services.h"
#include "engine/Sprite.h"
#include "sdl/SdlSurfaceCapture.h"

using namespace engine;

namespace {

// A scene with what a screen holds: a picture from the generated art, a coloured box over it
// and a Japanese label.
void fill(Scene* scene) {
    Sprite* title = Sprite::create("img/bg/bg_title.png");
    ASSERT_NE(title, nullptr);
    title->setPosition(320, 568);
    scene->addChild(title);
    auto* box = DrawNode::create();
    box->drawSolidRect(Vec2(100, 300), Vec2(540, 700), Color4F(0.2f, 0.4f, 0.9f, 1));
    scene->addChild(box);
    Label* label = Label::createWithSystemFont("通信に失敗しました", "", 40);
    ASSERT_NE(label, nullptr);
    label->setPosition(320, 500);
    scene->addChild(label);
}

}  // namespace

class SdlSurfaceCaptureTest : public SdlFixture {};

TEST_F(SdlSurfaceCaptureTest, DrawsTheWindowsPixels) {
    start(Size(640, 1136), Size(640, 1136));
    fill(scene);
    render();
    engine::sdl::SdlSurfaceCapture offscreen;
    ASSERT_TRUE(offscreen.open()) << offscreen.getError();
    std::vector<uint8_t> drawn;
    int w = 0, h = 0;
    ASSERT_TRUE(offscreen.renderToPixels(drawn, w, h));
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
    ASSERT_EQ(drawn.size(), pixels.size());
    size_t differing = 0;
    for (size_t i = 0; i < drawn.size(); ++i) differing += std::abs(drawn[i] - pixels[i]) > 2 ? 1 : 0;
    EXPECT_EQ(differing, 0u);
}

TEST_F(SdlSurfaceCaptureTest, NeedsNoVideoDriverAndWritesAPngOfTheFrameSize) {
    auto* director = Director::getInstance();
    director->setOpenGLView(GLView::createWithFrameSize("off screen", Size(320, 568)));
    director->getOpenGLView()->setDesignResolutionSize(640, 1136, ResolutionPolicy::SHOW_ALL);
    Scene* shown = Scene::create();
    fill(shown);
    director->runWithScene(shown);
    director->mainLoop(0);
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);

    engine::sdl::SdlSurfaceCapture offscreen;
    ASSERT_TRUE(offscreen.open()) << offscreen.getError();
    offscreen.install();
    // Labels are measured with the real font: nine full-width glyphs at 40 points.
    Label* measured = Label::createWithSystemFont("通信に失敗しました", "", 40);
    EXPECT_NEAR(measured->getContentSize().width, 9 * 40, 8);
    const std::string path = writable.file("shot.png");
    ASSERT_TRUE(Services::get().capture->captureToFile(path));
    offscreen.uninstall();
    EXPECT_EQ(Services::get().capture, nullptr);

    std::vector<uint8_t> shot;
    int w = 0, h = 0;
    ASSERT_TRUE(readPng(path, shot, w, h));
    ASSERT_EQ(w, 320);
    ASSERT_EQ(h, 568);
    auto pixel = [&](int x, int y) {
        const size_t i = (static_cast<size_t>(y) * w + x) * 4;
        return Pixel{shot[i], shot[i + 1], shot[i + 2], shot[i + 3]};
    };
    EXPECT_TRUE(sameColour(pixel(160, 300), 51, 102, 230, 3)) << pixel(160, 300);  // the box, at half scale
    // The label's white glyphs on the box (design y 500 is row 318 at half scale).
    int white = 0;
    for (int x = 70; x < 250; ++x) white += sameColour(pixel(x, 318), 255, 255, 255, 40) ? 1 : 0;
    EXPECT_GT(white, 5);
    // Outside the box: the title picture's own colour.
    EXPECT_TRUE(sameColour(pixel(20, 40), 0xf6, 0xd7, 0xb0, 3)) << pixel(20, 40);
}

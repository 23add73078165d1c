// The window backend's notice: a short text over the presented frames for two seconds of the
// frame clock, then gone; the scene and the game's own screen captures stay as they were.
#include <SDL.h>

#include <algorithm>
#include <string>

#include "SdlFixture.h"
#include "engine/Layer.h"

using namespace engine;

namespace {

constexpr int SIDE_W = 640, SIDE_H = 1136;
constexpr float FRAME = 1.0f / 30;

}  // namespace

class SdlNoticeTest : public SdlFixture {
protected:
    void SetUp() override {
        SdlFixture::SetUp();
        start(Size(SIDE_W, SIDE_H), Size(SIDE_W, SIDE_H));
        scene->addChild(LayerColor::create(Color4B(40, 160, 40, 255), SIDE_W, SIDE_H));
    }
    // Runs frames for `seconds` of the frame clock.
    void run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += FRAME) backend->step(FRAME);
    }
    // The last presented frame (RGBA, top row first); empty when it cannot be read.
    std::vector<uint8_t> shownFrame(int& w, int& h) {
        SDL_GetRendererOutputSize(backend->getSdlRenderer(), &w, &h);
        std::vector<uint8_t> shown(static_cast<size_t>(w) * h * 4);
        if (SDL_RenderReadPixels(backend->getSdlRenderer(), nullptr, SDL_PIXELFORMAT_RGBA32, shown.data(), w * 4) != 0)
            shown.clear();
        return shown;
    }
    // Where the last presented frame is not the scene's green (the notice's dark box and white
    // text): how many pixels, and their bounds (frame pixels, origin top-left).
    struct Covered {
        int pixels = 0;
        int left = 0, top = 0, right = -1, bottom = -1;  // inclusive
    };
    Covered covered() {
        int w = 0, h = 0;
        const std::vector<uint8_t> shown = shownFrame(w, h);
        Covered c;
        if (shown.empty()) {
            c.pixels = -1;
            return c;
        }
        c.left = w;
        c.top = h;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = &shown[(static_cast<size_t>(y) * w + x) * 4];
                if (std::abs(p[0] - 40) <= 4 && std::abs(p[1] - 160) <= 4 && std::abs(p[2] - 40) <= 4) continue;
                ++c.pixels;
                c.left = std::min(c.left, x);
                c.right = std::max(c.right, x);
                c.top = std::min(c.top, y);
                c.bottom = std::max(c.bottom, y);
            }
        return c;
    }
    int noticePixels() { return covered().pixels; }
};

// The notice takes the top edge's middle, over the home screen's gauges: clear of the title
// bars' corner buttons (戻る and ホーム, a story's カメラ and close, about 125 points in from
// each side) and of everything lower down, where dialogs have their buttons (OK, 閉じる, the
// share bar, クレジット). Each of the host's notice lines fits one line of the box.
TEST_F(SdlNoticeTest, TheNoticeSitsAtTheTopEdgeClearOfTheButtons) {
    const std::string texts[] = {
        "ストアのレビューページを開きました\n（デスクトップでの模擬）",  // the longest line
        "Instagramにシェアしました\n（デスクトップでの模擬）",
        "動画広告を再生中\n（デスクトップでの模擬）",
        "クリップボードにコピーしました",
    };
    constexpr int CORNER_BUTTONS = 125, TOP_BAND = 110, TWO_LINES = 70;
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        backend->showNotice(text);
        backend->step(FRAME);
        const Covered c = covered();
        ASSERT_GT(c.pixels, 3000) << "no box";
        EXPECT_GE(c.left, CORNER_BUTTONS);
        EXPECT_LT(c.right, SIDE_W - CORNER_BUTTONS);
        EXPECT_LE(c.top, 10) << "not at the top edge";
        EXPECT_LT(c.bottom, TOP_BAND);
        EXPECT_LT(c.bottom - c.top, TWO_LINES) << "a line of the text wrapped";
        EXPECT_NEAR((c.left + c.right) / 2.0, SIDE_W / 2.0, 2) << "not in the middle";
    }
}

TEST_F(SdlNoticeTest, ANoticeShowsOverTheFramesForTwoSecondsThenGoes) {
    backend->step(FRAME);
    ASSERT_EQ(noticePixels(), 0);
    const size_t children = scene->getChildrenCount();

    backend->showNotice("シェアしました\n（デスクトップでの模擬）");
    backend->step(FRAME);
    const int shown = noticePixels();
    EXPECT_GT(shown, 5000) << "no box";
    EXPECT_EQ(scene->getChildrenCount(), children);
    EXPECT_EQ(backend->getNotice(), "シェアしました\n（デスクトップでの模擬）");

    run(1.8);
    EXPECT_EQ(noticePixels(), shown) << "still there at 1.8 s";
    run(0.3);
    EXPECT_EQ(noticePixels(), 0) << "gone after 2 s";
    EXPECT_EQ(backend->getNotice(), "");
}

TEST_F(SdlNoticeTest, TheNoticeHasLightTextOnADarkBoxAndStaysOutOfCaptures) {
    backend->showNotice("クリップボードにコピーしました");
    backend->step(FRAME);
    int w = 0, h = 0;
    const std::vector<uint8_t> shown = shownFrame(w, h);
    ASSERT_FALSE(shown.empty()) << SDL_GetError();
    int dark = 0, light = 0;
    for (size_t i = 0; i + 3 < shown.size(); i += 4) {
        const int sum = shown[i] + shown[i + 1] + shown[i + 2];
        dark += sum < 60 ? 1 : 0;
        light += shown[i] > 200 && shown[i + 1] > 200 && shown[i + 2] > 200 ? 1 : 0;
    }
    EXPECT_GT(dark, 5000);
    EXPECT_GT(light, 300);

    // A capture is the game's own picture: all green.
    render();
    for (int y = 0; y < height; y += 7)
        for (int x = 0; x < width; x += 7) ASSERT_TRUE(sameColour(at(x, y), 40, 160, 40)) << x << "," << y << at(x, y);
}

// A second notice takes the first one's place and has its own two seconds.
TEST_F(SdlNoticeTest, ANewNoticeReplacesTheOneShowing) {
    backend->showNotice("購入が完了しました");
    run(1.5);
    backend->showNotice("ランキングを開きました");
    run(1.5);
    EXPECT_EQ(backend->getNotice(), "ランキングを開きました");
    EXPECT_GT(noticePixels(), 0);
    run(0.6);
    EXPECT_EQ(backend->getNotice(), "");
}

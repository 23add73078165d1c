#pragma once
// A window backend on SDL's offscreen video driver (and dummy audio), over the build's
// generated resources, with a running empty scene. Each test starts it with its own frame
// and design sizes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "TempDir.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "sdl/SdlBackend.h"

class SdlFixture : public ::testing::Test {
public:
    struct Pixel {
        int r, g, b, a;
    };

protected:
    void SetUp() override {
        // No display and no sound card here; these must be set before SDL starts.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        engine::Director::getInstance()->reset();
        auto* files = engine::FileUtils::getInstance();
        files->reset();
        files->setResourceRoot(std::string(GAME_RESOURCE_DIR) + "/");
        files->setWritablePath(writable.path());
    }

    void TearDown() override {
        engine::Director::getInstance()->reset();
        engine::SpriteFrameCache::destroyInstance();
        backend.reset();
        engine::FileUtils::getInstance()->reset();
    }

    // A frame of `frame` pixels showing a design area of `design` (show-all).
    void start(engine::Size frame, engine::Size design) {
        auto* director = engine::Director::getInstance();
        director->setOpenGLView(engine::GLView::createWithFrameSize("sdl test", frame));
        director->getOpenGLView()->setDesignResolutionSize(design.width, design.height,
                                                           engine::ResolutionPolicy::SHOW_ALL);
        backend = std::make_unique<engine::sdl::SdlBackend>();
        ASSERT_TRUE(backend->init()) << backend->getError();
        ASSERT_TRUE(backend->isOffscreen());
        scene = engine::Scene::create();
        director->runWithScene(scene);
        backend->step(0);
    }

    // The picture the scene draws now, and one of its pixels (origin top-left).
    void render() {
        ASSERT_TRUE(backend->renderToPixels(pixels, width, height));
    }
    Pixel at(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * width + x) * 4;
        return Pixel{pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }

    testing_support::TempDir writable;
    std::unique_ptr<engine::sdl::SdlBackend> backend;
    engine::Scene* scene = nullptr;
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
};

inline bool sameColour(const SdlFixture::Pixel& p, int r, int g, int b, int tolerance = 2) {
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}

inline std::ostream& operator<<(std::ostream& os, const SdlFixture::Pixel& p) {
    return os << "(" << p.r << "," << p.g << "," << p.b << "," << p.a << ")";
}

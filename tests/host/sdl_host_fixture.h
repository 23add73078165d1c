#pragma once
// The desktop host over the window backend, as the desktop game puts them together: SDL's
// offscreen video driver (and dummy audio), a running scene with one layer, the SDL platform
// on the backend and the desktop host answering the game's host calls. There is no display
// here: a test that needs a box answered sets the backend's shower.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

#include "TempDir.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "host/DesktopHost.h"
#include "host/EntryPoints.h"
#include "host/SdlPlatform.h"
#include "sdl/SdlBackend.h"

class SdlHostFixture : public ::testing::Test {
protected:
    static constexpr float FRAME = 1.0f / 30;

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        auto* director = engine::Director::getInstance();
        director->reset();
        engine::FileUtils::getInstance()->setWritablePath(writable.path());
        director->setOpenGLView(engine::GLView::createWithFrameSize("host test", engine::Size(200, 200)));
        director->getOpenGLView()->setDesignResolutionSize(200, 200, engine::ResolutionPolicy::SHOW_ALL);
        backend = std::make_unique<engine::sdl::SdlBackend>();
        ASSERT_TRUE(backend->init()) << backend->getError();
        ASSERT_TRUE(backend->isOffscreen());
        scene = engine::Scene::create();
        layer = engine::Layer::create();
        scene->addChild(layer);
        director->runWithScene(scene);
        backend->step(0);

        platform = std::make_unique<host::SdlPlatform>(backend.get());
        host::HostOptions options;
        options.browserPath = "";
        desktopHost = std::make_unique<host::DesktopHost>(*platform, entries, options);
    }
    void TearDown() override {
        desktopHost.reset();
        engine::Director::getInstance()->reset();
        backend.reset();
        engine::FileUtils::getInstance()->reset();
    }

    // Frames until the host's answer has done its work (a real wait for the host's thread,
    // bounded), then one more.
    void settle(const std::function<bool()>& done) {
        for (int i = 0; i < 2000 && !done(); ++i) {
            backend->step(FRAME);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        backend->step(FRAME);
    }

    testing_support::TempDir writable;
    std::unique_ptr<engine::sdl::SdlBackend> backend;
    engine::Scene* scene = nullptr;
    engine::Layer* layer = nullptr;
    std::unique_ptr<host::SdlPlatform> platform;
    host::GameEntryPoints entries;
    std::unique_ptr<host::DesktopHost> desktopHost;
};

#pragma once
// Shared pieces of the engine core tests: a fixture with a fresh director per test, a node
// that records its life cycle and drawing, and a renderer that records what reaches it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"

namespace coretest {

using Journal = std::vector<std::string>;

// A node (or scene) that writes "<name>:<event>" for each life-cycle call and "<name>:draw"
// when drawn.
template <class Base>
class Journaling : public Base {
public:
    static Journaling* create(const std::string& name, Journal* journal) {
        auto* p = new Journaling(name, journal);
        p->init();
        p->autorelease();
        return p;
    }
    void onEnter() override {
        Base::onEnter();
        note("enter");
    }
    void onEnterTransitionDidFinish() override {
        Base::onEnterTransitionDidFinish();
        note("entered");
    }
    void onExitTransitionDidStart() override {
        Base::onExitTransitionDidStart();
        note("exitStart");
    }
    void onExit() override {
        Base::onExit();
        note("exit");
    }
    void cleanup() override {
        Base::cleanup();
        note("cleanup");
    }
    void draw(engine::Renderer*, const engine::AffineTransform&) override { note("draw"); }
    void note(const std::string& what) { _journal->push_back(this->getName() + ":" + what); }

private:
    Journaling(const std::string& name, Journal* journal) : _journal(journal) { this->setName(name); }
    Journal* _journal;
};
using Probe = Journaling<engine::Node>;
using ProbeScene = Journaling<engine::Scene>;

// Records fills (with their colour) and counts frames.
class RecordingRenderer : public engine::Renderer {
public:
    void beginFrame(const engine::Size&) override { ++frames; }
    void endFrame() override {}
    void drawTexture(const engine::Texture2D*, const engine::Rect&, bool, const engine::Size&,
                     const engine::AffineTransform&, const engine::Color4B&, bool, bool) override {}
    void fillPolygon(const std::vector<engine::Vec2>& points, const engine::Color4B& color,
                     const engine::AffineTransform& toWorld) override {
        fills.push_back({toWorld.apply(points.front()), color});
    }
    void drawText(const std::string&, const engine::TextStyle&, const engine::Size&,
                  const engine::AffineTransform&, uint8_t) override {}
    void pushClip(const engine::Rect&) override {}
    void popClip() override {}

    struct Fill {
        engine::Vec2 firstCorner;  // world position of the polygon's first point
        engine::Color4B color;
    };
    int frames = 0;
    std::vector<Fill> fills;
};

constexpr float kDesignWidth = 640;
constexpr float kDesignHeight = 1136;

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        director()->reset();
        director()->setOpenGLView(engine::GLView::createWithFrameSize("test", engine::Size(kDesignWidth, kDesignHeight)));
        director()->getOpenGLView()->setDesignResolutionSize(kDesignWidth, kDesignHeight,
                                                             engine::ResolutionPolicy::SHOW_ALL);
    }
    void TearDown() override { director()->reset(); }
    // Between the cases of a table: a fresh director and an empty journal.
    void restart() {
        director()->reset();
        journal.clear();
        SetUp();
    }

    // Outlives the scenes: TearDown's reset still reports to it.
    Journal journal;

    static engine::Director* director() { return engine::Director::getInstance(); }
    static void frame(float dt = 1.0f / 60) { director()->mainLoop(dt); }
    static void frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) frame(dt);
    }
    // A running scene with an empty layer as its main layer (child index 1).
    engine::Layer* runLayer() {
        engine::Scene* scene = engine::Scene::create();
        engine::Layer* layer = engine::Layer::create();
        scene->addChild(layer);
        director()->runWithScene(scene);
        frame(0);
        return layer;
    }
};

}  // namespace coretest

// The engine's frame on the headless backend: a scene of 200 sprites each running a sequence
// of actions, and 50 custom-event listeners dispatched 10 times a frame.
#include <benchmark/benchmark.h>

#include "engine/ActionManager.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 30;

void setUpDirector() {
    auto* director = Director::getInstance();
    director->reset();
    director->setOpenGLView(GLView::createWithFrameSize("bench", Size(640, 1136)));
    director->getOpenGLView()->setDesignResolutionSize(640, 960, ResolutionPolicy::SHOW_ALL);
}

Scene* buildSpriteScene(int sprites) {
    auto* scene = Scene::create();
    auto* layer = Layer::create();
    scene->addChild(layer);
    for (int i = 0; i < sprites; ++i) {
        auto* sprite = Sprite::create();
        sprite->setContentSize(Size(32, 32));
        sprite->setPosition(Vec2(float(i % 20) * 32, float(i / 20) * 48));
        layer->addChild(sprite, i % 7);
        auto* seq = Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), FadeTo::create(0.25f, 128),
                                     ScaleTo::create(0.5f, 1.5f), DelayTime::create(0.1f),
                                     CallFunc::create([] {}), MoveBy::create(0.5f, Vec2(-10, 0)),
                                     FadeTo::create(0.25f, 255), ScaleTo::create(0.5f, 1.0f), nullptr);
        sprite->runAction(RepeatForever::create(seq));
    }
    return scene;
}

void BM_FrameSpritesAndEvents(benchmark::State& state) {
    setUpDirector();
    auto* director = Director::getInstance();
    director->runWithScene(buildSpriteScene(200));
    auto* dispatcher = director->getEventDispatcher();
    long calls = 0;
    for (int i = 0; i < 50; ++i) {
        dispatcher->addCustomEventListener("bench_event", [&calls](EventCustom*) { ++calls; });
    }
    // Reach a steady state before measuring.
    for (int i = 0; i < 30; ++i) director->mainLoop(kFrame);
    for (auto _ : state) {
        director->mainLoop(kFrame);
        for (int i = 0; i < 10; ++i) dispatcher->dispatchCustomEvent("bench_event");
    }
    benchmark::DoNotOptimize(calls);
    state.counters["listener_calls_per_frame"] = double(calls) / double(state.iterations() + 30);
    director->reset();
}
BENCHMARK(BM_FrameSpritesAndEvents)->Unit(benchmark::kMicrosecond);

void BM_FrameSpritesOnly(benchmark::State& state) {
    setUpDirector();
    auto* director = Director::getInstance();
    director->runWithScene(buildSpriteScene(200));
    for (int i = 0; i < 30; ++i) director->mainLoop(kFrame);
    for (auto _ : state) director->mainLoop(kFrame);
    auto* layer = director->getRunningScene()->getChildren().at(1);
    state.counters["running_actions"] = double(director->getActionManager()->getNumberOfRunningActions());
    state.counters["sprites"] = double(layer->getChildrenCount());
    director->reset();
}
BENCHMARK(BM_FrameSpritesOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

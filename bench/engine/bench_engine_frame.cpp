// The engine's frame on the headless backend: a scene of 200 sprites each running a sequence
// of actions, and 50 custom-event listeners dispatched 10 times a frame; and a scene of 30
// additive particle emitters and 20 sprites clipped by a picture's alpha, stepped alone and
// drawn into the software canvas (and, where the window backend is built, into SDL's
// software renderer).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/ActionManager.h"
#include "engine/Actions.h"
#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/ParticleSystem.h"
#include "engine/Png.h"
#include "engine/Scene.h"
#include "engine/SoftwareRenderer.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#ifdef BENCH_WITH_SDL
#include "SdlRenderer.h"
#include "SdlText.h"
#endif

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 30;

// The director is a singleton shared by the benchmarks in this program, so each of them starts by
// resetting it and giving it a new view.
void setUpDirector() {
    auto* director = Director::getInstance();
    director->reset();
    director->setOpenGLView(GLView::createWithFrameSize("bench", Size(640, 1136)));
    director->getOpenGLView()->setDesignResolutionSize(640, 960, ResolutionPolicy::SHOW_ALL);
}

// Lays the sprites out 20 to a row, 32 apart across and 48 apart up: sprite 199 gets column 19,
// row 9, position (608, 432). The z order i % 7 spreads them over seven levels, so drawing order
// differs from insertion order.
Scene* buildSpriteScene(int sprites) {
    auto* scene = Scene::create();
    auto* layer = Layer::create();
    scene->addChild(layer);
    for (int i = 0; i < sprites; ++i) {
        auto* sprite = Sprite::create();
        sprite->setContentSize(Size(32, 32));
        sprite->setPosition(Vec2(float(i % 20) * 32, float(i / 20) * 48));
        layer->addChild(sprite, i % 7);
        // One round lasts 2.6 s, or 78 frames. Each change is undone within it (10 right then 10
        // left, opacity back to 255, scale back to 1), so repeating it forever makes no sprite
        // drift or grow. The closing nullptr ends the argument list.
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
        // All 50 listeners share one event name, so ten dispatches make 500 calls a frame. They
        // hold a reference to the local counter, so the event must not be dispatched once this
        // function has returned.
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

// The same scene and warm-up without listeners; the difference from the benchmark above is the
// cost of the dispatches.
void BM_FrameSpritesOnly(benchmark::State& state) {
    setUpDirector();
    auto* director = Director::getInstance();
    director->runWithScene(buildSpriteScene(200));
    for (int i = 0; i < 30; ++i) director->mainLoop(kFrame);
    for (auto _ : state) director->mainLoop(kFrame);
    // buildSpriteScene adds only the layer, yet it is read at index 1: the code relies on a scene
    // having a child of its own at index 0. The counters are taken before reset() because they
    // need the running scene.
    auto* layer = director->getRunningScene()->getChildren().at(1);
    state.counters["running_actions"] = double(director->getActionManager()->getNumberOfRunningActions());
    state.counters["sprites"] = double(layer->getChildrenCount());
    director->reset();
}
BENCHMARK(BM_FrameSpritesOnly)->Unit(benchmark::kMicrosecond);

// ---- Particles and stencils ----

// A scratch folder with a fire-like particle file (additive, about 36 live particles) and a
// 64 x 64 stencil picture whose corners are transparent.
class EffectFiles {
public:
    EffectFiles() {
        char pattern[] = "/tmp/bench_engine_XXXXXX";
        const char* made = mkdtemp(pattern);
        _dir = made ? std::string(made) + "/" : std::string("/tmp/");
        ValueMap d;
        d["duration"] = -1.0;
        d["maxParticles"] = 40;
        // 60 particles a second living 0.6 s on average give the 36 live ones, just under the
        // limit of 40. Raising the rate or the lifespan much further would make maxParticles
        // decide the load instead.
        d["emissionRate"] = 60.0;
        d["particleLifespan"] = 0.6;
        d["particleLifespanVariance"] = 0.1;
        d["speed"] = 60.0;
        d["speedVariance"] = 15.0;
        d["angle"] = 90.0;
        d["angleVariance"] = 20.0;
        d["sourcePositionVariancex"] = 20.0;
        d["startParticleSize"] = 28.0;
        d["finishParticleSize"] = 14.0;
        d["startColorRed"] = 1.0;
        d["startColorGreen"] = 0.4;
        d["startColorAlpha"] = 1.0;
        d["finishColorRed"] = 1.0;
        d["blendFuncSource"] = 770;
        d["blendFuncDestination"] = 1;
        // Only a bare file name, so the picture is written below into the same folder as the
        // plist.
        d["textureFileName"] = "dot.png";
        FileUtils::getInstance()->writeToFile(d, _dir + "fire.plist");
        std::vector<uint8_t> dot(16 * 16 * 4, 255);
        writePng(_dir + "dot.png", dot, 16, 16);
        std::vector<uint8_t> stencil(64 * 64 * 4, 255);
        // Clears the alpha byte, the fourth of each pixel, outside a circle of radius 30 around
        // (32, 32). Corner (0, 0) gives 2048 > 900 and turns transparent; (32, 2) gives exactly
        // 900 and stays opaque.
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                if ((x - 32) * (x - 32) + (y - 32) * (y - 32) > 30 * 30) stencil[(y * 64 + x) * 4 + 3] = 0;
        writePng(_dir + "round.png", stencil, 64, 64);
    }
    ~EffectFiles() {
        std::error_code ignored;
        std::filesystem::remove_all(_dir, ignored);
    }
    std::string path(const std::string& name) const { return _dir + name; }

private:
    std::string _dir;
};

// `parts`: 0 both, 1 the emitters only, 2 the clipped sprites only, 3 the sprites clipped by
// their stencil's box instead (alpha threshold 1), for comparison.
Scene* buildEffectScene(const EffectFiles& files, int64_t parts) {
    auto* scene = Scene::create();
    auto* layer = Layer::create();
    scene->addChild(layer);
    // Parts 2 and 3 leave the emitters out. The 30 stand in six columns and five rows, the last
    // one at (590, 740).
    for (int i = 0; i < (parts >= 2 ? 0 : 30); ++i) {
        auto* fire = ParticleSystemQuad::create(files.path("fire.plist"));
        fire->setPosition(Vec2(40 + float(i % 6) * 110, 100 + float(i / 6) * 160));
        layer->addChild(fire);
    }
    for (int i = 0; i < (parts == 1 ? 0 : 20); ++i) {
        auto* clip = ClippingNode::create(Sprite::create(files.path("round.png")));
        // The stencil's alpha is either 0 or 255, so a threshold of 0.5 separates the circle from
        // its corners.
        clip->setAlphaThreshold(parts == 3 ? 1.0f : 0.5f);
        clip->setPosition(Vec2(60 + float(i % 5) * 120, 200 + float(i / 5) * 180));
        auto* inside = Sprite::create(files.path("dot.png"));
        // The 16-pixel dot becomes 80 wide, more than the 64 of the stencil, so there is something
        // to cut off.
        inside->setScale(5);
        inside->runAction(RepeatForever::create(
            Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), MoveBy::create(0.5f, Vec2(-10, 0)), nullptr)));
        clip->addChild(inside);
        layer->addChild(clip);
    }
    return scene;
}

// `draw`: 0 steps only, 1 draws into the software canvas.
void BM_FrameParticlesAndClips(benchmark::State& state) {
    setUpDirector();
    EffectFiles files;
    auto* director = Director::getInstance();
    director->runWithScene(buildEffectScene(files, state.range(1)));
    // The director gets the address of this local, so no frame may be drawn with it after the
    // function returns.
    SoftwareRenderer canvas;
    if (state.range(0) == 1) director->setRenderer(&canvas);
    // 60 frames are 2 s, well past the longest particle life of about 0.7 s, so births and deaths
    // balance before timing starts.
    for (int i = 0; i < 60; ++i) director->mainLoop(kFrame);  // the emitters fill up
    for (auto _ : state) director->mainLoop(kFrame);
    unsigned particles = 0;
    director->getRunningScene()->forEachInDrawingOrder([&particles](Node* n) {
        if (auto* p = dynamic_cast<ParticleSystem*>(n)) particles += p->getParticleCount();
    });
    state.counters["particles"] = double(particles);
    director->reset();
    // The pictures belong to this run's files, so the shared cache is emptied instead of carrying
    // them into the next run.
    director->getTextureCache()->removeAllTextures();
}
// Two drawing modes times four scenes make eight runs; range(0) is "drawn" and range(1) is
// "parts".
BENCHMARK(BM_FrameParticlesAndClips)
    ->ArgsProduct({{0, 1}, {0, 1, 2, 3}})
    ->ArgNames({"drawn", "parts"})
    ->Unit(benchmark::kMicrosecond);

#ifdef BENCH_WITH_SDL
// The same scene drawn by the window backend's renderer on SDL's software renderer, into a
// surface the size of the design area.
void BM_FrameParticlesAndClipsSdl(benchmark::State& state) {
    setUpDirector();
    // Has to be set before SDL_Init, which picks the video driver from it; no display is needed
    // then.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 640, 960, 32, SDL_PIXELFORMAT_RGBA32);
    // A failed surface skips the renderer, so both failures reach the one check below, which frees
    // the surface only if there is one.
    SDL_Renderer* sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!sdl) {
        // The error text is read before the clean-up calls, which could change it.
        state.SkipWithError(SDL_GetError());
        if (surface) SDL_FreeSurface(surface);
        SDL_Quit();
        return;
    }
    {
        // The inner block ends the lives of renderer, text and files before the SDL objects they
        // work with are destroyed below.
        EffectFiles files;
        sdl::SdlText text("/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf");
        sdl::SdlRenderer renderer(sdl, text);
        renderer.setPresenting(false);
        auto* director = Director::getInstance();
        // Here range(0) is the scene choice, as this benchmark has no "drawn" argument and always
        // draws.
        director->runWithScene(buildEffectScene(files, state.range(0)));
        director->setRenderer(&renderer);
        for (int i = 0; i < 60; ++i) director->mainLoop(kFrame);
        for (auto _ : state) director->mainLoop(kFrame);
        director->reset();
        renderer.clearCaches();
        director->getTextureCache()->removeAllTextures();
    }
    // Taken down in reverse order of creation: the renderer draws into the surface, and both need
    // SDL still running.
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
    SDL_Quit();
}
BENCHMARK(BM_FrameParticlesAndClipsSdl)->DenseRange(0, 3)->ArgName("parts")->Unit(benchmark::kMicrosecond);
#endif

}  // namespace

BENCHMARK_MAIN();

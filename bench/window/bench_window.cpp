// One frame of the home screen at 640x1136 on the window backend (SDL's offscreen video
// driver, its software renderer), beside a plain SDL loop that draws the same textured
// quads on the same renderer in the same run.
//
// The quads are taken from the backend itself: this program's own SDL_RenderGeometry stands
// in front of SDL's (the backend is linked in statically), records each call of one frame
// (texture, vertices, indices, blend mode and clip of the moment) and passes it on. The
// plain loop then clears, replays those calls and presents, as a program of its own would
// draw that picture; the engine's frame adds the game's update, the scene graph's walk, the
// transforms, the text and texture caches.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <dlfcn.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "AlgorithmUtils.h"
#include "Harness.h"
#include "HomeStage.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "sdl/SdlBackend.h"
#include "time_server.h"

namespace {

struct GeometryCall {
    SDL_Texture* texture = nullptr;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    bool clipped = false;
    SDL_Rect clip{0, 0, 0, 0};
};

bool g_recording = false;
std::vector<GeometryCall> g_calls;

using GeometryFunction = int (*)(SDL_Renderer*, SDL_Texture*, const SDL_Vertex*, int, const int*, int);

GeometryFunction sdlGeometry() {
    static GeometryFunction real = reinterpret_cast<GeometryFunction>(dlsym(RTLD_NEXT, "SDL_RenderGeometry"));
    return real;
}

}  // namespace

// Calls of the backend land here first.
extern "C" int SDL_RenderGeometry(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Vertex* vertices,
                                  int numVertices, const int* indices, int numIndices) {
    if (g_recording) {
        GeometryCall call;
        call.texture = texture;
        call.vertices.assign(vertices, vertices + numVertices);
        if (indices) call.indices.assign(indices, indices + numIndices);
        SDL_GetRenderDrawBlendMode(renderer, &call.blend);
        call.clipped = SDL_RenderIsClipEnabled(renderer) == SDL_TRUE;
        SDL_RenderGetClipRect(renderer, &call.clip);
        g_calls.push_back(std::move(call));
    }
    return sdlGeometry()(renderer, texture, vertices, numVertices, indices, numIndices);
}

namespace {

constexpr int64_t START_TIME = 1700000000;
constexpr float FRAME = 1.0f / 30;
constexpr int MEATS = 12;

testing_support::Harness::Options windowSize() {
    testing_support::Harness::Options o;
    o.frameSize = engine::Size(640, 1136);
    o.designSize = engine::Size(640, 1136);  // what the game picks for this screen
    return o;
}

// The home screen of a registered player on stage "003" with a full grill of twelve meats,
// drawn by the window backend.
class WindowHome {
public:
    WindowHome() : harness(windowSize()) {
        engine::setLogSink([](const std::string&) {});
        Qel::AlgorithmUtils::setSeedSource([] { return 12345u; });
        engine::sdl::SdlOptions options;
        options.title = "bench";
        options.frameSize = engine::Size(640, 1136);
        options.audio = false;
        window = std::make_unique<engine::sdl::SdlBackend>(options);
        if (!window->init()) throw std::runtime_error("no window: " + window->getError());
        bench_home::openFullHome(harness, server, START_TIME, MEATS, true);
        for (int i = 0; i < 60; ++i) window->step(FRAME);  // the building overlay gone, the meats roasting
    }
    ~WindowHome() {
        window.reset();
        Qel::AlgorithmUtils::setSeedSource(nullptr);
        engine::setLogSink(nullptr);
    }

    testing_support::Harness harness;
    home_tests::TimeServer server;
    std::unique_ptr<engine::sdl::SdlBackend> window;
};

WindowHome& home() {
    static WindowHome* shared = [] {
        // No display here and none wanted: SDL's offscreen driver and software renderer.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        return new WindowHome();
    }();
    return *shared;
}

void BM_EngineHomeFrame(benchmark::State& state) {
    WindowHome& h = home();
    for (auto _ : state) h.window->step(FRAME);
    g_calls.clear();
    g_recording = true;
    h.window->step(FRAME);
    g_recording = false;
    state.counters["quads"] = static_cast<double>(g_calls.size());
}

void BM_PlainSdlSameQuads(benchmark::State& state) {
    WindowHome& h = home();
    if (g_calls.empty()) {
        g_recording = true;
        h.window->step(FRAME);
        g_recording = false;
    }
    SDL_Renderer* renderer = h.window->getSdlRenderer();
    const std::vector<GeometryCall> calls = g_calls;
    for (auto _ : state) {
        SDL_RenderSetClipRect(renderer, nullptr);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (const GeometryCall& call : calls) {
            SDL_RenderSetClipRect(renderer, call.clipped ? &call.clip : nullptr);
            SDL_SetRenderDrawBlendMode(renderer, call.blend);
            sdlGeometry()(renderer, call.texture, call.vertices.data(), static_cast<int>(call.vertices.size()),
                          call.indices.empty() ? nullptr : call.indices.data(), static_cast<int>(call.indices.size()));
        }
        SDL_RenderPresent(renderer);
    }
    state.counters["quads"] = static_cast<double>(calls.size());
}

// Interleaved, so that a change of the machine's load falls on both.
BENCHMARK(BM_EngineHomeFrame)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(BM_PlainSdlSameQuads)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(BM_EngineHomeFrame)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(BM_PlainSdlSameQuads)->Unit(benchmark::kMicrosecond)->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();

// Drawing order: local z, then order of arrival; setLocalZOrder makes a new arrival;
// invisible nodes are not visited; stopAnimation stops drawing only.
#include "CoreTest.h"

#include <functional>

using namespace engine;
using coretest::CoreTest;
using coretest::Journal;
using coretest::Probe;
using coretest::RecordingRenderer;

namespace {

using DrawOrderTest = CoreTest;

// Compares the order in which nodes are drawn by reducing the shared journal to draw events. The
// helper keeps entries that end in ":draw" and strips those five characters, so "a:draw" becomes
// "a" while "a:enter" is dropped; its length check comes first so that the subtraction cannot wrap
// below zero. Most checks draw once with a recording renderer passed straight to the director,
// while one attaches the renderer and lets ordinary frames draw.
Journal drawn(const Journal& all) {
    Journal out;
    for (const std::string& e : all)
        if (e.size() > 5 && e.compare(e.size() - 5, 5, ":draw") == 0) out.push_back(e.substr(0, e.size() - 5));
    return out;
}

TEST_F(DrawOrderTest, ZThenArrivalWithReArrivalOnSetLocalZOrder) {
    struct Case {
        const char* name;
        std::function<void(Probe* a, Probe* b, Probe* c)> change;
        Journal expected;
    };
    // In "two moves" b reaches z 2 before a does, so b counts as the earlier arrival there: p and
    // c come first, then b, then a. A child with negative z is drawn even before its own parent.
    const Case cases[] = {
        {"arrival", [](Probe*, Probe*, Probe*) {}, {"p", "a", "b", "c"}},
        {"higher z last", [](Probe* a, Probe*, Probe*) { a->setLocalZOrder(1); }, {"p", "b", "c", "a"}},
        {"same z makes a new arrival", [](Probe* a, Probe*, Probe*) { a->setLocalZOrder(0); }, {"p", "b", "c", "a"}},
        {"negative z before the parent", [](Probe*, Probe*, Probe* c) { c->setLocalZOrder(-1); }, {"c", "p", "a", "b"}},
        {"two moves", [](Probe* a, Probe* b, Probe*) { b->setLocalZOrder(2); a->setLocalZOrder(2); }, {"p", "c", "b", "a"}},
    };
    for (const Case& c : cases) {
        Layer* layer = runLayer();
        Probe* parent = Probe::create("p", &journal);
        Probe* a = Probe::create("a", &journal);
        Probe* b = Probe::create("b", &journal);
        Probe* cc = Probe::create("c", &journal);
        parent->addChild(a);
        parent->addChild(b);
        parent->addChild(cc);
        layer->addChild(parent);
        // The change is applied once the nodes are in the running scene, so it reorders children
        // that have already arrived.
        c.change(a, b, cc);
        journal.clear();
        RecordingRenderer renderer;
        director()->drawScene(&renderer);
        EXPECT_EQ(drawn(journal), c.expected) << c.name;
        restart();
    }
}

TEST_F(DrawOrderTest, InvisibleNodesAndTheirChildrenAreNotVisited) {
    Layer* layer = runLayer();
    Probe* a = Probe::create("a", &journal);
    Probe* b = Probe::create("b", &journal);
    a->addChild(b);
    layer->addChild(a);
    layer->addChild(Probe::create("c", &journal));
    // Only a is hidden. Its child b keeps its own visible flag but is skipped, because the visit
    // never goes below a.
    a->setVisible(false);
    RecordingRenderer renderer;
    director()->drawScene(&renderer);
    EXPECT_EQ(drawn(journal), (Journal{"c"}));
}

TEST_F(DrawOrderTest, FramesDrawWithTheAttachedRendererUnlessStopped) {
    Layer* layer = runLayer();
    layer->addChild(LayerColor::create(Color4B(10, 20, 30, 40)));
    RecordingRenderer renderer;
    director()->setRenderer(&renderer);
    frame();
    ASSERT_EQ(renderer.frames, 1);
    ASSERT_EQ(renderer.fills.size(), 1u);
    EXPECT_EQ(renderer.fills[0].color, Color4B(10, 20, 30, 40));

    // Stopped animation: no drawing, but time still runs.
    director()->stopAnimation();
    int ticks = 0;
    // An interval of 0 means one call per frame, so three frames give three ticks even while
    // drawing is stopped.
    layer->schedule([&](float) { ++ticks; }, 0, "tick");
    frames(3);
    EXPECT_EQ(renderer.frames, 1);
    EXPECT_EQ(ticks, 3);
    director()->startAnimation();
    frame();
    // One frame was drawn before the stop and one after the restart; the three in between added
    // nothing.
    EXPECT_EQ(renderer.frames, 2);
}

TEST_F(DrawOrderTest, LayerColorDrawsItsDisplayedColourAtItsPlace) {
    Layer* layer = runLayer();
    // Without cascading, the layer's opacity would not reach its child. With it, the child's alpha
    // is 255 * 128 / 255 = 128, and the red part stays as it was.
    layer->setCascadeOpacityEnabled(true);
    layer->setOpacity(128);
    LayerColor* colour = LayerColor::create(Color4B(255, 0, 0, 255), 50, 60);
    colour->setPosition(5, 6);
    layer->addChild(colour);
    EXPECT_EQ(colour->getContentSize(), Size(50, 60));
    RecordingRenderer renderer;
    director()->drawScene(&renderer);
    ASSERT_EQ(renderer.fills.size(), 1u);
    EXPECT_EQ(renderer.fills[0].color, Color4B(255, 0, 0, 128));
    // The polygon starts at the layer's own origin, so its first corner in world space equals the
    // position that was set.
    EXPECT_EQ(renderer.fills[0].firstCorner, Vec2(5, 6));
}

}  // namespace

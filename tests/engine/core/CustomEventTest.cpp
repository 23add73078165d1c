// Custom events: registration order, removal by name, changes during a dispatch, nesting.
#include "CoreTest.h"

#include <functional>

#include "engine/EventDispatcher.h"

using namespace engine;
using coretest::CoreTest;
using coretest::Journal;

namespace {

// Exercises custom events through listeners that append a mark to the fixture's journal, so the
// order of the marks is the order in which listeners ran. Dispatch is synchronous: the journal can
// be compared as soon as the dispatch call returns, without running a frame. Some listeners also
// run an extra action, which lets a test change the listener list or dispatch again from inside a
// running dispatch. Frames matter only where nodes are destroyed.
class CustomEventTest : public CoreTest {
protected:
    EventDispatcher* events() { return director()->getEventDispatcher(); }
    // The mark is written before the extra action runs, so marks from a nested dispatch come after
    // the mark of the listener that started it. The returned pointer is what a later removal
    // needs.
    EventListenerCustom* on(const std::string& name, const std::string& mark, std::function<void()> also = {}) {
        return events()->addCustomEventListener(name, [this, mark, also](EventCustom*) {
            journal.push_back(mark);
            if (also) also();
        });
    }
};

TEST_F(CustomEventTest, SynchronousInRegistrationOrderByName) {
    on("a", "a1");
    on("b", "b1");
    on("a", "a2");
    events()->dispatchCustomEvent("a");
    EXPECT_EQ(journal, (Journal{"a1", "a2"}));
    journal.clear();
    events()->dispatchCustomEvent("nobody");
    EXPECT_TRUE(journal.empty());
}

TEST_F(CustomEventTest, RemoveEveryListenerOfAName) {
    on("a", "a1");
    on("a", "a2");
    on("b", "b1");
    events()->removeCustomEventListeners("a");
    EXPECT_EQ(events()->getCustomListenerCount("a"), 0u);
    events()->dispatchCustomEvent("a");
    events()->dispatchCustomEvent("b");
    EXPECT_EQ(journal, (Journal{"b1"}));
}

TEST_F(CustomEventTest, ChangesDuringADispatch) {
    struct Case {
        const char* name;
        Journal first, second;  // the journal of the first dispatch, then of a second one
    };
    // The first listener changes the list; the cases differ in how.
    const Case cases[] = {
        {"removes a later listener", {"x", "y"}, {"x", "y"}},
        {"removes every listener of the name", {"x"}, {}},
        {"adds a listener", {"x", "y", "z"}, {"x", "y", "z", "added"}},
        {"removes itself", {"x", "y", "z"}, {"y", "z"}},
    };
    for (const Case& c : cases) {
        const std::string how = c.name;
        EventListenerCustom* self = nullptr;
        EventListenerCustom* z = nullptr;
        bool added = false;
        // The lambda captures self and z by reference because both get their values only after
        // this registration; they are set by the time the dispatch below reads them.
        self = on("e", "x", [&] {
            if (how == "removes a later listener") events()->removeEventListener(z);
            if (how == "removes every listener of the name") events()->removeCustomEventListeners("e");
            // The flag limits this to one addition, although x runs in both dispatches. The new
            // listener is not heard in the dispatch that added it, so "added" shows up only in the
            // second journal.
            if (how == "adds a listener" && !added) {
                added = true;
                on("e", "added");
            }
            if (how == "removes itself") events()->removeEventListener(self);
        });
        on("e", "y");
        z = on("e", "z");
        events()->dispatchCustomEvent("e");
        EXPECT_EQ(journal, c.first) << c.name;
        journal.clear();
        events()->dispatchCustomEvent("e");
        EXPECT_EQ(journal, c.second) << c.name;
        // The listener refers to locals of this iteration, so the reset inside restart drops it
        // before they go out of scope.
        restart();
    }
}

TEST_F(CustomEventTest, NestedDispatch) {
    on("outer", "outer1", [this] { events()->dispatchCustomEvent("inner"); });
    on("inner", "inner1", [this] { events()->dispatchCustomEvent("innermost"); });
    on("innermost", "innermost1");
    on("outer", "outer2");
    events()->dispatchCustomEvent("outer");
    EXPECT_EQ(journal, (Journal{"outer1", "inner1", "innermost1", "outer2"}));
}

TEST_F(CustomEventTest, ReentrantDispatchOfTheSameName) {
    int depth = 0;
    on("e", "first", [&] {
        // Depth 1 and 2 dispatch again and depth 3 does not. The three "first" marks are therefore
        // written on the way in, and the three "second" marks as the dispatches unwind.
        if (++depth < 3) events()->dispatchCustomEvent("e");
    });
    on("e", "second");
    events()->dispatchCustomEvent("e");
    EXPECT_EQ(journal, (Journal{"first", "first", "first", "second", "second", "second"}));
}

TEST_F(CustomEventTest, UserDataReachesTheListener) {
    int payload = 42;
    void* seen = nullptr;
    events()->addCustomEventListener("p", [&](EventCustom* e) { seen = e->getUserData(); });
    // The listener gets this very address, not a copy of the number, so the payload has to live
    // until the dispatch returns.
    events()->dispatchCustomEvent("p", &payload);
    EXPECT_EQ(seen, &payload);
}

TEST_F(CustomEventTest, NodePauseLeavesCustomListenersWorking) {
    Layer* layer = runLayer();
    auto* l = EventListenerCustom::create("e", [this](EventCustom*) { journal.push_back("heard"); });
    // Ties the listener to the layer, so its fate follows the node: pausing leaves it heard,
    // leaving the tree silences it, destruction removes it.
    events()->addEventListenerWithSceneGraphPriority(l, layer);
    layer->pause();
    events()->dispatchCustomEvent("e");
    EXPECT_EQ(journal, (Journal{"heard"}));
    layer->removeFromParent();  // out of the tree: kept, but unheard
    events()->dispatchCustomEvent("e");
    EXPECT_EQ(journal, (Journal{"heard"}));
    frame();  // destroyed: gone
    EXPECT_EQ(events()->getCustomListenerCount("e"), 0u);
}

TEST_F(CustomEventTest, NodeRemovingItselfInsideItsListenerStaysAlive) {
    Layer* layer = runLayer();
    struct Counter : Node {
        int* deaths;
        explicit Counter(int* d) : deaths(d) {}
        // Writes through a pointer to the test's own counter, so the death can still be read once
        // the node is gone.
        ~Counter() override { ++*deaths; }
    };
    int deaths = 0;
    auto* n = new Counter(&deaths);
    n->autorelease();
    layer->addChild(n);
    frame();
    bool aliveAfterRemoval = false;
    events()->addCustomEventListener("close", [&](EventCustom*) {
        n->removeFromParent();
        // Reads the node after its removal, which works because destruction waits for the frame:
        // deaths is still 0 here and becomes 1 after the next frame.
        aliveAfterRemoval = deaths == 0 && n->getParent() == nullptr;
    });
    events()->dispatchCustomEvent("close");
    EXPECT_TRUE(aliveAfterRemoval);
    frame();
    EXPECT_EQ(deaths, 1);
}

}  // namespace

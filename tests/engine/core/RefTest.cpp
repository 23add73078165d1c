// Reference counting, the autorelease pool, the retaining vector and create factories.
#include "CoreTest.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/Ref.h"

using namespace engine;
using coretest::CoreTest;

namespace {

// Counts destructions and remembers what it saw of its parent while dying.
class Tracked : public Node {
public:
    // The pool holds the one reference from new, so a caller that wants to keep the object past
    // the frame must retain it or add it to a parent. deaths may not be null, because the
    // destructor writes through it unchecked; hadParentAtDeath may be. Both targets have to
    // outlive the object.
    static Tracked* create(int* deaths, bool* hadParentAtDeath = nullptr) {
        auto* t = new Tracked();
        t->_deaths = deaths;
        t->_hadParent = hadParentAtDeath;
        t->autorelease();
        return t;
    }
    ~Tracked() override {
        ++*_deaths;
        // This body runs before Node's own destructor, so getParent() still gives the link as the
        // parent left it.
        if (_hadParent) *_hadParent = getParent() != nullptr;
    }

private:
    int* _deaths = nullptr;
    bool* _hadParent = nullptr;
};

class Plain : public Ref {
public:
    explicit Plain(int* deaths) : _deaths(deaths) {}
    ~Plain() override {
        // Objects built by the default constructor have no counter until init(int*) gives them
        // one, as with createHelper<Plain>(true).
        if (_deaths) ++*_deaths;
    }
    // The argument is the outcome: true stands for a successful initialisation, false for a
    // refusal.
    bool init(bool ok) { return ok; }
    // Counted from here on, then fails by throwing.
    bool init(int* deaths) {
        // Set before the throw, so that the destructor can count the deletion that follows.
        _deaths = deaths;
        throw std::runtime_error("init throws");
    }
    // Lets createHelper build the object without arguments and pass its own to init.
    Plain() = default;

private:
    int* _deaths = nullptr;
};

using RefCountingTest = CoreTest;

TEST_F(RefCountingTest, CountsAndDeletesAtZero) {
    int deaths = 0;
    auto* p = new Plain(&deaths);
    // A new object starts at one, the creator's reference. One retain therefore needs two
    // releases: 1, 2, 1, 0.
    EXPECT_EQ(p->getReferenceCount(), 1u);
    p->retain();
    EXPECT_EQ(p->getReferenceCount(), 2u);
    p->release();
    EXPECT_EQ(deaths, 0);
    // The last reference goes here and p dangles, so from now on the test looks at the counter
    // alone.
    p->release();
    EXPECT_EQ(deaths, 1);
}

TEST_F(RefCountingTest, PoolDrainsAfterEveryFrame) {
    int deaths = 0;
    auto* p = new Plain(&deaths);
    p->autorelease();
    EXPECT_TRUE(AutoreleasePool::getInstance()->contains(p));
    frame();
    EXPECT_EQ(deaths, 1);

    auto* kept = new Plain(&deaths);
    kept->autorelease();
    kept->retain();  // an owner outlives the frame
    frame();
    EXPECT_EQ(deaths, 1);
    // autorelease() adds nothing to the count: 1 from new, 2 after retain, and the drain takes one
    // back.
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
    EXPECT_EQ(deaths, 2);
}

TEST_F(RefCountingTest, ObjectsAutoreleasedDuringADrainWaitForTheNext) {
    // Takes over the creator's reference to next and passes it to the pool while dying, which here
    // happens in the middle of a drain.
    struct Chain : Ref {
        Ref* next;
        explicit Chain(Ref* n) : next(n) {}
        ~Chain() override { next->autorelease(); }
    };
    int deaths = 0;
    auto* tail = new Plain(&deaths);
    (new Chain(tail))->autorelease();
    // Deletes the Chain, whose destructor puts tail into the pool being drained. A drain that ran
    // on until the pool was empty would delete tail in this same call, and a pool that dropped
    // late arrivals would leak it.
    AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(deaths, 0);
    EXPECT_TRUE(AutoreleasePool::getInstance()->contains(tail));
    AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(deaths, 1);
}

TEST_F(RefCountingTest, CreateHelperAutoreleasesOrDeletes) {
    Plain* ok = createHelper<Plain>(true);
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(AutoreleasePool::getInstance()->contains(ok));
    EXPECT_EQ(createHelper<Plain>(false), nullptr);  // deleted (the sanitizer run checks no leak)

    int deaths = 0;
    // A deleted object leaves no pointer to ask the pool about, so the sizes before and after are
    // compared instead.
    const size_t pooled = AutoreleasePool::getInstance()->size();
    // An int* matches init(int*) exactly, which beats the conversion to bool, so this call reaches
    // the overload that throws.
    EXPECT_THROW(createHelper<Plain>(&deaths), std::runtime_error);
    EXPECT_EQ(deaths, 1) << "an init that throws leaks the object";
    EXPECT_EQ(AutoreleasePool::getInstance()->size(), pooled);
}

// Keeps what reached its constructor and its initialisation, and counts its destructions.
class Built : public Ref {
public:
    // The text also steers init(): "throws" makes it throw, "refuses" makes it return false, and
    // other texts let it succeed.
    Built(int* deaths, std::string made) : _deaths(deaths), _made(std::move(made)) {}
    ~Built() override { ++*_deaths; }
    bool init() {
        _inited = "init()";
        if (_made == "throws") throw std::runtime_error("init throws");
        return _made != "refuses";
    }
    // Records its arguments before it decides, so 7 and "x" leave "7x". A negative n is refused,
    // and the text "throw" throws whatever n is.
    bool initWith(int n, std::string text) {
        _inited = std::to_string(n) + text;
        if (text == "throw") throw std::runtime_error("initWith throws");
        return n >= 0;
    }
    const std::string& made() const { return _made; }
    const std::string& inited() const { return _inited; }

private:
    int* _deaths;
    std::string _made;
    std::string _inited;
};

TEST_F(RefCountingTest, InitOrDeleteHandsConstructorAndInitTheirOwnArguments) {
    int deaths = 0;
    // The rows cover the three ways to initialise: init() when nothing is named, a member function
    // with its arguments, and a callable that receives the object. The whole table is built before
    // the first check, so the three objects sit in the pool together until frame().
    struct Case {
        Built* built;
        const char* made;
        const char* inited;
    } cases[] = {
        {initOrDelete(new Built(&deaths, "default")), "default", "init()"},
        {initOrDelete(new Built(&deaths, "pointer"), &Built::initWith, 7, std::string("x")), "pointer", "7x"},
        {initOrDelete(new Built(&deaths, "lambda"), [](Built* b) { return b->initWith(2, "y"); }), "lambda", "2y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.made);
        // Stops the test on a null, since the lines below dereference the pointer.
        ASSERT_NE(c.built, nullptr);
        EXPECT_EQ(c.built->made(), c.made);
        EXPECT_EQ(c.built->inited(), c.inited);
        EXPECT_EQ(c.built->getReferenceCount(), 1u);
        EXPECT_TRUE(AutoreleasePool::getInstance()->contains(c.built));
    }
    EXPECT_EQ(deaths, 0);
    frame();
    EXPECT_EQ(deaths, 3);  // the pool held the only reference
}

TEST_F(RefCountingTest, InitOrDeleteDeletesWhatFailsToInitialise) {
    int deaths = 0;
    const size_t pooled = AutoreleasePool::getInstance()->size();
    EXPECT_EQ(initOrDelete(new Built(&deaths, "refuses")), nullptr);
    EXPECT_EQ(deaths, 1);  // at once, not at the end of the frame
    // initWith returns false for -1, although its text is harmless.
    EXPECT_EQ(initOrDelete(new Built(&deaths, "pointer"), &Built::initWith, -1, std::string("x")), nullptr);
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(initOrDelete(new Built(&deaths, "lambda"), [](Built*) { return false; }), nullptr);
    EXPECT_EQ(deaths, 3);
    EXPECT_EQ(AutoreleasePool::getInstance()->size(), pooled);

    // An allocation that failed (new (std::nothrow) gave null) is never initialised.
    bool initialised = false;
    // The assignment also yields true, so the callable would report success if it ran; the flag
    // shows that it did not.
    EXPECT_EQ(initOrDelete(static_cast<Built*>(nullptr), [&](Built*) { return initialised = true; }), nullptr);
    EXPECT_FALSE(initialised);
}

// The exception reaches the caller, and the object does not outlive it.
TEST_F(RefCountingTest, InitOrDeleteDeletesWhatThrowsWhileInitialising) {
    int deaths = 0;
    const size_t pooled = AutoreleasePool::getInstance()->size();
    // Wrapping the calls delays them until EXPECT_THROW can catch what they throw, and gives three
    // different lambdas one type for the loop.
    const std::function<Built*()> makes[] = {
        [&] { return initOrDelete(new Built(&deaths, "throws")); },
        [&] { return initOrDelete(new Built(&deaths, "pointer"), &Built::initWith, 1, std::string("throw")); },
        [&] {
            return initOrDelete(new Built(&deaths, "lambda"), [](Built*) -> bool { throw std::runtime_error("lambda"); });
        },
    };
    int expected = 0;
    for (const auto& make : makes) {
        EXPECT_THROW(make(), std::runtime_error);
        // The macro evaluates ++expected once, before the message is built, so the message carries
        // the number of the failing case. The counter must read 1, 2, 3: one deletion per case,
        // done by the time the exception arrives.
        EXPECT_EQ(deaths, ++expected) << "case " << expected << " leaks the object";
    }
    EXPECT_EQ(AutoreleasePool::getInstance()->size(), pooled);
}

TEST_F(RefCountingTest, VectorRetainsWhatItHolds) {
    int deaths = 0;
    {
        Vector<Plain*> v;
        auto* a = new Plain(&deaths);
        auto* b = new Plain(&deaths);
        v.push_back(a);
        // Inserting at 0 puts b ahead of a, which moves to index 1. Both now count two, one for
        // the creator and one for the vector, and the releases below leave the vector as sole
        // owner.
        v.insert(0, b);
        a->release();
        b->release();
        EXPECT_EQ(deaths, 0);
        EXPECT_EQ(v.at(0), b);
        EXPECT_EQ(v.getIndex(a), 1);
        // Copying retains the elements again, so a and b go from one to two.
        Vector<Plain*> copy = v;
        v.erase(0);
        EXPECT_EQ(deaths, 0);  // the copy still holds b
        // b went from two to one with v.erase(0) and reaches zero here.
        copy.eraseObject(b);
        EXPECT_EQ(deaths, 1);
        EXPECT_EQ(copy.size(), 1u);
    }
    // Both vectors still held a, so it died when the second of them left the scope.
    EXPECT_EQ(deaths, 2);
}

using NodeOwnershipTest = CoreTest;

TEST_F(NodeOwnershipTest, ParentsOwnChildrenAndClearPointersBeforeRelease) {
    int deaths = 0;
    // Starts true, so a false at the end can come only from the destructor.
    bool hadParent = true;
    Node* parent = Node::create();
    // Keeps the parent through the frame, whose drain takes back the reference from create().
    parent->retain();
    parent->addChild(Tracked::create(&deaths, &hadParent));
    frame();
    EXPECT_EQ(deaths, 0);  // owned by its parent
    // Deletes the parent, which releases its child at once; no further drain is needed.
    parent->release();
    EXPECT_EQ(deaths, 1);
    EXPECT_FALSE(hadParent);
}

TEST_F(NodeOwnershipTest, RemovedNodeLivesUntilTheFrameEnds) {
    Layer* layer = runLayer();
    int deaths = 0;
    bool hadParent = true;
    Tracked* child = Tracked::create(&deaths, &hadParent);
    layer->addChild(child);
    frame();
    // The frame above drained the reference from create(), leaving the layer as owner. Removal
    // must not delete on the spot, or the checks below would read a freed child.
    child->removeFromParent();
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_FALSE(child->isRunning());
    frame();
    EXPECT_EQ(deaths, 1);
    EXPECT_FALSE(hadParent);
}

TEST_F(NodeOwnershipTest, ParentRemovedInsideChildCallbackKeepsBothAlive) {
    Layer* layer = runLayer();
    int deaths = 0;
    Tracked* parent = Tracked::create(&deaths);
    Tracked* child = Tracked::create(&deaths);
    parent->addChild(child);
    layer->addChild(parent);
    bool childStillUsable = false;
    child->scheduleOnce(
        [&](float) {
            // The parent owns the child whose callback is running, so an immediate deletion would
            // take both away beneath this lambda. No frame has drained the pool since they were
            // created.
            parent->removeFromParent();
            // Both objects are still valid here.
            childStillUsable = child->getParent() == parent && !parent->isRunning();
        },
        0, "drop");
    frame();
    // Starts false, so it also proves that the callback ran within this one frame, as its zero
    // delay asks.
    EXPECT_TRUE(childStillUsable);
    EXPECT_EQ(deaths, 2);  // gone once the frame's pool drained
}

}  // namespace

/*
 * Loads a node tree and its timeline from a JSON file and checks the nodes built, the pose at
 * given frames, and the order of the callbacks during play. The fixture writes the pictures, the
 * sheet and the JSON. start() then loads both parts, runs the timeline as an action on the node
 * and sends event and last-frame callbacks into one log string. Tests call start() first, choose
 * how to play, step the frames and compare the log. A default step moves the 60 fps timeline on by
 * one frame.
 */
#include "VisualsTest.h"

#include "engine/NodeAnimation.h"
#include "engine/Sprite.h"

namespace visuals_test {

// The events are listed out of order, so a log in frame order shows that the file's order does not
// matter. The first position key differs from the node's own position, which tells the built state
// from the animated one. Scale is given both as one number and as a pair, and its first key turns
// tweening off.
const char* kFlash = R"({
  "fps": 60, "duration": 30,
  "sheets": ["res/fx/fx.plist"],
  "animations": [{"name": "intro", "start": 0, "end": 10}, {"name": "loop", "start": 10, "end": 30}],
  "events": [{"frame": 20, "name": "effect_result"}, {"frame": 0, "name": "effect_zero"},
             {"frame": 10, "name": "effect_start"}],
  "root": {
    "name": "root", "size": [640, 960], "anchor": [0.5, 1],
    "children": [
      {"name": "flash", "tag": 3, "frame": "white.png", "position": [320, 480], "opacity": 0,
       "timeline": {
         "opacity": [{"frame": 0, "value": 0}, {"frame": 10, "value": 255}, {"frame": 30, "value": 0}],
         "position": [{"frame": 0, "value": [0, 0]}, {"frame": 30, "value": [300, 600]}],
         "visible": [{"frame": 0, "value": true}, {"frame": 25, "value": false}],
         "scale": [{"frame": 0, "value": 1, "tween": false}, {"frame": 20, "value": [2, 3]}],
         "rotation": [{"frame": 10, "value": 90}, {"frame": 20, "value": 180}]
       }},
      {"name": "holder", "children": [{"name": "bg", "file": "res/fx/bg.png", "z": -1, "scale": [1, 2]}]}
    ]
  }
})";

class NodeAnimationTest : public VisualsTest {
protected:
    void SetUp() override {
        VisualsTest::SetUp();
        writePicture("res/fx/fx.png", 32, 32);
        // The sheet names its picture relative to its own directory. The fixture does not load the
        // sheet; the "sheets" entry of the JSON leads the loader to it.
        writeSheet("res/fx/fx.plist", "fx.png", {{"white.png", Rect(0, 0, 32, 32)}});
        writePicture("res/fx/bg.png", 64, 48);
        // The loader is given the path without ".anim.json" and adds the ending itself.
        writeText("res/fx/flash.anim.json", kFlash);
        layer = runLayer();
    }
    // Loads the flash, runs its timeline on it and records its callbacks in `log`.
    ActionTimeline* start() {
        node = NodeAnimationLoader::createNode("res/fx/flash");
        timeline = NodeAnimationLoader::createTimeline("res/fx/flash");
        // ASSERT_NE cannot be used here, because it returns without a value and this method has to
        // return one.
        EXPECT_NE(node, nullptr);
        EXPECT_NE(timeline, nullptr);
        layer->addChild(node);
        // Running the action only attaches the timeline to the node. It stays still until a test
        // calls play() or one of the gotoFrame methods.
        node->runAction(timeline);
        timeline->setFrameEventCallFunc([this](Frame* f) {
            auto* e = dynamic_cast<EventFrame*>(f);
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->getNode(), node);
            // Logs name and frame as in "effect_start@10", so an event reported with the wrong
            // frame shows up as well.
            record(e->getEvent() + "@" + std::to_string(e->getFrameIndex()));
        });
        // Goes to the same log as the events, which makes the order between them visible.
        timeline->setLastFrameCallFunc([this] { record("LAST"); });
        return timeline;
    }
    void record(const std::string& what) { log += (log.empty() ? "" : ",") + what; }
    Node* flash() const { return node->getChildByName("flash"); }

    Layer* layer = nullptr;
    // Null until start() has run, so flash() may only be used after it. The same holds for the
    // timeline.
    Node* node = nullptr;
    ActionTimeline* timeline = nullptr;
    std::string log;
};

TEST_F(NodeAnimationTest, BuildsTheNodeTreeOfTheFile) {
    Node* root = NodeAnimationLoader::createNode("res/fx/flash");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getName(), "root");
    EXPECT_EQ(root->getContentSize(), Size(640, 960));
    EXPECT_EQ(root->getAnchorPoint(), Vec2(0.5f, 1));
    ASSERT_EQ(root->getChildrenCount(), 2u);

    auto* white = dynamic_cast<Sprite*>(root->getChildByTag(3));
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(white->getName(), "flash");
    EXPECT_TRUE(white->isFrameDisplayed(SpriteFrameCache::getInstance()->getSpriteFrameByName("white.png")));
    // No timeline runs here, so position and opacity are those of the node's own entry, not of its
    // first keys.
    EXPECT_EQ(white->getPosition(), Vec2(320, 480));
    EXPECT_EQ(white->getOpacity(), 0);
    // The file gives this node no anchor, so the sprite keeps the middle.
    EXPECT_EQ(white->getAnchorPoint(), Vec2::ANCHOR_MIDDLE);

    auto* bg = dynamic_cast<Sprite*>(root->getChildByName("holder")->getChildByName("bg"));
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->getContentSize(), Size(64, 48));
    EXPECT_EQ(bg->getLocalZOrder(), -1);
    EXPECT_EQ(bg->getScaleY(), 2);
    // Lets a fade of the root reach all of its children.
    EXPECT_TRUE(root->isCascadeOpacityEnabled());
}

// The state expected of the "flash" node at one frame of the timeline.
struct PoseCase {
    int frame;
    uint8_t opacity;
    Vec2 position;
    bool visible;
    float scaleX, scaleY, rotation;
};
// How the case shows in test listings and failures.
void PrintTo(const PoseCase& c, std::ostream* os) { *os << "frame " << c.frame; }

class NodeAnimationPoses : public NodeAnimationTest, public ::testing::WithParamInterface<PoseCase> {};

TEST_P(NodeAnimationPoses, KeyframesGiveTheStateOfEachFrame) {
    const PoseCase& c = GetParam();
    // The pose is applied at once: the checks below run before any step.
    start()->gotoFrameAndPause(c.frame);
    EXPECT_EQ(timeline->getCurrentFrame(), c.frame);
    EXPECT_FALSE(timeline->isPlaying());
    EXPECT_EQ(flash()->getOpacity(), c.opacity);
    EXPECT_FLOAT_EQ(flash()->getPositionX(), c.position.x);
    EXPECT_FLOAT_EQ(flash()->getPositionY(), c.position.y);
    EXPECT_EQ(flash()->isVisible(), c.visible);
    EXPECT_FLOAT_EQ(flash()->getScaleX(), c.scaleX);
    EXPECT_FLOAT_EQ(flash()->getScaleY(), c.scaleY);
    EXPECT_FLOAT_EQ(flash()->getRotation(), c.rotation);
    frames(10);
    EXPECT_EQ(timeline->getCurrentFrame(), c.frame) << "paused there";
    // Jumping fires nothing, not even at frame 0, which has an event, or at 30, the last frame.
    EXPECT_EQ(log, "");
}

// At frame 5 opacity is halfway to 255, 127.5 rounded to 128, and the position is 5/30 of (300,
// 600). At 15 opacity has fallen by a quarter to 191, and rotation is halfway from 90 to 180.
// Scale stays 1 until its key at 20 because the first key does not tween. Before its first key and
// after its last one, a property holds that key's value, so rotation is already 90 at frame 0.
INSTANTIATE_TEST_SUITE_P(Frames, NodeAnimationPoses,
                         ::testing::Values(PoseCase{0, 0, Vec2(0, 0), true, 1, 1, 90},
                                           PoseCase{5, 128, Vec2(50, 100), true, 1, 1, 90},
                                           PoseCase{15, 191, Vec2(150, 300), true, 1, 1, 135},
                                           PoseCase{25, 64, Vec2(250, 500), false, 2, 3, 180},
                                           PoseCase{30, 0, Vec2(300, 600), false, 2, 3, 180}));

struct PlayCase {
    const char* name;
    // Starts the timeline in the way under test; a plain function pointer, so the lambdas cannot
    // capture.
    void (*play)(ActionTimeline*);
    int frames;
    float dt;
    const char* expected;
};
// How the case shows in test listings and failures.
void PrintTo(const PlayCase& c, std::ostream* os) { *os << c.name; }

class NodeAnimationPlays : public NodeAnimationTest, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(NodeAnimationPlays, FireFrameEventsThenTheLastFrameOncePerPass) {
    const PlayCase& c = GetParam();
    c.play(start());
    // More steps than a single pass needs are harmless: a second LAST would show in the log.
    frames(c.frames, c.dt);
    EXPECT_EQ(log, c.expected) << c.name;
}

// A range includes its first frame, so "loop" starts with the event at 10, while 5 to 15 leaves
// out those at 0 and 20. A step of 2 s spans 120 frames, yet each event fires once and in order,
// followed by one LAST. At 1/30 s a step covers two frames, so 14 steps reach 28 and the end is
// not reported yet. The 61 steps of "looping" cover two passes of 30 frames.
INSTANTIATE_TEST_SUITE_P(
    Plays, NodeAnimationPlays,
    ::testing::Values(
        PlayCase{"once", [](ActionTimeline* t) { t->gotoFrameAndPlay(0, false); }, 100, 1.0f / 60,
                 "effect_zero@0,effect_start@10,effect_result@20,LAST"},
        PlayCase{"looping", [](ActionTimeline* t) { t->gotoFrameAndPlay(0, true); }, 61, 1.0f / 60,
                 "effect_zero@0,effect_start@10,effect_result@20,LAST,effect_zero@0,effect_start@10,effect_result@20,LAST"},
        PlayCase{"named range", [](ActionTimeline* t) { t->play("loop", false); }, 100, 1.0f / 60,
                 "effect_start@10,effect_result@20,LAST"},
        PlayCase{"range", [](ActionTimeline* t) { t->gotoFrameAndPlay(5, 15, false); }, 100, 1.0f / 60,
                 "effect_start@10,LAST"},
        PlayCase{"one long frame", [](ActionTimeline* t) { t->gotoFrameAndPlay(0, false); }, 1, 2.0f,
                 "effect_zero@0,effect_start@10,effect_result@20,LAST"},
        PlayCase{"30 fps frames", [](ActionTimeline* t) { t->gotoFrameAndPlay(0, false); }, 14, 1.0f / 30,
                 "effect_zero@0,effect_start@10,effect_result@20"},
        PlayCase{"not played", [](ActionTimeline*) {}, 100, 1.0f / 60, ""}));

TEST_F(NodeAnimationTest, ReachesTheLastFrameOnTime) {
    start()->gotoFrameAndPlay(0, false);
    EXPECT_EQ(timeline->getDuration(), 30);
    frames(29);
    EXPECT_EQ(timeline->getCurrentFrame(), 29);
    EXPECT_EQ(log.find("LAST"), std::string::npos);
    // The thirtieth step must reach the end exactly; time lost to rounding would put LAST one step
    // late.
    frame();
    EXPECT_EQ(timeline->getCurrentFrame(), 30);
    EXPECT_FALSE(timeline->isPlaying());
    EXPECT_NE(log.find("LAST"), std::string::npos);
    timeline->setTag(16);
    frames(5);
    // A finished timeline is not removed like other actions, so it can be played again below
    // without another runAction().
    EXPECT_EQ(node->getActionByTag(16), timeline) << "stays on the node to be played again";
    timeline->gotoFrameAndPlay(0, false);
    frames(30);
    EXPECT_EQ(log, "effect_zero@0,effect_start@10,effect_result@20,LAST,effect_zero@0,effect_start@10,effect_result@20,LAST");
}

TEST_F(NodeAnimationTest, NoCallbackAfterTheNodeWasCleanedUp) {
    start()->gotoFrameAndPlay(0, false);
    frames(15);
    // Happens at frame 15, so the event at 20 and LAST are still to come and must never be
    // reported.
    node->removeFromParentAndCleanup(true);
    frames(100);
    EXPECT_EQ(log, "effect_zero@0,effect_start@10");
}

TEST_F(NodeAnimationTest, NoLastFrameWhenAnEventCleansTheNodeUpInTheSameStep) {
    start()->gotoFrameAndPlay(0, false);
    // Takes the place of the callback set by start(), which is why the log has names without frame
    // numbers.
    timeline->setFrameEventCallFunc([this](Frame* f) {
        record(static_cast<EventFrame*>(f)->getEvent());
        // Removes the node from inside the timeline's own step, with the event at 20 and the end
        // still due in it. The step has to notice this after the callback and report nothing more.
        if (static_cast<EventFrame*>(f)->getEvent() == "effect_start") node->removeFromParentAndCleanup(true);
    });
    frame(1.0f);  // frames 0 to 30 in one step
    frames(10);
    EXPECT_EQ(log, "effect_zero,effect_start");
}

TEST_F(NodeAnimationTest, LastFrameCallbackMayRemoveTheNodeOrPlayAgain) {
    start()->gotoFrameAndPlay(0, false);
    int plays = 1;
    timeline->setLastFrameCallFunc([this, &plays] {
        record("LAST");
        // The first LAST replays from frame 25 and the second removes the node. Frames 25 to 30
        // hold no event, so the two LAST entries stand next to each other.
        if (plays++ == 1) {
            timeline->gotoFrameAndPlay(25, false);
        } else {
            node->removeFromParentAndCleanup(true);
        }
    });
    // The two plays need about 35 steps; the rest show that no third LAST follows.
    frames(60);
    EXPECT_EQ(log, "effect_zero@0,effect_start@10,effect_result@20,LAST,LAST");
    EXPECT_EQ(layer->getChildrenCount(), 0u);
}

TEST_F(NodeAnimationTest, PausedNodeHoldsItsTimeline) {
    start()->gotoFrameAndPlay(0, false);
    frames(5);
    node->pause();
    frames(50);
    EXPECT_EQ(timeline->getCurrentFrame(), 5);
    node->resume();
    // With the 5 frames before the pause these 25 make exactly 30, so the 50 steps in between
    // neither counted nor were caught up.
    frames(25);
    EXPECT_EQ(timeline->getCurrentFrame(), 30);
    EXPECT_EQ(log, "effect_zero@0,effect_start@10,effect_result@20,LAST");
}

TEST_F(NodeAnimationTest, UnreadableFilesGiveNullAndALogLine) {
    // Three kinds of failure: JSON that breaks off, valid JSON without a root, and values of the
    // wrong type. The "missing" stem below is never written.
    writeText("res/bad/syntax.anim.json", "{ \"root\": ");
    writeText("res/bad/noroot.anim.json", "{ \"duration\": 3 }");
    writeText("res/bad/types.anim.json", R"({"root": {"position": "here"}, "events": [{"frame": "x"}]})");
    for (const char* stem : {"res/bad/missing", "res/bad/syntax", "res/bad/noroot", "res/bad/types"}) {
        // Cleared for each stem, so the line found was logged by one of the two calls that follow.
        logs.clear();
        EXPECT_EQ(NodeAnimationLoader::createNode(stem), nullptr) << stem;
        EXPECT_EQ(NodeAnimationLoader::createTimeline(stem), nullptr) << stem;
        EXPECT_TRUE(logged(stem)) << stem;
    }
}

}  // namespace visuals_test

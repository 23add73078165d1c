/*
 * Runs Animate actions on sprites in steps of 1/40 s and checks which sprite frame is displayed
 * after a given number of steps. The fixture cuts one picture into four frames and puts them into
 * the frame cache, from which the tests fetch them by name. A table varies loops, restoring and
 * stopping early; a separate test covers weighted frames and a node that is no sprite. With 0.1 s
 * per frame, a picture lasts four steps.
 */
#include "VisualsTest.h"

#include "engine/Animation.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"

namespace visuals_test {

struct AnimateCase {
    const char* name;
    bool restore;
    unsigned int loops;
    // The stop comes after this many steps and before the next one.
    int stopAfter;  // frames; -1: let it finish
    // The step counts must rise from entry to entry, because the test only steps forward between
    // checks.
    std::vector<std::pair<int, const char*>> shown;  // after n frames of 1/40 s, the frame shown
};
// How the case shows in test listings and failures.
void PrintTo(const AnimateCase& c, std::ostream* os) { *os << c.name; }

class AnimateTest : public VisualsTest {
protected:
    void SetUp() override {
        VisualsTest::SetUp();
        writePicture("girl.png", 64, 16);
        // Four 16 x 16 rects side by side fill the 64 x 16 picture.
        writeSheet("girl.plist", "girl.png",
                   {{"stand.png", Rect(0, 0, 16, 16)}, {"eat1.png", Rect(16, 0, 16, 16)},
                    {"eat2.png", Rect(32, 0, 16, 16)}, {"eat3.png", Rect(48, 0, 16, 16)}});
        ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("girl.plist"));
    }
    static SpriteFrame* frameNamed(const char* name) {
        return SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    }
};

class AnimateCases : public AnimateTest, public ::testing::WithParamInterface<AnimateCase> {};

TEST_P(AnimateCases, ShowsEachFrameInTurnAndRestoresWhenAsked) {
    const AnimateCase& c = GetParam();
    Layer* layer = runLayer();
    Sprite* girl = Sprite::createWithSpriteFrameName("stand.png");
    layer->addChild(girl);
    Vector<SpriteFrame*> frames;
    for (const char* n : {"eat1.png", "eat2.png", "eat3.png"}) frames.push_back(frameNamed(n));
    Animation* animation = Animation::createWithSpriteFrames(frames, 0.1f, c.loops);
    animation->setRestoreOriginalFrame(c.restore);
    Animate* animate = Animate::create(animation);
    // The duration covers all loops: three frames of 0.1 s give 0.3 s once and 0.6 s for two
    // loops.
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.3f * c.loops);
    girl->runAction(animate);

    int done = 0;
    for (const auto& [after, expected] : c.shown) {
        for (; done < after; ++done) {
            // Tested before the step, so a stop after 5 takes effect between the checks at 5 and
            // 6. A value of -1 never matches the count.
            if (done == c.stopAfter) girl->stopAllActions();
            frame(1.0f / 40);
        }
        EXPECT_TRUE(girl->isFrameDisplayed(frameNamed(expected))) << c.name << ": after " << after << " frames, "
                                                                   << expected;
    }
    // Each case runs past the end or is stopped, so the action must have left the sprite by now.
    EXPECT_EQ(girl->getNumberOfRunningActions(), 0u);
}

// Checks between frames fall one step past a change, clear of rounding at the boundary: 5 steps
// are 0.125 s, so eat2 is shown. In "two loops" 13 steps are 0.325 s, which is 0.025 s into the
// second pass, so eat1 is back. Restoring also applies when the action is stopped before its end.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnimateCases,
    ::testing::Values(
        AnimateCase{"restored", true, 1, -1, {{1, "eat1.png"}, {5, "eat2.png"}, {9, "eat3.png"}, {12, "stand.png"}}},
        AnimateCase{"kept", false, 1, -1, {{1, "eat1.png"}, {9, "eat3.png"}, {12, "eat3.png"}, {20, "eat3.png"}}},
        AnimateCase{"two loops", true, 2, -1, {{9, "eat3.png"}, {13, "eat1.png"}, {21, "eat3.png"}, {24, "stand.png"}}},
        AnimateCase{"stopped", true, 1, 5, {{5, "eat2.png"}, {6, "stand.png"}}},
        AnimateCase{"stopped kept", false, 1, 5, {{5, "eat2.png"}, {8, "eat2.png"}}}));

TEST_F(AnimateTest, DelayUnitsWeighTheFramesAndOtherNodesAreLeftAlone) {
    Layer* layer = runLayer();
    Sprite* girl = Sprite::createWithSpriteFrameName("stand.png");
    layer->addChild(girl);
    Vector<AnimationFrame*> weighted;
    // Delay units multiply the 0.1 s unit: eat1 lasts 0.1 s and eat2 0.3 s, 0.4 s together.
    weighted.push_back(AnimationFrame::create(frameNamed("eat1.png"), 1));
    weighted.push_back(AnimationFrame::create(frameNamed("eat2.png"), 3));
    Animation* animation = Animation::create(weighted, 0.1f);
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.4f);
    girl->runAction(Animate::create(animation));
    Node* plain = Node::create();
    layer->addChild(plain);
    // A plain node has no picture to change; the action must still run to its end there. The clone
    // gives it an animation object of its own.
    plain->runAction(Animate::create(animation->clone()));
    frames(3, 1.0f / 40);
    EXPECT_TRUE(girl->isFrameDisplayed(frameNamed("eat1.png")));
    frames(2, 1.0f / 40);
    EXPECT_TRUE(girl->isFrameDisplayed(frameNamed("eat2.png")));
    // Brings the total to 16 steps, exactly 0.4 s, so both actions have ended.
    frames(11, 1.0f / 40);
    EXPECT_EQ(plain->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(girl->isFrameDisplayed(frameNamed("eat2.png")));
}

}  // namespace visuals_test

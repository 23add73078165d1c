// The talk column: where each item stands, when and how far the column scrolls, pictures,
// stamps, share bars, icons, and lines that lay nothing.
#include "story_support.h"

#include "ScenarioScene.h"
#include "SnsButtonBar.h"
#include "TalkModelBase.h"
#include "engine/Actions.h"
#include "engine/Layer.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

namespace story_tests {
namespace {

// A talk scene without a model: it records what it was asked to show.
class ColumnProbe : public TalkSceneBase {
public:
    static ColumnProbe* create() { return engine::createHelper<ColumnProbe>(); }
    ColumnProbe() = default;
    bool displayTouchEvent(engine::Touch*, engine::Event*) override { return true; }
    void scenarioEnd(engine::EventCustom*) override {}
    void scrollFinish(engine::Node* node) override {
        if (node) node->setVisible(true);
        finished.push_back(node);
    }
    void setBottom(float bottom) {
        balloon_bottom = bottom;
        balloon_started = true;
    }
    std::vector<engine::Node*> finished;
};

Scenario line(int role, int effect, const std::string& sentence, const std::string& image = "",
              const std::string& key = "001") {
    Scenario s;
    s.set_stage_code(key);
    s.set_role(role);
    s.set_effect(effect);
    s.set_sentence(sentence);
    s.set_image_path(image);
    return s;
}

class TalkColumnTest : public StoryTest {
protected:
    void SetUp() override {
        StoryTest::SetUp();
        prepare();
        auto* scene = engine::Scene::create();
        probe = ColumnProbe::create();
        scene->addChild(probe);
        engine::Director::getInstance()->runWithScene(scene);
        harness.frame();
    }
    float textLayerY() const { return probe->getTextLayer()->getPositionY(); }
    // The top bar's bottom edge, where the first item's top touches.
    static constexpr float BAR_BOTTOM = 1136 - 100;
    // A one-line text balloon: 35 points of text and half the 110-point balloon picture.
    static constexpr float TEXT_HEIGHT = 35 + 55;

    ColumnProbe* probe = nullptr;
};

TEST_F(TalkColumnTest, TheFirstItemHangsFromTheTopBarAndEachNextSits20Below) {
    Scenario first = line(0, 0, "一行目");
    probe->showText(first);
    Scenario second = line(1, 0, "二行目");
    probe->showText(second);
    const auto laid = items(probe);
    ASSERT_EQ(laid.size(), 2u);
    EXPECT_FLOAT_EQ(laid[0]->getBoundingBox().getMaxY(), BAR_BOTTOM);
    EXPECT_FLOAT_EQ(laid[0]->getContentSize().height, TEXT_HEIGHT);
    EXPECT_FLOAT_EQ(laid[1]->getBoundingBox().getMaxY(), laid[0]->getBoundingBox().getMinY() - 20);
    // Narration is centred, the girl's balloon stands at the right edge.
    EXPECT_FLOAT_EQ(laid[0]->getPositionX(), 320);
    EXPECT_FLOAT_EQ(laid[1]->getBoundingBox().getMaxX(), 616);
    // Both were shown at once, with no scroll.
    EXPECT_EQ(probe->finished, laid);
    EXPECT_EQ(probe->getTextLayer()->getNumberOfRunningActions(), 0u);
}

TEST_F(TalkColumnTest, AStampAsTheFirstItemStartsTheColumnLikeABalloon) {
    Scenario stamp = line(0, 3, "", "p_talkIcon_000.png");
    probe->showStamp(stamp);
    const auto laid = items(probe);
    ASSERT_EQ(laid.size(), 1u);
    EXPECT_NE(dynamic_cast<engine::Sprite*>(laid[0]), nullptr);
    EXPECT_FLOAT_EQ(laid[0]->getBoundingBox().getMaxY(), BAR_BOTTOM);
    EXPECT_TRUE(laid[0]->isVisible());
}

TEST_F(TalkColumnTest, TheMoveBringsTheNewestBottomTo30ThenLiftsByEachItemAndGap) {
    struct Case { float bottom; float height; float move; };
    const Case cases[] = {
        {29.5f, 100, 0.5f},     // the first crossing: just far enough
        {-90.5f, 100, 120},     // every later item: its height and the gap
        {-80, 100, 110},        // a first crossing from further up
        {29.5f, 535 + 90, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bottom);
        probe->setBottom(c.bottom);
        EXPECT_FLOAT_EQ(probe->getMoveY(c.height), c.move);
    }
}

TEST_F(TalkColumnTest, ABottomOf30DoesNotScrollAndOneBelowScrollsOver0Point4Seconds) {
    // Bottom exactly 30 after the item: no scroll.
    probe->setBottom(30 + TEXT_HEIGHT + 20);
    Scenario a = line(0, 0, "ちょうど");
    probe->showText(a);
    EXPECT_FLOAT_EQ(probe->getBalloonBottom(), 30);
    EXPECT_EQ(probe->finished.size(), 1u);
    EXPECT_EQ(probe->getTextLayer()->getNumberOfRunningActions(), 0u);

    // Half a point lower: the column rises by 0.5 in 0.4 s, then the item shows.
    probe->setBottom(29.5f + TEXT_HEIGHT + 20);
    Scenario b = line(0, 0, "少し下");
    probe->showText(b);
    EXPECT_EQ(probe->finished.size(), 1u);
    EXPECT_FALSE(items(probe).back()->isVisible());
    harness.advance(0.4);
    ASSERT_EQ(probe->finished.size(), 2u);
    EXPECT_TRUE(items(probe).back()->isVisible());
    EXPECT_NEAR(textLayerY(), 0.5f, 1e-3);

    // The next item of the same height lifts it by 110 more.
    Scenario c = line(0, 0, "次");
    probe->showText(c);
    harness.advance(0.4);
    EXPECT_NEAR(textLayerY(), 0.5f + TEXT_HEIGHT + 20, 1e-3);
    EXPECT_EQ(probe->finished.size(), 3u);
}

TEST_F(TalkColumnTest, APictureKeepsItsSizeOrShrinksToNinetyPercentOfTheBalloon) {
    // The story picture (360 wide) fits in 90 % of the 560-point balloon; the 640-point bar does not.
    struct Case { const char* picture; float scale; float pictureHeight; };
    const Case cases[] = {{"success_001_1_1.png", 1.0f, 480}, {"p_talk1.png", 0.9f * 560 / 640, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        Scenario s = line(0, 1, "", c.picture);
        probe->showImage(s);
        engine::Node* balloon = items(probe).back();
        engine::Sprite* picture = nullptr;
        for (engine::Node* child : balloon->getChildren()) {
            if (!picture) picture = dynamic_cast<engine::Sprite*>(child);
        }
        ASSERT_NE(picture, nullptr);
        EXPECT_FLOAT_EQ(picture->getScaleX(), c.scale);
        EXPECT_FLOAT_EQ(balloon->getContentSize().height, c.pictureHeight * c.scale + 55);
        // Hanging from the balloon's top, less 15 % of the balloon picture.
        EXPECT_FLOAT_EQ(picture->getBoundingBox().getMaxY(), balloon->getContentSize().height - 0.15f * 110);
    }
}

TEST_F(TalkColumnTest, AShareLineHangsItsBarAndTheNextItemSits20BelowTheBar) {
    Scenario share = line(0, 2, "思い出", "success_001_1_1.png");
    probe->showImage(share);
    const auto laid = items(probe);
    ASSERT_EQ(laid.size(), 1u);
    SnsButtonBar* bar = nullptr;
    for (engine::Node* child : laid[0]->getChildren()) {
        if (!bar) bar = dynamic_cast<SnsButtonBar*>(child);
    }
    ASSERT_NE(bar, nullptr);
    const float barHeight = bar->getContentSize().height;
    EXPECT_FLOAT_EQ(bar->getBoundingBox().getMaxY(), 0);
    // Centred under the narration's balloon, all its buttons on the screen.
    EXPECT_FLOAT_EQ(bar->getBoundingBox().getMidX(), laid[0]->getContentSize().width / 2);
    const engine::Rect onScreen = {laid[0]->convertToWorldSpace(bar->getBoundingBox().origin), bar->getContentSize()};
    EXPECT_GE(onScreen.getMinX(), 0);
    EXPECT_LE(onScreen.getMaxX(), 640);
    EXPECT_FLOAT_EQ(probe->getBalloonBottom(), BAR_BOTTOM - laid[0]->getContentSize().height - barHeight);
    // The full-screen view lies over the scene, and the first tap's end takes it away.
    engine::Scene* scene = probe->getScene();
    engine::LayerColor* view = nullptr;
    for (engine::Node* child : scene->getChildren()) {
        if (child->getLocalZOrder() == 110000) view = dynamic_cast<engine::LayerColor*>(child);
    }
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getOpacity(), 180);
    engine::RefGuard keep(view);
    harness.tapAt(engine::Vec2(320, 500));
    harness.frame();
    EXPECT_EQ(view->getParent(), nullptr);

    Scenario next = line(1, 0, "次");
    probe->showText(next);
    EXPECT_FLOAT_EQ(items(probe).back()->getBoundingBox().getMaxY(),
                    laid[0]->getBoundingBox().getMinY() - barHeight - 20);
}

TEST_F(TalkColumnTest, AShareBarLinesUpWithItsBalloonForEverySpeaker) {
    struct Case { int role; float anchorX; };
    for (const Case& c : {Case{0, 0.5f}, Case{1, 1.0f}, Case{2, 0.0f}}) {
        SCOPED_TRACE(c.role);
        Scenario share = line(c.role, 2, "思い出", "success_001_1_1.png");
        probe->showImage(share);
        engine::Node* balloon = items(probe).back();
        SnsButtonBar* bar = nullptr;
        for (engine::Node* child : balloon->getChildren()) {
            if (!bar) bar = dynamic_cast<SnsButtonBar*>(child);
        }
        ASSERT_NE(bar, nullptr);
        const float width = balloon->getContentSize().width;
        const engine::Rect box = bar->getBoundingBox();
        EXPECT_FLOAT_EQ(box.getMinX() + c.anchorX * box.size.width, c.anchorX * width);
        EXPECT_FLOAT_EQ(bar->getPositionX(), c.anchorX * width);
    }
}

TEST_F(TalkColumnTest, AScrollingShareLineLiftsTheColumnByItsBarToo) {
    probe->setBottom(-200);
    Scenario share = line(0, 2, "思い出", "success_001_1_1.png");
    probe->showImage(share);
    engine::Node* balloon = items(probe).back();
    const float barHeight = 90;  // the share buttons' picture
    harness.advance(0.4);
    EXPECT_NEAR(textLayerY(), balloon->getContentSize().height + barHeight + 20, 1e-3);
    // The bar's bottom comes to where the newest item's bottom stood before (-200 on the
    // screen), and so does the next item's, 20 below the bar.
    const float barBottom = balloon->getBoundingBox().getMinY() - barHeight;
    EXPECT_NEAR(barBottom + textLayerY(), -200, 1e-3);
    Scenario next = line(1, 0, "次");
    probe->showText(next);
    EXPECT_FLOAT_EQ(items(probe).back()->getBoundingBox().getMaxY(), barBottom - 20);
    harness.advance(0.4);
    EXPECT_NEAR(items(probe).back()->getBoundingBox().getMinY() + textLayerY(), -200, 1e-3);
}

TEST_F(TalkColumnTest, SpeakerIconsStandAtTheLeftEdgeOnlyForTheMasterAndTheMan) {
    struct Case { int role; const char* key; const char* icon; };
    const Case cases[] = {
        {0, "001", nullptr},
        {1, "001", nullptr},
        {2, "001", "p_talkIcon_000.png"},
        {3, "001", "p_talkIcon_boy001.png"},
        {3, "j1_try", nullptr},  // no such stage: "p_talkIcon_boy.png" is not in the sheets
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role);
        Scenario s = line(c.role, 0, "話す", "", c.key);
        probe->showText(s);
        engine::Node* balloon = items(probe).back();
        engine::Sprite* icon = nullptr;
        for (engine::Node* child : balloon->getChildren()) {
            if (auto* sprite = dynamic_cast<engine::Sprite*>(child)) icon = sprite;
        }
        if (!c.icon) {
            EXPECT_EQ(icon, nullptr);
            continue;
        }
        ASSERT_NE(icon, nullptr);
        auto* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(c.icon);
        EXPECT_TRUE(icon->isFrameDisplayed(frame));
        EXPECT_FLOAT_EQ(balloon->convertToWorldSpace(icon->getBoundingBox().origin).x, 0.0375f * 640);
        EXPECT_FLOAT_EQ(icon->getBoundingBox().getMinY(), 0);
    }
}

TEST_F(TalkColumnTest, LinesThatLayNothingAreStillReportedShown) {
    // An unknown effect, a missing stamp, a missing balloon: nothing laid, each finished.
    Scenario odd = line(0, 7, "七");
    probe->selectTarget(odd);
    EXPECT_TRUE(harness.logContains("[TalkSceneBase::selectTarget()] unkown case!"));
    Scenario stamp = line(0, 3, "", "no_such_stamp.png");
    probe->selectTarget(stamp);
    engine::SpriteFrameCache::getInstance()->removeSpriteFrameByName("p_talk01.png");
    Scenario text = line(0, 0, "吹き出しなし");
    probe->selectTarget(text);
    EXPECT_TRUE(items(probe).empty());
    EXPECT_EQ(probe->finished, (std::vector<engine::Node*>{nullptr, nullptr, nullptr}));
    EXPECT_FALSE(probe->isBalloonStarted());

    // A picture missing from its balloon: the balloon alone, at half its picture's height.
    Scenario picture = line(1, 1, "", "no_such_picture.png");
    probe->selectTarget(picture);
    ASSERT_EQ(items(probe).size(), 1u);
    EXPECT_FLOAT_EQ(items(probe)[0]->getContentSize().height, 55);
    EXPECT_TRUE(items(probe)[0]->getChildren().empty());
    EXPECT_EQ(probe->finished.size(), 4u);
}

}  // namespace
}  // namespace story_tests

// The talk history: the dialog's three talks and the layer that lays a talk from the bottom up.
#include "story_support.h"

#include "ScenariosList.h"
#include "SoundUtils.h"
#include "TalkHistoryDialog.h"
#include "TalkHistoryLayer.h"
#include "engine/Button.h"
#include "engine/Layer.h"
#include "engine/Scale9Sprite.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"

namespace story_tests {
namespace {

// Checks the talk history against rows written to small test databases: how high each balloon is,
// where it stands, which script a talk type reads, and how dialog and layer open and close. SetUp
// puts an empty home layer on the screen. A test then calls prepare, which builds the databases
// and loads the balloon pictures, and creates the layer or dialog after that, because their
// content comes from those rows. The geometry tests go through openLayer and read the result back
// with view and lines, while the dialog tests tap buttons and look for the layer under home.
class HistoryTest : public StoryTest {
protected:
    void SetUp() override {
        StoryTest::SetUp();
        auto* scene = engine::Scene::create();
        home = engine::Layer::create();
        scene->addChild(home);
        engine::Director::getInstance()->runWithScene(scene);
        // One frame lets the director take the scene up before a test adds anything to home.
        harness.frame();
    }
    // Gives a balloon picture another own height (its width stays).
    static void balloonHeight(const std::string& name, float height) {
        // Needs the talk sheets in the cache, so it runs after prepare, and before openLayer,
        // because a laid balloon has already taken its height. The frame is cloned and put back
        // under the same name, which leaves the original frame object unaltered.
        auto* cache = engine::SpriteFrameCache::getInstance();
        engine::SpriteFrame* frame = cache->getSpriteFrameByName(name)->clone();
        frame->setOriginalSize(engine::Size(frame->getOriginalSize().width, height));
        cache->addSpriteFrame(frame, name);
    }
    TalkHistoryLayer* openLayer(TalkHistoryLayer::ScenarioType type) {
        TalkHistoryLayer* layer = TalkHistoryLayer::create(type);
        home->addChild(layer, TalkHistoryDialog::HISTORY_LAYER_DEPTH);
        return layer;
    }
    // Finds the scroll view by its tag. Its own content size is the visible window, while its
    // inner container holds the balloons and has the height of the whole talk; the tests compare
    // the two.
    static engine::ui::ScrollView* view(TalkHistoryLayer* layer) {
        return dynamic_cast<engine::ui::ScrollView*>(layer->getChildByTag(TalkHistoryLayer::SCROLL_VIEW_TAG));
    }
    // Index 0 is the bottom balloon, which is the last sentence of the talk, because the layer
    // lays from the bottom up.
    static std::vector<engine::Node*> lines(TalkHistoryLayer* layer) {
        std::vector<engine::Node*> all;
        for (engine::Node* node : view(layer)->getInnerContainer()->getChildren()) all.push_back(node);
        return all;
    }
    // The texts of the content from the top down.
    std::vector<std::string> textsFromTop(TalkHistoryLayer* layer) {
        std::vector<std::string> texts;
        const auto all = lines(layer);
        // Walks backwards to turn the bottom-up order into reading order. A line without a label,
        // such as a stamp, adds no entry.
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            for (const std::string& text : harness.allLabelTexts(*it)) texts.push_back(text);
        }
        return texts;
    }
    // Not owned here: the scene holds it as a child, and SetUp sets it anew for each test.
    engine::Layer* home = nullptr;
};

// A balloon is its text plus half its picture: 35 + 130 / 2 = 100 for the narration and 35 + 170 /
// 2 = 120 for the girl. The unequal heights make a mix-up of the order show in the positions.
TEST_F(HistoryTest, LinesStandFromTheBottomUpWithTheirGapsAndAShortTalkHangsFromTheTop) {
    prepare("UPDATE player_state SET current_stage = '004';",
            "INSERT INTO scenarios (stage_code, sequence, role, sentence, effect, image_path) VALUES "
            "('004', 1, 0, 'いち', 0, ''), ('004', 2, 1, 'に', 0, ''), ('004', 3, 0, 'さん', 0, '');");
    // One line of text is 35 high: balloons of 100, 120 and 100.
    balloonHeight("p_talk01.png", 130);
    balloonHeight("p_talk02.png", 170);
    TalkHistoryLayer* layer = openLayer(TalkHistoryLayer::STORY);
    const auto laid = lines(layer);
    ASSERT_EQ(laid.size(), 3u);
    // The last sentence stands at 0, the girl's at 100 + 20 = 120, and the first at 120 + 120 + 20
    // = 260. The total adds the top balloon and one more gap: 260 + 100 + 20 = 380.
    EXPECT_FLOAT_EQ(laid[0]->getPositionY(), 0);
    EXPECT_FLOAT_EQ(laid[1]->getPositionY(), 120);
    EXPECT_FLOAT_EQ(laid[2]->getPositionY(), 260);
    EXPECT_FLOAT_EQ(laid[1]->getContentSize().height, 120);
    EXPECT_FLOAT_EQ(layer->get_total_height(), 380);
    EXPECT_EQ(textsFromTop(layer), (std::vector<std::string>{"いち", "に", "さん"}));
    EXPECT_FLOAT_EQ(view(layer)->getInnerContainerSize().height, 380);
    // The area (H - 200 = 936 high from y 100) shrinks to the talk and keeps its top edge.
    EXPECT_FLOAT_EQ(view(layer)->getContentSize().height, 380);
    // The window's top stays at 1036, so its y becomes 1036 - 380 = 656. Without that move a short
    // talk would hang at the bottom of the area.
    EXPECT_FLOAT_EQ(view(layer)->getPositionY() + 380, 100 + 936);
    EXPECT_EQ(layer->getOpacity(), 172);
    EXPECT_FALSE(view(layer)->isBounceEnabled());
    // Positions across: the narration centred, the girl at the right edge.
    EXPECT_FLOAT_EQ(laid[0]->getPositionX(), 320);
    EXPECT_FLOAT_EQ(laid[1]->getPositionX(), 616);
}

// Twelve one-line balloons of 35 + 55 = 90 with a gap of 20 each make 1320, more than the 936 of
// the area. The window therefore keeps its full height and its y of 100, and just the inner
// container grows.
TEST_F(HistoryTest, ALongTalkKeepsTheWholeAreaAndScrolls) {
    std::string rows = "INSERT INTO scenarios (stage_code, sequence, role, sentence, effect, image_path) VALUES ";
    for (int i = 1; i <= 12; ++i) rows += std::string(i > 1 ? ", " : "") + "('004', " + std::to_string(i) + ", 1, 'x', 0, '')";
    prepare("UPDATE player_state SET current_stage = '004';", rows + ";");
    TalkHistoryLayer* layer = openLayer(TalkHistoryLayer::STORY);
    EXPECT_FLOAT_EQ(layer->get_total_height(), 12 * (90 + 20));
    EXPECT_FLOAT_EQ(view(layer)->getContentSize().height, 936);
    EXPECT_FLOAT_EQ(view(layer)->getPositionY(), 100);
    EXPECT_FLOAT_EQ(view(layer)->getInnerContainerSize().height, 12 * 110);
}

// Runs each type against the base scripts. The battle talk joins 001_battle with 001_battle_fail
// and leaves out the success lines. Stage 002 has both 002_start and 002_start_2nd, and its
// opening shows the second. The slash in the stored sentence comes out as a line break.
TEST_F(HistoryTest, EachTalkReadsItsOwnScripts) {
    struct Case { const char* stage; TalkHistoryLayer::ScenarioType type; std::vector<std::string> texts; };
    const Case cases[] = {
        {"001", TalkHistoryLayer::STORY, {"ナレーション", "女の子", "先輩\n二行目"}},
        {"001", TalkHistoryLayer::OPENING, {"開店"}},
        {"002", TalkHistoryLayer::OPENING, {"二度目"}},
        {"001", TalkHistoryLayer::BATTLE, {"呼び止めた", "好きです", "失敗"}},
        {"008", TalkHistoryLayer::STORY, {}},  // no story script: nothing, height 0
        {"001", 5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stage) + " " + std::to_string(c.type));
        // Every case rebuilds the databases, so a stage set by one case does not reach the next.
        prepare("UPDATE player_state SET current_stage = '" + std::string(c.stage) + "';");
        TalkHistoryLayer* layer = openLayer(c.type);
        EXPECT_EQ(textsFromTop(layer), c.texts);
        // An empty talk still has its scroll view, with height 0. That covers a stage without a
        // story script as well as the type 5, which matches no talk.
        if (c.texts.empty()) {
            EXPECT_FLOAT_EQ(view(layer)->getContentSize().height, 0);
        }
        layer->removeFromParent();
    }
}

// The base rows hold no script for 004, so these three lines are the whole talk. Read bottom up,
// laid[0] is the stamp of sequence 3 and laid[2] the master's line of sequence 1. In the live talk
// column a stamp is a bare sprite, whereas here it gets a balloon around it.
TEST_F(HistoryTest, AStampStandsInABalloonAndOnlyTheMasterHasAnIcon) {
    prepare("UPDATE player_state SET current_stage = '004';",
            "INSERT INTO scenarios (stage_code, sequence, role, sentence, effect, image_path) VALUES "
            "('004', 1, 2, '大将', 0, ''), ('004', 2, 3, '先輩', 0, ''), ('004', 3, 1, '', 3, 'p_talkIcon_000.png');");
    TalkHistoryLayer* layer = openLayer(TalkHistoryLayer::STORY);
    const auto laid = lines(layer);
    ASSERT_EQ(laid.size(), 3u);
    // Counts direct children that are sprites. Text does not count: the man's balloon has a
    // sentence and still gives 0.
    auto sprites = [](engine::Node* node) {
        int n = 0;
        for (engine::Node* child : node->getChildren()) n += dynamic_cast<engine::Sprite*>(child) ? 1 : 0;
        return n;
    };
    EXPECT_NE(dynamic_cast<engine::ui::Scale9Sprite*>(laid[0]), nullptr);  // the stamp, in a balloon
    EXPECT_EQ(sprites(laid[0]), 1);                                          // its picture
    EXPECT_EQ(sprites(laid[1]), 0);                                          // the man: no icon here
    EXPECT_EQ(sprites(laid[2]), 1);                                          // the master's icon
    for (engine::Node* line : laid) EXPECT_TRUE(line->isVisible());
}

// The switch is fail_count in the saved row of the man of the current stage: 0 keeps the third
// talk closed, 1 opens it. The row is written before the dialog is created, so the dialog is built
// on the new count.
TEST_F(HistoryTest, TheThirdTalkIsGreyAndDeadUntilTheManHasWonABattle) {
    for (int fails : {0, 1}) {
        SCOPED_TRACE(fails);
        prepare("UPDATE mens SET fail_count = " + std::to_string(fails) + " WHERE code = '001';");
        TalkHistoryDialog* dialog = TalkHistoryDialog::create();
        home->addChild(dialog, 110000);
        harness.frame();
        EXPECT_EQ(dialog->isTalkFailDisabled(), fails == 0);
        std::vector<engine::ui::Button*> talks;
        for (engine::Node* child : dialog->getPanel()->getChildren()) {
            auto* button = dynamic_cast<engine::ui::Button*>(child);
            // The close button carries no text, so a label tells the talk buttons from it.
            if (button && !harness.allLabelTexts(button).empty()) talks.push_back(button);
        }
        ASSERT_EQ(talks.size(), 3u);
        EXPECT_EQ(harness.allLabelTexts(talks[2]), std::vector<std::string>{"会話３"});
        EXPECT_EQ(talks[2]->isEnabled(), fails > 0);
        EXPECT_EQ(talks[2]->getColor() == engine::Color3B::GRAY, fails == 0);
        // The tap is made in both cases: with 0 fails it must open nothing, with 1 it must open
        // the battle talk.
        harness.tap(talks[2]);
        TalkHistoryLayer* layer = firstNodeOf<TalkHistoryLayer>(home);
        EXPECT_EQ(layer != nullptr, fails > 0);
        if (layer) {
            // The layer is a sibling of the dialog, not its child, and one step higher in z order
            // (110001 over 110000), so it covers the dialog and can go away without it.
            EXPECT_EQ(layer->getParent(), home);
            EXPECT_EQ(layer->getLocalZOrder(), 110001);
            EXPECT_EQ(layer->get_scenario_type(), TalkHistoryLayer::BATTLE);
            EXPECT_EQ(dialog->getParent(), home);  // the dialog stays beneath
            layer->removeFromParent();
        }
        dialog->removeFromParent();
        harness.frame();
    }
}

// Closes from the top down: the layer first, which must leave the dialog in place, then the dialog
// itself.
TEST_F(HistoryTest, CloseButtonsTakeTheLayerAndTheDialogAwayWithTheirSound) {
    prepare();
    TalkHistoryDialog* dialog = TalkHistoryDialog::create();
    home->addChild(dialog, 110000);
    harness.frame();
    engine::ui::Button* first = nullptr;
    engine::ui::Button* close = nullptr;
    for (engine::Node* child : dialog->getPanel()->getChildren()) {
        auto* button = dynamic_cast<engine::ui::Button*>(child);
        if (!button) continue;
        if (harness.allLabelTexts(button).empty()) {
            close = button;
        } else if (!first) {
            first = button;
        }
    }
    ASSERT_NE(first, nullptr);
    ASSERT_NE(close, nullptr);
    harness.tap(first);
    TalkHistoryLayer* layer = firstNodeOf<TalkHistoryLayer>(home);
    ASSERT_NE(layer, nullptr);
    // The talk button stays usable after its tap, so the talk can be opened again once the layer
    // is closed.
    EXPECT_TRUE(first->isEnabled());
    // The layer's own close button, at the top right.
    engine::ui::Button* layerClose = firstNodeOf<engine::ui::Button>(layer);
    ASSERT_NE(layerClose, nullptr);
    // The right edge keeps a margin of 0.2 * 70 = 14 points, which puts it at x 626.
    EXPECT_FLOAT_EQ(layerClose->getBoundingBox().getMaxX(), 640 - 0.2f * 70);
    EXPECT_FLOAT_EQ(layerClose->getPositionY(), 1136 - 50);
    harness.tap(layerClose);
    harness.frame();
    EXPECT_EQ(firstNodeOf<TalkHistoryLayer>(home), nullptr);
    EXPECT_EQ(dialog->getParent(), home);
    harness.tap(close);
    harness.frame();
    EXPECT_EQ(firstNodeOf<TalkHistoryDialog>(home), nullptr);
    // The list is exact: one closing sound for each close button, and no effect sound from opening
    // the talk.
    EXPECT_EQ(soundsOf("playEffect"), (std::vector<std::string>{"sound/effect/tojiru.mp3", "sound/effect/tojiru.mp3"}));
}

}  // namespace
}  // namespace story_tests

// The home screen's opening script: which script a stage plays, the tutorial events before
// each line, the balloon column and its scrolling, and the end of the script.
#include <string>
#include <vector>

#include "ImageUtils.h"
#include "MainGameScenarioLayer.h"
#include "MainGameScenarioModel.h"
#include "model_support.h"
#include "engine/Director.h"
#include "engine/Scale9Sprite.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"

namespace home_tests {
namespace {

using Model = MainGameScenarioModel;

// The events recorded by tests that compare whole sequences. An event left out of this list would
// go unnoticed in those comparisons.
const std::vector<std::string> TUTORIAL_EVENTS = {
    Model::NOTICE_TUTORIAL_HIGHLIGHT_DISABLE,    Model::NOTICE_TUTORIAL_HIGHLIGHT_POWER,
    Model::NOTICE_TUTORIAL_HIGHLIGHT_CALL_BUTTON, Model::NOTICE_TUTORIAL_HIGHLIGHT_UNLOCK,
    Model::NOTICE_TUTORIAL_GRAYOUT_SCENARIOS,    Model::NOTICE_TUTORIAL_HIGHLIGHT_GRILL_CHANGE,
    Model::NOTICE_MAIN_GAME_SCENARIO_NEXT_MESSAGE, Model::NOTICE_MAIN_GAME_SCENARIO_END,
    Model::NOTICE_MAIN_GAME_START};

// `count` text lines of role 1 for `key`, sequences from 1.
std::string scriptRows(const std::string& key, int count, int effect = 0) {
    std::string sql;
    for (int i = 1; i <= count; ++i) {
        // Every row gets the same effect, so a script made with an unknown effect fails on each of
        // its lines, not just the first.
        sql += "INSERT INTO scenarios (stage_code, sequence, role, sentence, effect) VALUES ('" + key + "', " +
               std::to_string(i) + ", 1, 'line " + std::to_string(i) + "', " + std::to_string(effect) + ");\n";
    }
    return sql;
}

// Writes both tutorial flags each time, 0 unless given. The statement is closed, so a case can
// append more SQL to the result.
std::string onStage(const std::string& stage, int unlockDone = 0, int grillDone = 0) {
    return "UPDATE player_state SET current_stage = '" + stage + "', tutorial_unlock_done = " +
           std::to_string(unlockDone) + ", tutorial_grill_done = " + std::to_string(grillDone) + ";\n";
}

// Tests call prepare() first, because the script is chosen and read from the databases, then
// create their EventLog so that it catches the first line, and only then open the layer.
class ScenarioLayerTest : public ModelTest {
protected:
    // The layer over a running scene of its own; its fade-in done, so the first line shows.
    MainGameScenarioLayer* open(bool loadTalkSheet = true) {
        if (loadTalkSheet) {
            Qel::ImageUtils::loadSpriteFrames("talk.plist");
        } else {
            // Empties the whole frame cache. Merely not loading the sheet would not do, as the
            // frames loaded by an earlier case in the same test would still be found.
            engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        }
        auto* scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        harness.frame();
        layer = MainGameScenarioLayer::create(900);
        scene->addChild(layer, 110000, 25);
        // Only one frame runs here, so the first line is still to come: tests advance 2.6 s before
        // they count on it.
        harness.frame();
        return layer;
    }
    void tap() { harness.tapAt(engine::Vec2(320, 480)); }
    // A tap, then time for the line to come in (a scroll takes 0.4 s).
    void tapAndShow() {
        tap();
        // Longer than the 0.4 s scroll, so a following tap is not swallowed by one still running.
        harness.advance(0.5);
    }

    // Null until open(). The layer belongs to the scene and leaves it when the script ends, so
    // look it up by its tag, 25, after that point.
    MainGameScenarioLayer* layer = nullptr;
};

TEST_F(ScenarioLayerTest, TheScriptFollowsTheStageAndTheTutorialsDone) {
    struct Case {
        std::string saveSql;
        std::string key;
        int grillDoneAfter;
    };
    // On stage 002 the grill script plays only with the unlock tutorial done, the grill tutorial
    // not done and no success yet. Choosing it saves the grill flag as 1, so the same stage then
    // falls back to 002_start. With success_1 set, the second-visit script wins and the flag stays
    // 0.
    const std::vector<Case> cases = {
        {onStage("001"), "001_start", 0},
        {onStage("002", 0, 0), "002_start", 0},
        {onStage("002", 1, 0), "002_start_grill", 1},
        {onStage("002", 1, 1), "002_start", 1},
        {onStage("002", 1, 0) + "UPDATE stages SET success_1 = 1 WHERE code = '002';", "002_start_2nd", 0},
        {onStage("003"), "003_start", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        prepare(c.saveSql);
        // No layer is needed: init() alone picks the key and saves the flag.
        Model model;
        model.init();
        EXPECT_EQ(model.get_scenario_key(), c.key);
        EXPECT_EQ(model.isTutorialScenario(), c.key == "001_start" || c.key == "002_start" || c.key == "002_start_grill");
        EXPECT_EQ(savedPlayer("tutorial_grill_done"), c.grillDoneAfter);
    }
}

TEST_F(ScenarioLayerTest, EachLineOfTheFirstScriptIsPrecededByItsTutorialEvent) {
    prepare(onStage("001"), scriptRows("001_start", 12));
    EventLog log(TUTORIAL_EVENTS);
    open();
    // Together with the 0.2 s below this brackets the end of the fade-in: nothing at 2.4 s, the
    // first line by 2.6 s.
    harness.advance(2.4);
    EXPECT_TRUE(log.events().empty()) << "nothing before the fade-in ends";
    harness.advance(0.2);
    EXPECT_EQ(layer->getDisplayedOpacity(), 128) << "the screen under the script is dimmed";
    for (int line = 2; line <= 12; ++line) tapAndShow();

    std::vector<std::string> expected;
    for (int line = 1; line <= 12; ++line) {
        expected.push_back(line == 8 || line == 9 ? Model::NOTICE_TUTORIAL_HIGHLIGHT_POWER
                           : line == 11         ? Model::NOTICE_TUTORIAL_HIGHLIGHT_CALL_BUTTON
                                                : Model::NOTICE_TUTORIAL_HIGHLIGHT_DISABLE);
        expected.push_back(Model::NOTICE_MAIN_GAME_SCENARIO_NEXT_MESSAGE);
    }
    EXPECT_EQ(log.events(), expected);
}

TEST_F(ScenarioLayerTest, TheUnlockTutorialStopsTheScriptAtItsFourthLineWithTheEarlierBalloonsGrey) {
    prepare(onStage("002"), scriptRows("002_start", 5));
    EventLog log(TUTORIAL_EVENTS);
    open();
    harness.advance(2.6);
    for (int i = 0; i < 3; ++i) tapAndShow();
    const std::vector<std::string> lineFour(log.events().end() - 3, log.events().end());
    EXPECT_EQ(lineFour, (std::vector<std::string>{Model::NOTICE_TUTORIAL_HIGHLIGHT_UNLOCK,
                                                  Model::NOTICE_TUTORIAL_GRAYOUT_SCENARIOS,
                                                  Model::NOTICE_MAIN_GAME_SCENARIO_NEXT_MESSAGE}));
    const size_t events = log.events().size();
    tapAndShow();
    tapAndShow();
    EXPECT_EQ(log.events().size(), events) << "the script waits for the shop";
    EXPECT_TRUE(layer->getModel().isBlocked());
    const auto& balloons = layer->getBalloons().data();
    // The column may already have scrolled and dropped its oldest balloon, hence at least three
    // and not exactly four.
    ASSERT_GE(balloons.size(), 3u);
    for (size_t i = 0; i + 1 < balloons.size(); ++i) EXPECT_EQ(balloons[i]->getColor(), engine::Color3B::GRAY) << i;
    EXPECT_EQ(balloons.back()->getColor(), engine::Color3B::WHITE) << "line 4 comes after the grey-out";
}

TEST_F(ScenarioLayerTest, BalloonBottomsStackDownToTheLineThenScroll) {
    prepare(onStage("003"));
    MainGameScenarioLayer* l = MainGameScenarioLayer::create(900);
    l->initBalloonBottom(150);
    std::vector<float> bottoms = {l->getBalloonBottom()};
    for (int i = 0; i < 6; ++i) {
        l->nextBalloonBottom(150);
        bottoms.push_back(l->getBalloonBottom());
    }
    // The first bottom is 900 - 150 = 750. Each further balloon takes 150 plus a gap of 20: 580,
    // 410, 240. The next would be 70, below the line at 100, so it stays at 100 from then on.
    EXPECT_EQ(bottoms, (std::vector<float>{750, 580, 410, 240, 100, 100, 100}));
}

TEST_F(ScenarioLayerTest, AScrollKeepsThreeBalloonsMovesTheOthersUpAndIgnoresTapsUntilDone) {
    prepare(onStage("003"), scriptRows("003_start", 14));
    EventLog log({Model::NOTICE_MAIN_GAME_SCENARIO_NEXT_MESSAGE});
    open();
    harness.advance(2.6);
    int line = 1;
    // Until the column is full a line shows at once.
    while (layer->getBalloonBottom() > MainGameScenarioLayer::BALLOON_BOTTOM_LINE && line < 14) {
        tap();
        harness.frame();
        ++line;
    }
    // At most eleven lines may fill the column, which leaves at least three of the fourteen for
    // the scroll checks below.
    ASSERT_LT(line, 12) << "the column never filled";
    // A fourth balloon may still be there until the scroll ends; the half second below lets the
    // list shrink to three.
    EXPECT_LE(layer->getBalloons().size(), 4u);
    harness.advance(0.5);
    EXPECT_EQ(layer->getBalloons().size(), 3u);
    while (line < 14) {
        // Taken before the tap, since this balloon is b[1] once the new one has come in as b[2]
        // and the oldest has gone.
        const float newestBefore = layer->getBalloons().back()->getPositionY();
        const size_t shown = log.events().size();
        tap();
        harness.advance(0.1);
        tap();  // during the scroll-in: ignored
        // With the 0.1 s above this makes 0.5 s from the first tap, enough for the scroll to end
        // before the next round.
        harness.advance(0.4);
        ++line;
        EXPECT_EQ(log.events().size(), shown + 1) << "line " << line;
        const auto& b = layer->getBalloons().data();
        ASSERT_EQ(b.size(), 3u);
        EXPECT_NEAR(b[1]->getPositionY() - newestBefore, b[2]->getContentSize().height + MainGameScenarioLayer::BALLOON_GAP,
                    0.01f)
            << "the last balloon moved up by the new one's height and the gap (line " << line << ")";
        EXPECT_FLOAT_EQ(layer->getBalloonBottom(), MainGameScenarioLayer::BALLOON_BOTTOM_LINE);
    }
    EXPECT_EQ(layer->getBalloons().size(), 3u);
    // Counts the balloons among the layer's own children, because the list could shrink while the
    // nodes stayed on screen.
    int onLayer = 0;
    for (engine::Node* child : layer->getChildren()) onLayer += dynamic_cast<engine::ui::Scale9Sprite*>(child) ? 1 : 0;
    EXPECT_EQ(onLayer, 3) << "the balloons that left the list left the layer too";
}

TEST_F(ScenarioLayerTest, OneTapAfterTheLastLineEndsTheScript) {
    prepare(onStage("003"), scriptRows("003_start", 2));
    EventLog log({Model::NOTICE_MAIN_GAME_SCENARIO_END, Model::NOTICE_MAIN_GAME_START});
    open();
    harness.advance(2.6);
    tapAndShow();  // line 2
    EXPECT_TRUE(log.events().empty());
    tap();
    EXPECT_EQ(log.events(), std::vector<std::string>{Model::NOTICE_MAIN_GAME_SCENARIO_END});
    // A tap during the closing pause must not send the END event again; the count below stays at
    // 1.
    tap();
    // Pause and fade take 2.2 s, so 2.1 s is just before the start event and the 0.2 s below goes
    // past it.
    harness.advance(2.1);
    EXPECT_EQ(log.count(Model::NOTICE_MAIN_GAME_START), 0) << "0.7 s pause and 1.5 s fade first";
    harness.advance(0.2);
    EXPECT_EQ(log.count(Model::NOTICE_MAIN_GAME_START), 1);
    EXPECT_EQ(log.count(Model::NOTICE_MAIN_GAME_SCENARIO_END), 1);
    EXPECT_EQ(harness.runningScene()->getChildByTag(25), nullptr);
}

TEST_F(ScenarioLayerTest, AnEmptyScriptEndsOnItsFirstStep) {
    prepare(onStage("003"));
    EventLog log({Model::NOTICE_MAIN_GAME_START});
    open();
    // No tap is made: 5 s covers the fade-in of about 2.5 s and the 2.2 s of closing.
    harness.advance(5);
    EXPECT_EQ(log.count(Model::NOTICE_MAIN_GAME_START), 1);
}

// A line that lays nothing (an unknown effect, a picture or balloon frame that is missing)
// still counts as shown, so the next tap goes on.
TEST_F(ScenarioLayerTest, ALineThatLaysNothingStillLetsTheNextTapGoOn) {
    struct Case {
        const char* name;
        std::string rows;
        bool talkSheet;
        const char* logged;
    };
    // Effect 7 has no handling and effect 1 needs a picture. Effect 0 is plain text, which fails
    // only because its case drops the talk sheet.
    const std::vector<Case> cases = {
        {"unknown effect", scriptRows("003_start", 3, 7), true, "unkown case!"},
        {"missing picture", scriptRows("003_start", 3, 1), true, "no picture frame"},
        {"missing balloon", scriptRows("003_start", 3, 0), false, "no balloon frame"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prepare(onStage("003"), c.rows);
        EventLog log({Model::NOTICE_MAIN_GAME_SCENARIO_NEXT_MESSAGE, Model::NOTICE_MAIN_GAME_START});
        open(c.talkSheet);
        harness.advance(2.6);
        tapAndShow();
        tapAndShow();
        tapAndShow();
        harness.advance(2.5);
        EXPECT_EQ(log.count(Model::NOTICE_MAIN_GAME_SCENARIO_NEXT_MESSAGE), 3);
        EXPECT_EQ(log.count(Model::NOTICE_MAIN_GAME_START), 1);
        EXPECT_TRUE(harness.logContains(c.logged));
        // Keeps one case's log lines from satisfying the check of the next.
        harness.clearLog();
    }
}

}  // namespace
}  // namespace home_tests

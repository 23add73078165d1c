// Scenario lines: one script in row order, walked forward and backward, and the balloon,
// icon and place each speaker role selects.
#include "Scenario.h"
#include "ScenariosList.h"
#include "dao_support.h"
#include "engine/Director.h"

namespace {

using data_tests::LogCapture;
using data_tests::WritableDirTest;

class ScenariosTest : public WritableDirTest {
protected:
    void SetUp() override {
        WritableDirTest::SetUp();
        // Sequence numbers deliberately out of row order: the rows decide.
        makeStaticDatabase(
            "INSERT INTO scenarios (stage_code, sequence, role, sentence, effect, image_path) VALUES"
            " ('001', 3, 1, 'はじめ/まして/よろしく', 0, ''),"
            " ('002', 1, 0, '別の台本', 0, ''),"
            " ('001', 1, 3, '二行目', 2, 'success/a.png'),"
            " ('001', 2, 2, '三行目', 0, '');"
            "INSERT INTO stages (code, mens_code) VALUES ('001', '003');"
            "INSERT INTO mens (code, name) VALUES ('003', '鈴木');");
        makeSaveDatabase();
    }
};

TEST_F(ScenariosTest, ForwardInRowOrderThenEmptyLines) {
    ScenariosList list;
    list.load("001");
    EXPECT_FALSE(list.isScenarioEnd());
    EXPECT_EQ(list.getScenario().get_sequence(), 3);  // a peek does not move
    const Scenario first = list.getScenarioByAutoIncrementIndex();
    EXPECT_EQ(first.get_sequence(), 3);
    EXPECT_EQ(first.get_sentence(), "はじめ\nまして\nよろしく");
    const Scenario second = list.getScenarioByAutoIncrementIndex();
    EXPECT_EQ(second.get_image_path(), "success/a.png");  // only sentences are converted
    EXPECT_EQ(second.get_effect(), 2);
    EXPECT_EQ(list.getScenarioByAutoIncrementIndex().get_sequence(), 2);
    EXPECT_TRUE(list.isScenarioEnd());
    for (int i = 0; i < 2; ++i) {
        const Scenario past = list.getScenarioByAutoIncrementIndex();
        EXPECT_EQ(past.get_role(), 0);
        EXPECT_EQ(past.get_effect(), 0);
        EXPECT_EQ(past.get_sentence(), "");
        EXPECT_EQ(past.get_stage_code(), "");
        EXPECT_TRUE(list.isScenarioEnd());
    }
    EXPECT_EQ(list.getScenario().get_sentence(), "");

    list.load("002");  // a fresh load starts again at the first line
    EXPECT_EQ(list.getScenarioByAutoIncrementIndex().get_sentence(), "別の台本");
}

TEST_F(ScenariosTest, BackwardFromTheLastLine) {
    ScenariosList list;
    list.load("001");
    EXPECT_FALSE(list.isScenarioEndReverse());
    EXPECT_EQ(list.getScenarioByAutoIncrementIndexReverse().get_sequence(), 2);
    EXPECT_EQ(list.getScenarioByAutoIncrementIndexReverse().get_sequence(), 1);
    EXPECT_EQ(list.getScenarioByAutoIncrementIndexReverse().get_sequence(), 3);
    EXPECT_TRUE(list.isScenarioEndReverse());
    EXPECT_EQ(list.getScenarioByAutoIncrementIndexReverse().get_sentence(), "");
    EXPECT_FALSE(list.isScenarioEnd());  // the forward cursor is its own
}

TEST_F(ScenariosTest, UnknownKeyIsEmptyAtBothEnds) {
    LogCapture log;
    ScenariosList list;
    list.load("nothing");
    EXPECT_TRUE(list.isScenarioEnd());
    EXPECT_TRUE(list.isScenarioEndReverse());
    EXPECT_EQ(list.getScenarioByAutoIncrementIndex().get_sentence(), "");
    EXPECT_FALSE(list.isValidIndex(0));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(ScenariosTest, RoleIconOfTheStageMan) {
    Scenario line;
    line.set_role(3);
    line.set_stage_code("001");
    EXPECT_EQ(line.getIconFileName(), "p_talkIcon_boy003.png");
    line.set_stage_code("001_battle");  // names no stage: a man without a code
    EXPECT_EQ(line.getIconFileName(), "p_talkIcon_boy.png");
}

class ScenarioRoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* view = engine::GLView::createWithFrameSize("test", engine::Size(640, 960));
        view->setDesignResolutionSize(640, 960, engine::ResolutionPolicy::SHOW_ALL);
        engine::Director::getInstance()->setOpenGLView(view);
    }
    void TearDown() override { engine::Director::getInstance()->setOpenGLView(nullptr); }
};

TEST_F(ScenarioRoleTest, BalloonIconAndPlaceByRole) {
    struct Case {
        int32_t role;
        const char* balloon;
        float x;
        engine::Vec2 anchor;
        const char* icon;
    };
    const Case cases[] = {
        {0, "p_talk01.png", 320, {0.5f, 0}, ""},
        {1, "p_talk02.png", 616, {1, 0}, ""},
        {2, "p_talk04.png", 104, {0, 0}, "p_talkIcon_000.png"},  // 104.64 truncated
        {258, "p_talk04.png", 104, {0, 0}, "p_talkIcon_000.png"},  // only the low byte counts
        {7, "p_talk01.png", 320, {0.5f, 0}, ""},
        {-1, "p_talk01.png", 320, {0.5f, 0}, ""},
    };
    for (const auto& c : cases) {
        Scenario line;
        line.set_role(c.role);
        EXPECT_EQ(line.getBalloonFileName(), c.balloon) << c.role;
        EXPECT_EQ(line.getBalloonPositionX(), c.x) << c.role;
        EXPECT_EQ(line.getBalloonPosition(), engine::Vec2(c.x, 0)) << c.role;
        EXPECT_EQ(line.getAnchorPoint(), c.anchor) << c.role;
        EXPECT_EQ(line.getIconFileName(), c.icon) << c.role;
        EXPECT_FLOAT_EQ(line.getIconPosition().x, 24.0f);
        EXPECT_EQ(line.getIconPosition().y, 0.0f);
    }
    Scenario stage;
    stage.set_role(3);
    EXPECT_EQ(stage.getBalloonFileName(), "p_talk03.png");
    EXPECT_EQ(stage.getBalloonPositionX(), 104);
}

// A screen whose visible area does not start at the design's corner (the no-border policy
// crops the design): balloons and icons keep to the visible area, measured from its origin.
TEST_F(ScenarioRoleTest, PlacesFollowTheVisibleOrigin) {
    struct Case {
        const char* what;
        engine::Size frame;
        engine::Vec2 origin;
        float centre, right, left, icon;  // balloon x of roles 0, 1 and 2, icon x
    };
    const Case cases[] = {
        // 540 of the 640 design points wide are seen: the origin moves 50 to the right.
        {"narrow", engine::Size(540, 960), engine::Vec2(50, 0), 320, 569, 138, 70.25f},
        // 768 of the 960 points high are seen: the origin moves 96 up.
        {"wide", engine::Size(800, 960), engine::Vec2(0, 96), 320, 616, 104, 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* view = engine::GLView::createWithFrameSize("test", c.frame);
        view->setDesignResolutionSize(640, 960, engine::ResolutionPolicy::NO_BORDER);
        engine::Director::getInstance()->setOpenGLView(view);
        ASSERT_EQ(engine::Director::getInstance()->getVisibleOrigin(), c.origin);
        const std::pair<int32_t, float> places[] = {{0, c.centre}, {1, c.right}, {2, c.left}};
        for (const auto& [role, x] : places) {
            Scenario line;
            line.set_role(role);
            EXPECT_EQ(line.getBalloonPosition(), engine::Vec2(x, c.origin.y)) << role;
            EXPECT_FLOAT_EQ(line.getIconPosition().x, c.icon) << role;
            EXPECT_EQ(line.getIconPosition().y, c.origin.y) << role;
        }
    }
}

}  // namespace

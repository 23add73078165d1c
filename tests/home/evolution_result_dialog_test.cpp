// The evolution result: its text with or without the share reward line, its share bar, and
// every way out (OK, the close request a share reward sends) resuming the screen and ending
// the evolution exactly once. Also the cut-in before a date.
#include "EvolutionResultDialog.h"
#include "GirlCutInDialog.h"
#include "SnsButtonBar.h"
#include "SocialUtils.h"
#include "engine/UserDefault.h"
#include "sprites_support.h"

namespace home_tests {
namespace {

// Opens the result dialog on a running game model and records the two notices that may follow its
// closing. Tests choose the situation through the SQL that is applied to the save when the screen
// is built.
class EvolutionResultDialogTest : public SpriteTest {
protected:
    // The girl evolved into 002; the model stopped with meat touch off, as after `prey`.
    void open(const std::string& saveSql = "") {
        build(saveSql);
        model()->startGameLogic();
        model()->disableMeatTouch();
        // The sheet of the evolved girl is loaded before the dialog is created, since the dialog
        // shows her picture.
        Girl("002").loadSpriteFrame();
        dialog = EvolutionResultDialog::create(Girl("002"));
        ASSERT_NE(dialog, nullptr);
        layer->addChild(dialog, 110000, 1);
        harness.frame();
        // Drops whatever was sent while opening, so the tests count only the notices caused by
        // closing.
        log.clear();
    }
    EvolutionResultDialog* dialog = nullptr;
    EventLog log{{MainGameModel::NOTICE_RESUME_DISPLAY, MainGameModel::NOTICE_RUN_DECISIVE_BATTLE}};
};

struct ResultTextCase {
    const char* name;
    const char* saveSql;
    const char* text;
};

void PrintTo(const ResultTextCase& c, std::ostream* os) { *os << c.name; }

// Runs one body over the table below, with the save prepared separately for each row.
class ResultTextTest : public EvolutionResultDialogTest, public ::testing::WithParamInterface<ResultTextCase> {};

TEST_P(ResultTextTest, TheRewardLineOnlyOnOddEvolutionsWithoutABattleDue) {
    open(GetParam().saveSql);
    // Comparing the whole list also proves that the dialog holds exactly one label.
    EXPECT_EQ(harness.allLabelTexts(dialog), std::vector<std::string>{GetParam().text});
}

// Count 1 is odd and no battle is due, so the reward text appears; count 2 is even and shows none.
// Count 3 is odd again, but women_power = 120 makes a battle due, which suppresses the reward
// line.
INSTANTIATE_TEST_SUITE_P(
    Table, ResultTextTest,
    ::testing::Values(ResultTextCase{"FirstEvolution", "UPDATE player_state SET evolution_count = 1;", "g2 now +rice"},
                      ResultTextCase{"SecondEvolution", "UPDATE player_state SET evolution_count = 2;", "g2 now"},
                      ResultTextCase{"ThirdWithABattleDue",
                                     "UPDATE player_state SET evolution_count = 3, women_power = 120;", "g2 now"}),
    [](const ::testing::TestParamInfo<ResultTextCase>& info) { return std::string(info.param.name); });

TEST_F(EvolutionResultDialogTest, TheGirlStandsOnThePanelAboveItsShareBar) {
    open("UPDATE player_state SET evolution_count = 2;");
    engine::Sprite* panel = dialog->getPanel();
    const engine::Size size = panel->getContentSize();
    engine::Sprite* girl = nullptr;
    for (engine::Node* child : panel->getChildren()) {
        if (shows(child, "chr_lady002_1.png")) girl = dynamic_cast<engine::Sprite*>(child);
    }
    // Stays null if no child of the panel shows her picture as a sprite; the checks below
    // dereference it.
    ASSERT_NE(girl, nullptr);
    EXPECT_EQ(girl->getAnchorPoint(), engine::Vec2::ANCHOR_MIDDLE_BOTTOM);
    EXPECT_EQ(girl->getPosition(), engine::Vec2(size.width / 2, size.height));
    auto* bar = dynamic_cast<SnsButtonBar*>(panel->getChildByTag(EvolutionResultDialog::SNS_BAR_TAG));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getAnchorPoint(), engine::Vec2::ANCHOR_MIDDLE_TOP);
    EXPECT_EQ(bar->getPosition(), engine::Vec2(size.width / 2, 0));
    const float screen = engine::Director::getInstance()->getVisibleSize().height;
    const float g = girl->getContentSize().height, b = bar->getContentSize().height;
    // The lowest 100 units are kept free, and the height left over after girl and bar is split
    // evenly above and below. With a screen of 960, a girl of 400 and a bar of 60, 400 units
    // remain, so the panel sits at 100 + 60 + 200 = 360. The panel's own height does not enter the
    // sum.
    EXPECT_FLOAT_EQ(panel->getPositionY(), 100 + b + (screen - 100 - g - b) / 2);

    // Its share records the rice reward, although no reward line is shown.
    harness.tap(bar->getChildren().at(0));
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey(Qel::SocialUtils::UD_SNS_INCENTIVE_TYPE.c_str()),
              Qel::INCENTIVE_TYPE_RICE);
}

TEST_F(EvolutionResultDialogTest, OkResumesTheScreenAndEndsTheEvolutionOnce) {
    open();
    // The first tap takes the dialog off the layer. The guard keeps it and its button alive for
    // the second tap and for the checks after it.
    engine::RefGuard keep(dialog);
    engine::ui::Button* ok = buttonShowing(dialog, "button_select001.png");
    ASSERT_NE(ok, nullptr);
    harness.tap(ok);
    // A second tap on the closed dialog must not send another notice or end the evolution again.
    harness.tap(ok);
    EXPECT_EQ(log.events(), std::vector<std::string>{MainGameModel::NOTICE_RESUME_DISPLAY});
    // open() had switched meat touch off; with no battle due, ending the evolution switches it on
    // again.
    EXPECT_FALSE(model()->isDisableMeatTouch());
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_TRUE(soundFiles("playEffect").empty());
}

TEST_F(EvolutionResultDialogTest, AShareRewardClosesItJustAsOkDoes) {
    open("UPDATE player_state SET women_power = 120;");
    engine::RefGuard keep(dialog);
    // A share reward of the golden rice granted while the result is open.
    Qel::SocialUtils::saveIncentiveType(Qel::INCENTIVE_TYPE_AMAZING_RICE);
    // Nothing is tapped here: granting the reward alone has to make the dialog close.
    model()->noticeGivingInsentive();
    EXPECT_EQ(dialog->getParent(), nullptr);
    // The battle was due: evolveFinished hands over to it instead of resuming play.
    EXPECT_EQ(log.events(), (std::vector<std::string>{MainGameModel::NOTICE_RESUME_DISPLAY,
                                                      MainGameModel::NOTICE_RUN_DECISIVE_BATTLE}));
    // Meat touch stays off because the battle comes next, unlike after OK with no battle due.
    EXPECT_TRUE(model()->isDisableMeatTouch());

    // Sends the close request again to the closed dialog, which the guard still keeps alive; the
    // log must stay at the two notices already counted.
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(
        EvolutionResultDialog::NOTICE_CLOSE_EVOLUTION_RESULT_DIALOG);
    EXPECT_EQ(log.events().size(), 2u);
}

TEST_F(SpriteTest, TheCutInCentresTheCurrentGirlAndHerPanel) {
    build();
    // Removes the frames of the current girl, so that her picture can only appear if creating the
    // cut-in loads them again.
    Qel::ImageUtils::removeSpriteFrames(Girl("001").getSpriteFrameFileName());
    GirlCutInDialog* cutIn = GirlCutInDialog::create();
    ASSERT_NE(cutIn, nullptr);
    layer->addChild(cutIn, 110000);
    engine::Sprite* panel = cutIn->getPanel();
    EXPECT_TRUE(shows(panel, "panel_S_01.png"));
    EXPECT_EQ(harness.allLabelTexts(cutIn), std::vector<std::string>{GirlCutInDialog::MESSAGE});
    engine::Node* girl = nullptr;
    for (engine::Node* child : panel->getChildren()) {
        if (shows(child, "chr_lady001_1.png")) girl = child;
    }
    ASSERT_NE(girl, nullptr);  // her sheet was loaded for it
    EXPECT_EQ(girl->getPosition(), engine::Vec2(panel->getContentSize().width / 2, panel->getContentSize().height));
    const float screen = engine::Director::getInstance()->getVisibleSize().height;
    // Only the girl's height counts here, with no share bar and no margin at the bottom: a screen
    // of 960 and a girl of 400 put the panel at 280.
    EXPECT_FLOAT_EQ(panel->getPositionY(), (screen - girl->getContentSize().height) / 2);
}

}  // namespace
}  // namespace home_tests

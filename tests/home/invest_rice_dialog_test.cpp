// The present dialog: its text by rice type, and what its button hands to the home model by
// invoker, once.
#include "InvestRiceDialog.h"
#include "TimeManager.h"
#include "sprites_support.h"

namespace home_tests {
namespace {

// One row of the table: the rice type and invoker given to the dialog, then the label text, the
// events in the order they must arrive, and which of the two saved times the button may overwrite.
struct PresentCase {
    const char* name;
    InvestRiceDialog::RiceType rice;
    InvestRiceDialog::Invoker invoker;
    const char* text;
    std::vector<std::string> events;
    bool shareTimeSaved, videoTimeSaved;
};

// GoogleTest finds this overload by argument type and prints the case name instead of the struct's
// raw bytes.
void PrintTo(const PresentCase& c, std::ostream* os) { *os << c.name; }

class InvestRiceDialogTest : public SpriteTest, public ::testing::WithParamInterface<PresentCase> {};

TEST_P(InvestRiceDialogTest, ItsButtonGrantsThePresentOnce) {
    const PresentCase& c = GetParam();
    // Both times start at 5, so a column the button leaves alone still reads 5 and cannot be
    // mistaken for the current time.
    build("UPDATE player_state SET share_and_getrice_time = 5, display_ads_dialog_time = 5;");
    EventLog log({MainGameModel::NOTICE_ADD_RICE, MainGameModel::NOTICE_ADD_AMAZING_RICE,
                  MainGameModel::NOTICE_THANKS_TV});
    InvestRiceDialog* dialog = InvestRiceDialog::create(c.rice, c.invoker);
    ASSERT_NE(dialog, nullptr);
    layer->addChild(dialog, 110000);
    harness.frame();
    EXPECT_EQ(harness.allLabelTexts(dialog), std::vector<std::string>{c.text});
    EXPECT_TRUE(log.events().empty());

    // The tap takes the dialog off its parent, so these guards keep it and its button alive for
    // the second tap and the getParent() check.
    engine::RefGuard keep(dialog);
    engine::ui::Button* ok = buttonShowing(dialog, "button_select001.png");
    ASSERT_NE(ok, nullptr);
    engine::RefGuard keepButton(ok);
    harness.tap(ok);
    harness.tap(ok);

    // Two taps must give one row's events, not a doubled list.
    EXPECT_EQ(log.events(), c.events);
    EXPECT_EQ(dialog->getParent(), nullptr);
    const int64_t now = EntityManager::getInstance().get_time_manager()->get_now_time_sec();
    EXPECT_EQ(savedPlayer("share_and_getrice_time"), c.shareTimeSaved ? now : 5);
    EXPECT_EQ(savedPlayer("display_ads_dialog_time"), c.videoTimeSaved ? now : 5);
}

// With invoker 1 the rice type changes only the text: AnyRiceForAVideo passes rice 0 yet still
// expects the amazing rice event.
INSTANTIATE_TEST_SUITE_P(
    Table, InvestRiceDialogTest,
    ::testing::Values(
        PresentCase{"RiceGift", 0, 0, "ごはんプレゼント！", {MainGameModel::NOTICE_ADD_RICE}, false, false},
        PresentCase{"GoldenRiceForAShare", 1, 0, "金のごはんプレゼント！", {MainGameModel::NOTICE_ADD_AMAZING_RICE},
                    true, false},
        PresentCase{"GoldenRiceForAVideo", 1, 1, "金のごはんプレゼント！",
                    {MainGameModel::NOTICE_ADD_AMAZING_RICE, MainGameModel::NOTICE_THANKS_TV}, false, true},
        PresentCase{"AnyRiceForAVideo", 0, 1, "ごはんプレゼント！",
                    {MainGameModel::NOTICE_ADD_AMAZING_RICE, MainGameModel::NOTICE_THANKS_TV}, false, true},
        PresentCase{"UnknownInvoker", 7, 2, "", {}, false, false}),
    [](const ::testing::TestParamInfo<PresentCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace home_tests

// The review request: each of its three buttons sets its flag (saved), opens its page and
// closes the dialog with its sound; the layout of its texts and buttons.
#include "ReviewDialog.h"
#include "UiUtils.h"
#include "UrlParam.h"
#include "sprites_support.h"

namespace home_tests {
namespace {

// Starts each test with both review flags at 0 and the sound on, so any flag, page or sound seen
// afterwards comes from the test's own taps.
class ReviewDialogTest : public SpriteTest {
protected:
    void SetUp() override {
        SpriteTest::SetUp();
        build("UPDATE player_state SET reviewed = 0, deny_review = 0, sound_on = 1;");
        dialog = ReviewDialog::create();
        // A failed assertion here ends SetUp and the test body is skipped, so no test works on a
        // null dialog.
        ASSERT_NE(dialog, nullptr);
        layer->addChild(dialog, 110000);
    }
    // The argument of each recorded launchBrowser call, in call order; an empty result means no
    // page was opened.
    std::vector<std::string> openedPages() {
        std::vector<std::string> pages;
        for (const auto& call : harness.hostCalls("launchBrowser")) pages.push_back(call.args.at(0).asString());
        return pages;
    }
    ReviewDialog* dialog = nullptr;
};

TEST_F(ReviewDialogTest, TitleMessageAndThreeButtonsStackedUpwards) {
    EXPECT_EQ(harness.allLabelTexts(dialog), (std::vector<std::string>{"title", "message"}));
    auto* support = buttonShowing(dialog, "button_review03.png");
    auto* decline = buttonShowing(dialog, "button_review02.png");
    auto* review = buttonShowing(dialog, "button_review01.png");
    ASSERT_TRUE(support && decline && review);
    const engine::Size panel = dialog->getPanel()->getContentSize();
    EXPECT_FLOAT_EQ(support->getPositionY(), panel.height * 0.1f);
    // The support button stands on its bottom anchor, so a step of 1.3 heights leaves a gap of
    // 0.3: with a height of 100 the next button starts 130 higher, 30 above its top edge.
    EXPECT_FLOAT_EQ(decline->getPositionY(), support->getPositionY() + 1.3f * support->getContentSize().height);
    EXPECT_FLOAT_EQ(review->getPositionY(), decline->getPositionY() + 1.3f * decline->getContentSize().height);
    EXPECT_EQ(support->getAnchorPoint(), engine::Vec2::ANCHOR_MIDDLE_BOTTOM);
}

struct ReviewCase {
    const char* name;
    const char* button;
    // The values expected in the save after the tap, not the ones before it.
    int reviewed, denied;
    int page;  // 0 none, 1 the store's review page, 2 the support page
};

void PrintTo(const ReviewCase& c, std::ostream* os) { *os << c.name; }

class ReviewButtonTest : public ReviewDialogTest, public ::testing::WithParamInterface<ReviewCase> {};

TEST_P(ReviewButtonTest, SetsItsFlagOpensItsPageAndCloses) {
    const ReviewCase& c = GetParam();
    engine::ui::Button* button = buttonShowing(dialog, c.button);
    ASSERT_NE(button, nullptr);
    // The tap takes the dialog off its parent, and the button is still read afterwards, so a
    // reference keeps it alive.
    engine::RefGuard keep(button);
    harness.tap(button);
    // The second tap must do nothing: a repeat would show below as a second page or a second
    // closing sound.
    harness.tap(button);

    EXPECT_EQ(savedPlayer("reviewed"), c.reviewed);
    EXPECT_EQ(savedPlayer("deny_review"), c.denied);
    // For page 0 the list stays empty, so the comparison also proves that declining opens nothing.
    std::vector<std::string> pages;
    if (c.page == 1) pages.push_back(ReviewDialog::REVIEW_PAGE_URL);
    if (c.page == 2) pages.push_back(UrlParam::SUPPORT);
    EXPECT_EQ(openedPages(), pages);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_EQ(soundFiles("playEffect"), std::vector<std::string>{"sound/effect/tojiru.mp3"});
    // One flag is enough to stop further requests: Decline saves only deny_review, the other two
    // only reviewed.
    EXPECT_FALSE(Qel::UiUtils::canReviewRequest());
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReviewButtonTest,
    ::testing::Values(ReviewCase{"Review", "button_review01.png", 1, 0, 1},
                      ReviewCase{"Decline", "button_review02.png", 0, 1, 0},
                      ReviewCase{"Support", "button_review03.png", 1, 0, 2}),
    [](const ::testing::TestParamInfo<ReviewCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace home_tests

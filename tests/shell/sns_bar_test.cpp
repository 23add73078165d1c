// The share bar: its geometry from the button picture, and what each button asks of the host
// and of the share-reward flags.
#include <string>

#include "HostActivity.h"
#include "SnsButtonBar.h"
#include "SocialUtils.h"
#include "engine/Button.h"
#include "engine/NativeBridge.h"
#include "engine/UserDefault.h"
#include "widgets_fixture.h"

using namespace widgets_test;
using engine::Vec2;

namespace {

// Works with real bars on the fixture's layer and reads the reward flags straight from the store,
// so a fault in the SocialUtils getters cannot hide a wrong value.
class SnsButtonBarTest : public WidgetTest {
protected:
    SnsButtonBar* makeBar(bool noSave, int incentive = Qel::INCENTIVE_TYPE_NONE) {
        SnsButtonBar* bar = SnsButtonBar::create("shared!", picture(), incentive, noSave, nullptr, nullptr);
        layer->addChild(bar);
        return bar;
    }
    // A picture already in the writable directory, so it is posted where it lies.
    std::string picture() { return h.writablePath() + "screenshot.png"; }
    // Buttons are found in tree order, which matches the target numbers 0 to 4, with the album
    // button last. An index past the end gives null; a bar made with noSave has no index 4.
    static engine::ui::Button* buttonAt(SnsButtonBar* bar, size_t index) {
        auto buttons = findAll<engine::ui::Button>(bar);
        return index < buttons.size() ? buttons[index] : nullptr;
    }
    static int storedIncentive() {
        return engine::UserDefault::getInstance()->getIntegerForKey(Qel::SocialUtils::UD_SNS_INCENTIVE_TYPE.c_str());
    }
    static bool storedJump() {
        return engine::UserDefault::getInstance()->getBoolForKey(Qel::SocialUtils::UD_SNS_INCENTIVE_JUMP_SNS.c_str());
    }
};

// Neighbouring buttons are a tenth of a width apart, so button k starts at 1.1 x w x k. Five
// buttons take 5w and four gaps, 5.4w; four buttons take 4w and three gaps, 4.3w. There is no gap
// after the last one.
TEST_F(SnsButtonBarTest, GeometryFollowsTheFacebookPicture) {
    const engine::Size button = frameSize("button_sns_f1.png");
    const float w = button.width;
    // A missing picture would give zero width, and the position checks below would then pass
    // without proving anything.
    ASSERT_GT(w, 0);
    struct Case {
        bool noSave;
        size_t buttons;
        float width;
    };
    for (const Case& c : {Case{false, 5, 5 * w + 0.4f * w}, Case{true, 4, 4 * w + 0.3f * w}}) {
        SnsButtonBar* bar = makeBar(c.noSave);
        EXPECT_FLOAT_EQ(bar->getContentSize().width, c.width) << c.noSave;
        EXPECT_FLOAT_EQ(bar->getContentSize().height, button.height);
        const auto buttons = findAll<engine::ui::Button>(bar);
        ASSERT_EQ(buttons.size(), c.buttons);
        for (size_t k = 0; k < buttons.size(); ++k) {
            EXPECT_EQ(buttons[k]->getAnchorPoint(), Vec2::ANCHOR_BOTTOM_LEFT);
            EXPECT_NEAR(buttons[k]->getPositionX(), static_cast<float>(k) * 1.1f * w, 1e-3) << k;
            EXPECT_EQ(buttons[k]->getPositionY(), 0);
        }
        if (!c.noSave) {
            EXPECT_NEAR(buttons[4]->getPositionX(), 4.4f * w, 1e-3);  // the album button
        }
        // Numbers outside the known targets, above or below, fall to slot 5, which is 5 x 1.1w =
        // 5.5w and lies beyond the last button.
        EXPECT_NEAR(bar->getSnsButtonPosition(9).x, 5.5f * w, 1e-3);
        EXPECT_NEAR(bar->getSnsButtonPosition(-1).x, 5.5f * w, 1e-3);
    }
}

TEST_F(SnsButtonBarTest, ButtonPictures) {
    struct Case {
        int type;
        const char* stem;
    };
    SnsButtonBar* bar = makeBar(false);
    // The last two rows are not real targets; they fall back to the album button's picture.
    const std::vector<Case> cases = {{0, "button_sns_f"}, {1, "button_sns_t"}, {2, "button_sns_L"},
                                     {3, "button_sns_i"}, {4, "button_sns_s"}, {5, "button_sns_s"},
                                     {-1, "button_sns_s"}};
    for (const Case& c : cases) {
        const auto type = static_cast<SnsButtonBar::SNS_TYPE>(c.type);
        EXPECT_EQ(bar->getSnsButtonFileName(type, false), std::string(c.stem) + "1.png");
        EXPECT_EQ(bar->getSnsButtonFileName(type, true), std::string(c.stem) + "2.png");
        // The file name was checked for every row, but targets 5 and -1 have no button on the bar
        // to examine.
        if (c.type < 0 || c.type > 4) continue;
        engine::ui::Button* button = buttonAt(bar, static_cast<size_t>(c.type));
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(shows(button->getRendererNormal(), std::string(c.stem) + "1.png"));
        EXPECT_TRUE(shows(button->getRendererClicked(), std::string(c.stem) + "2.png"));
        // The disabled picture is the normal one, so a button does not change its look while it is
        // disabled during the host call.
        EXPECT_TRUE(shows(button->getRendererDisabled(), std::string(c.stem) + "1.png"));
    }
}

// Each press records the bar's reward kind (and clears the opened-app report) first, whatever
// the target, then goes to the host; the button is disabled only during the call.
TEST_F(SnsButtonBarTest, EachButtonRecordsTheRewardKindThenCallsTheHost) {
    struct Case {
        int type;
        const char* method;
        bool withMessage;
    };
    SnsButtonBar* bar = makeBar(false, Qel::INCENTIVE_TYPE_AMAZING_RICE);
    for (const Case& c : {Case{0, "postFacebook", true}, Case{1, "postTwitter", true}, Case{2, "postLine", true},
                          Case{3, "postInstagram", true}, Case{4, "saveImage", false}}) {
        engine::ui::Button* button = buttonAt(bar, static_cast<size_t>(c.type));
        // Plants the opposite of what the press should leave: no reward, and a report that the app
        // was opened. The report comes second because saving a kind clears it.
        Qel::SocialUtils::saveIncentiveType(Qel::INCENTIVE_TYPE_NONE);
        Qel::SocialUtils::saveIncentiveJumpSns();
        // Both start at values the final checks reject, so a host method that never ran makes the
        // test fail.
        bool enabledDuringCall = true;
        int typeDuringCall = -1;
        // The signature has to match the one the bar uses, or the bridge would not find this
        // method. Saving takes the picture alone; posting takes the message and the picture.
        const std::string signature =
            c.withMessage ? Qel::HostActivity::SIG_STRING_STRING : Qel::HostActivity::SIG_STRING;
        // The handler looks at the state from inside the host call, the one moment at which the
        // button is expected to be disabled. It refers to locals of this round, so it is meant for
        // the tap below and not for later calls.
        engine::NativeBridge::getInstance()->registerMethod(
            Qel::HostActivity::CLASS_NAME, c.method, signature, [&](const engine::ValueVector&) {
                enabledDuringCall = button->isEnabled();
                typeDuringCall = storedIncentive();
                EXPECT_FALSE(storedJump());
                return engine::Value();
            });
        engine::NativeBridge::getInstance()->clearCalls();
        h.tap(button);
        const auto calls = h.hostCalls(c.method);
        ASSERT_EQ(calls.size(), 1u) << c.method;
        EXPECT_TRUE(calls[0].found);
        const std::vector<std::string> expected =
            c.withMessage ? std::vector<std::string>{"shared!", picture()} : std::vector<std::string>{picture()};
        ASSERT_EQ(calls[0].args.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(calls[0].args[i].asString(), expected[i]);
        EXPECT_EQ(typeDuringCall, Qel::INCENTIVE_TYPE_AMAZING_RICE) << c.method;
        EXPECT_FALSE(enabledDuringCall);
        EXPECT_TRUE(button->isEnabled());
        // Counts calls to any host method, so a press that also triggered a second action would be
        // noticed.
        EXPECT_EQ(h.hostCalls().size(), 1u);
    }
}

TEST_F(SnsButtonBarTest, AnUnknownTargetShowsTheErrorAfterRecordingTheKind) {
    // The message comes from the game's text table, which must be loaded before the error can be
    // shown.
    loadTexts();
    SnsButtonBar* bar = makeBar(false, Qel::INCENTIVE_TYPE_RICE);
    Qel::SocialUtils::saveIncentiveType(Qel::INCENTIVE_TYPE_NONE);
    // Calls the handler directly, since no button on the bar carries the number 7. The kind is
    // stored before the target is examined, so it changes even though nothing is shared.
    bar->pushSnsButton(7);
    EXPECT_EQ(storedIncentive(), Qel::INCENTIVE_TYPE_RICE);
    ASSERT_EQ(h.messageBoxes().size(), 1u);
    EXPECT_EQ(h.messageBoxes()[0].msg, "シェアできませんでした");
    EXPECT_EQ(h.messageBoxes()[0].title, "ERROR");
    EXPECT_TRUE(h.hostCalls().empty());
}

TEST_F(SnsButtonBarTest, DoneAndCancelRunTheirCallbacksWhenSet) {
    int done = 0, cancelled = 0;
    SnsButtonBar* bar = SnsButtonBar::create("m", picture(), 0, false, [&done] { ++done; }, [&cancelled] { ++cancelled; });
    bar->shareDone(nullptr);
    bar->shareCancel(nullptr);
    // Cancelling twice must run the callback twice: it is kept after use and not used up by the
    // first call.
    bar->shareCancel(nullptr);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(cancelled, 2);
    // A bar without callbacks: done and cancel do nothing at all (no host call, no message,
    // the pending reward kind kept), and the bar stays.
    Qel::SocialUtils::saveIncentiveType(Qel::INCENTIVE_TYPE_RICE);
    SnsButtonBar* bare = makeBar(true);
    bare->shareDone(nullptr);
    bare->shareCancel(nullptr);
    // The counters belong to the first bar's callbacks, so they show that the second bar did not
    // pick those up.
    EXPECT_EQ(done, 1);
    EXPECT_EQ(cancelled, 2);
    EXPECT_TRUE(h.hostCalls().empty());
    EXPECT_TRUE(h.messageBoxes().empty());
    EXPECT_EQ(storedIncentive(), Qel::INCENTIVE_TYPE_RICE);
    EXPECT_EQ(bare->getParent(), layer);
}

}  // namespace

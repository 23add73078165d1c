// The dialog base, the one-button dialog and the message dialog.
#include <string>

#include "AutostretchLabel.h"
#include "MessageDialog.h"
#include "SimpleDialogLayer.h"
#include "SingleButtonDialog.h"
#include "engine/Button.h"
#include "widgets_fixture.h"

using namespace widgets_test;
using engine::Vec2;

namespace {

// Builds the dialogs with chosen sizes, texts and callbacks, then checks them from outside: the
// panel and button pictures, the place and scale of the label, and what a tap does. SizedDialog
// only makes the base class's constructor reachable, so that the base can be tested without a
// derived dialog's content. Tests about taps first add the dialog to the fixture's layer, and a
// null parent afterwards means it has closed. Sounds recorded by the harness show whether closing
// went through the dialog's own path.
class SizedDialog : public SimpleDialogLayer {
public:
    // Follows the engine's two-step creation: a dialog whose init fails is deleted here and null
    // is returned, while a good one is handed to the autorelease pool. The caller owns nothing and
    // has to add it to a parent to keep it.
    static SizedDialog* create(DialogSize size) {
        auto* dialog = new SizedDialog(size);
        if (dialog->initWithColor(engine::Color4B::BLACK)) {
            dialog->autorelease();
            return dialog;
        }
        delete dialog;
        return nullptr;
    }

private:
    // The size has to go in through the constructor, because initWithColor takes only the colour.
    explicit SizedDialog(DialogSize size) : SimpleDialogLayer(size) {}
};

class DialogsTest : public WidgetTest {
protected:
    // Without a callback the two-argument create is called, so tests that leave it out exercise
    // that overload and not an empty function passed to the other one.
    SingleButtonDialog* openSingle(const std::string& text, int buttonType, std::function<void()> callback = nullptr) {
        SingleButtonDialog* dialog = callback ? SingleButtonDialog::create(text, buttonType, callback)
                                              : SingleButtonDialog::create(text, buttonType);
        // The high z-order puts the dialog above whatever else a test adds to the layer.
        layer->addChild(dialog, 110000);
        return dialog;
    }
};

TEST_F(DialogsTest, DialogBasePicksItsPanelBySize) {
    struct Case {
        int size;
        const char* panel;
    };
    // 5 and 255 match no panel and fall back to the same small one as 0. The cast lets such
    // numbers through, as a size is not checked on its way in.
    for (const Case& c : {Case{0, "panel_S_01.png"}, Case{1, "panel_S_02.png"}, Case{2, "panel_M_01.png"},
                          Case{3, "panel_L_01.png"}, Case{5, "panel_S_01.png"}, Case{255, "panel_S_01.png"}}) {
        SizedDialog* dialog = SizedDialog::create(static_cast<SimpleDialogLayer::DialogSize>(c.size));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->getDialogFileName(), c.panel) << c.size;
        EXPECT_TRUE(shows(dialog->getPanel(), c.panel)) << c.size;
        EXPECT_EQ(dialog->getPanel()->getPosition(), Vec2(320, 480));
        // 128 of 255 is about half transparent, although the colour passed to create is
        // Color4B::BLACK; the dialog sets its own opacity.
        EXPECT_EQ(dialog->getOpacity(), 128);
        EXPECT_EQ(dialog->getColor(), engine::Color3B::BLACK);
    }
}

TEST_F(DialogsTest, MessageDialogMapsItsSizesItsOwnWay) {
    struct Case {
        int size;
        const char* panel;
    };
    // The numbers do not mean the same as in the base class: 1 is the medium panel here but
    // panel_S_02 there, and 2 is large here but medium there. 3, the base's large panel, falls
    // back to the small one, so sizes must not be passed from one class to the other.
    for (const Case& c : {Case{0, "panel_S_01.png"}, Case{1, "panel_M_01.png"}, Case{2, "panel_L_01.png"},
                          Case{3, "panel_S_01.png"}, Case{9, "panel_S_01.png"}}) {
        MessageDialog* dialog = MessageDialog::create("text", static_cast<MessageDialog::DialogSize>(c.size),
                                                      Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), engine::Color4B::BLACK);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->getDialogFileName(), c.panel) << c.size;
        // This dialog's panel is itself a widget that can be tapped, so the picture is looked up
        // on its normal-state renderer.
        EXPECT_TRUE(shows(dialog->getPanel()->getRendererNormal(), c.panel)) << c.size;
    }
}

TEST_F(DialogsTest, SingleButtonDialogPicksItsButton) {
    struct Case {
        int type;
        const char* button;  // null: no button
    };
    // Only 0 and 1 are special. Every other number tried, -1 included, gives button_select001.png,
    // so an unknown type still leaves the player a way to close the dialog.
    for (const Case& c : {Case{0, nullptr}, Case{1, "button_select009.png"}, Case{2, "button_select001.png"},
                          Case{7, "button_select001.png"}, Case{-1, "button_select001.png"}}) {
        SingleButtonDialog* dialog = SingleButtonDialog::create("message", c.type);
        ASSERT_NE(dialog, nullptr);
        auto* button = findFirst<engine::ui::Button>(dialog->getPanel());
        if (!c.button) {
            EXPECT_EQ(button, nullptr);
            continue;
        }
        EXPECT_EQ(dialog->getButtonFilename(), c.button) << c.type;
        ASSERT_NE(button, nullptr) << c.type;
        // All three states share one picture, so the button does not change its image when it is
        // pressed or disabled by the tap.
        for (auto* picture : {button->getRendererNormal(), button->getRendererClicked(), button->getRendererDisabled()}) {
            EXPECT_TRUE(shows(picture, c.button)) << c.type;
        }
    }
}

TEST_F(DialogsTest, SingleButtonDialogLayout) {
    const std::string text(60, 'm');  // 32 points: 960 wide, over 0.9 W
    SingleButtonDialog* dialog = openSingle(text, 2);
    const engine::Size panel = frameSize("panel_S_02.png");
    // Stops the test on a mismatch, since every position below is a fraction of this panel size.
    ASSERT_EQ(dialog->getPanel()->getContentSize(), panel);

    auto* label = findFirst<AutostretchLabel>(dialog->getPanel());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), text);
    EXPECT_FLOAT_EQ(label->getSystemFontSize(), 32);
    EXPECT_EQ(label->getHorizontalAlignment(), engine::TextHAlignment::CENTER);
    // y counts upwards from the panel's bottom edge, so 0.65 puts the text in the upper half,
    // above the button at 0.1.
    EXPECT_EQ(label->getPosition(), Vec2(panel.width / 2, panel.height * 0.65f));
    EXPECT_EQ(label->getTextColor(), engine::Color4B::BLACK);
    // The content size stays at the unscaled 960 and only the x scale shrinks, to 0.9 W / 960, so
    // the two have to be multiplied to get the width on screen.
    EXPECT_FLOAT_EQ(label->getContentSize().width * label->getScaleX(), panel.width * 0.9f);

    auto* button = findFirst<engine::ui::Button>(dialog->getPanel());
    ASSERT_NE(button, nullptr);
    // With the anchor at the middle of the bottom edge, it is the button's lower edge that sits at
    // 0.1 of the height, whatever the height of its picture.
    EXPECT_EQ(button->getAnchorPoint(), Vec2::ANCHOR_MIDDLE_BOTTOM);
    EXPECT_EQ(button->getPosition(), Vec2(panel.width / 2, panel.height * 0.1f));
}

// The callback runs once, while the dialog is still shown and before the close sound.
TEST_F(DialogsTest, ButtonRunsTheCallbackOnceThenCloses) {
    int calls = 0;
    bool shownDuringCallback = false, buttonDisabledDuringCallback = false;
    size_t soundsBeforeCallback = 0;
    // Both pointers are declared ahead of the callback, which captures them by reference and reads
    // them only at the tap, when they have been filled in.
    SingleButtonDialog* dialog = nullptr;
    engine::ui::Button* button = nullptr;
    dialog = openSingle("retry?", 2, [&] {
        ++calls;
        shownDuringCallback = dialog->getParent() == layer;
        buttonDisabledDuringCallback = !button->isEnabled();
        soundsBeforeCallback = h.sounds().size();
    });
    button = findFirst<engine::ui::Button>(dialog->getPanel());
    ASSERT_NE(button, nullptr);
    // Taken after the dialog opened, so that an equal count inside the callback proves the close
    // sound had not been played yet.
    const size_t soundsAtStart = h.sounds().size();

    h.tap(button);
    // The second tap comes after the dialog has closed, and must not run the callback again.
    h.tap(button);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(shownDuringCallback);
    EXPECT_TRUE(buttonDisabledDuringCallback);
    EXPECT_EQ(soundsBeforeCallback, soundsAtStart);
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_EQ(soundFiles("playEffect"), std::vector<std::string>{"sound/effect/tojiru.mp3"});
    // Every read of dialog stands before this frame, since a detached dialog has no parent left to
    // hold it.
    h.frame();
}

TEST_F(DialogsTest, ButtonWithoutCallbackOnlyCloses) {
    SingleButtonDialog* dialog = openSingle("ok", 1);
    h.tap(findFirst<engine::ui::Button>(dialog->getPanel()));
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_EQ(soundFiles("playEffect"), std::vector<std::string>{"sound/effect/tojiru.mp3"});
}

// A callback that tears the dialog down itself (closing it, or removing the layer it is on)
// leaves nothing for the button to do after it; the dialog lives through it.
TEST_F(DialogsTest, CallbackMayTakeTheDialogDown) {
    for (int variant = 0; variant < 2; ++variant) {
        auto* holder = engine::Layer::create();
        layer->addChild(holder);
        SingleButtonDialog* dialog = nullptr;
        // The callback reads dialog through a reference, so it sees the pointer assigned once
        // create has returned. Variant 0 closes the dialog itself; variant 1 takes away the layer
        // it stands on.
        dialog = SingleButtonDialog::create("bye", 2, [&] {
            if (variant == 0) dialog->close();
            else holder->removeFromParentAndCleanup(true);
        });
        holder->addChild(dialog, 110000);
        // Clears the sounds recorded so far, or the first variant's close sound would be counted
        // again in the second.
        h.backend().audio().clear();
        h.tap(findFirst<engine::ui::Button>(dialog->getPanel()));
        EXPECT_EQ(soundFiles("playEffect").size(), 1u) << variant;  // one close sound either way
        // The holder leaves its parent only in variant 1; closing just the dialog must leave the
        // layer below in place.
        EXPECT_EQ(holder->getParent() == nullptr, variant == 1);
        // Lets work put off to a later frame run against the dialog that was torn down.
        h.frames(2);
    }
}

TEST_F(DialogsTest, DialogsSwallowEveryTouchUntilRemoved) {
    int pressed = 0;
    engine::ui::Button* below = countingButton(Vec2(320, 100), &pressed);
    // Type 0 has no button, so this dialog goes away only when code removes it.
    SingleButtonDialog* noButton = openSingle("please wait", 0);
    h.tap(below);
    h.tapAt(Vec2(600, 900));
    EXPECT_EQ(pressed, 0);
    EXPECT_EQ(noButton->getParent(), layer);  // a tap does not close it

    noButton->removeFromParentAndCleanup(true);
    MessageDialog* message = MessageDialog::create("hello", 0, Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f),
                                                   engine::Color4B::BLACK);
    layer->addChild(message, 110000);
    h.tap(below);
    EXPECT_EQ(pressed, 0);
    EXPECT_EQ(message->getParent(), layer);

    message->removeFromParentAndCleanup(true);
    // The same tap now gets through, which shows that the zeros above came from the dialogs and
    // not from a button out of reach.
    h.tap(below);
    EXPECT_EQ(pressed, 1);
}

// The text runs over the panel's inner 80 %, from its top-left corner, y downwards.
TEST_F(DialogsTest, MessageDialogPlacesItsTextOverTheInnerArea) {
    // The inner area starts at 0.1 of the panel and spans 0.8, so x is 0.1 + 0.8 * relative.x and
    // y, turned round, is 0.9 - 0.8 * relative.y. For (0.25, 0.75) that gives 0.1 + 0.2 = 0.3 and
    // 0.9 - 0.6 = 0.3.
    struct Case {
        Vec2 relative;
        Vec2 fraction;  // of the panel's size
    };
    const engine::Size panel = frameSize("panel_S_01.png");
    for (const Case& c : {Case{Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f)}, Case{Vec2(0, 0), Vec2(0.1f, 0.9f)},
                          Case{Vec2(1, 1), Vec2(0.9f, 0.1f)}, Case{Vec2(0.25f, 0.75f), Vec2(0.3f, 0.3f)}}) {
        MessageDialog* dialog = MessageDialog::create("！？……女子の姿が……", 0, Vec2(0, 1), c.relative,
                                                      engine::Color4B::BLACK);
        auto* label = findFirst<AutostretchLabel>(dialog->getPanel());
        ASSERT_NE(label, nullptr);
        EXPECT_NEAR(label->getPositionX(), panel.width * c.fraction.x, 1e-3);
        EXPECT_NEAR(label->getPositionY(), panel.height * c.fraction.y, 1e-3);
        EXPECT_EQ(label->getAnchorPoint(), Vec2(0, 1));
        EXPECT_FLOAT_EQ(label->getSystemFontSize(), 40);
        EXPECT_EQ(label->getTextColor(), engine::Color4B::BLACK);
    }
}

TEST_F(DialogsTest, MessageDialogFitsItsTextToTheInnerArea) {
    const engine::Size panel = frameSize("panel_S_01.png");
    // The text is too big both ways: 40 letters on the first line and eight more lines below it,
    // 800 by 450 unscaled. Width and height are each brought to 0.8 of the panel by a scale of
    // their own, so the letters may be distorted.
    MessageDialog* dialog = MessageDialog::create(std::string(40, 'w') + "\nx\nx\nx\nx\nx\nx\nx\nx", 0,
                                                  Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), engine::Color4B::BLACK);
    auto* label = findFirst<AutostretchLabel>(dialog->getPanel());
    EXPECT_FLOAT_EQ(label->getContentSize().width * label->getScaleX(), panel.width * 0.8f);   // 800 wide
    EXPECT_FLOAT_EQ(label->getContentSize().height * label->getScaleY(), panel.height * 0.8f);  // 9 lines of 50
}

TEST_F(DialogsTest, MessageDialogPanelTapGoesToTheCaller) {
    MessageDialog* dialog = MessageDialog::create("tap me", 1, Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f),
                                                  engine::Color4B::BLACK);
    layer->addChild(dialog, 110000);
    int ended = 0;
    dialog->addTouchEventToDialogBox([&](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
        // A tap reports its beginning as well as its end. Without this check the dialog would be
        // removed on the press and the count would not be 1 per tap.
        if (type != engine::ui::Widget::TouchEventType::ENDED) return;
        ++ended;
        EXPECT_EQ(sender, dialog->getPanel());
        // The dialog does not close by itself when its panel is tapped; the handler has to remove
        // it, and may do so from inside the touch event.
        dialog->removeFromParentAndCleanup(true);
    });
    h.tap(dialog->getPanel());
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(dialog->getParent(), nullptr);
}

}  // namespace

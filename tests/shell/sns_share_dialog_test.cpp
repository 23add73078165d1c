// The share dialog: panels, layout, the picture's fit, closing.
#include <string>
#include <vector>

#include "AutostretchLabel.h"
#include "SnsButtonBar.h"
#include "SnsShareDialog.h"
#include "SocialUtils.h"
#include "engine/Button.h"
#include "engine/EventDispatcher.h"
#include "engine/Png.h"
#include "engine/TextMetrics.h"
#include "engine/UserDefault.h"
#include "widgets_fixture.h"

using namespace widgets_test;
using engine::Vec2;

namespace {

// Opens share dialogs directly, without a camera, and checks the panel art, the placing of the
// parts, the scale of the picture and the ways a dialog closes. Sizes are worked out from the
// loaded panel frame, so new art with other dimensions does not break the expected values. Each
// dialog hangs on the fixture's layer, and closing it, by its button, by close() or by the notice,
// takes it off again. Its listener for the close notice lives only as long as it is shown, which
// the last tests follow through the dispatcher's listener count.
class SnsShareDialogTest : public WidgetTest {
protected:
    // Type and size come in as plain ints and are cast, so a test can pass values with no panel of
    // their own, such as 200. The image is given twice, once as the picture to show and once with
    // the share text.
    SnsShareDialog* open(const std::string& text, const std::string& image, int imageType = 0, int size = 0,
                         int incentive = Qel::INCENTIVE_TYPE_NONE) {
        SnsShareDialog* dialog = SnsShareDialog::create(text, image, "share text", image,
                                                        static_cast<SnsShareDialog::DIALOG_IMAGE_TYPE>(imageType),
                                                        false, static_cast<SnsShareDialog::DIALOG_SIZE>(size),
                                                        incentive);
        layer->addChild(dialog, 110000);
        return dialog;
    }
    // A picture file of the given height in the writable directory.
    std::string pictureOfHeight(int height, const std::string& name = "picture.png") {
        const std::string path = h.writablePath() + name;
        const int width = 20;
        // Four bytes per pixel, all 200: a picture 100 high takes 20 * 100 * 4 = 8000 bytes.
        std::vector<uint8_t> rgba(static_cast<size_t>(width * height * 4), 200);
        EXPECT_TRUE(engine::writePng(path, rgba, width, height));
        return path;
    }
    // Searches the panel's direct children only, so buttons nested inside the share bar are not
    // considered. Null if there is none.
    static engine::ui::Button* closeButton(SnsShareDialog* dialog) {
        for (engine::Node* child : dialog->getPanel()->getChildren()) {
            if (auto* button = dynamic_cast<engine::ui::Button*>(child)) return button;
        }
        return nullptr;
    }
    // The height left under a message of one line of 30 points at 0.9 H.
    static float areaUnderMessage(float panelHeight) {
        // The message is centred on 0.9 H, so half its line reaches below that. With a panel 800
        // high and a line of 36 the area would be 720 - 18 = 702.
        return panelHeight * 0.9f - engine::FixedTextMetrics::lineHeight(30) / 2;
    }
};

TEST_F(SnsShareDialogTest, PanelsBySize) {
    struct Case {
        int size;
        const char* panel;
    };
    // Sizes 3 and 200 have no panel of their own and fall back to the large one.
    for (const Case& c : {Case{0, "panel_L_01.png"}, Case{1, "panel_M_01.png"}, Case{2, "panel_S_01.png"},
                          Case{3, "panel_L_01.png"}, Case{200, "panel_L_01.png"}}) {
        SnsShareDialog* dialog = open("m", "", 0, c.size);
        EXPECT_EQ(dialog->getDialogFilename(), c.panel) << c.size;
        EXPECT_TRUE(shows(dialog->getPanel(), c.panel)) << c.size;
        dialog->close(nullptr);
    }
}

TEST_F(SnsShareDialogTest, LayoutOfPanelMessageCloseButtonAndBar) {
    // 80 letters make a line wider than 0.9 of the panel, so the label has to shrink and the width
    // check below has something to measure.
    SnsShareDialog* dialog = open(std::string(80, 'a'), "", 0, 0, Qel::INCENTIVE_TYPE_AMAZING_RICE);
    engine::Sprite* panel = dialog->getPanel();
    const engine::Size size = frameSize("panel_L_01.png");
    ASSERT_EQ(panel->getContentSize(), size);
    EXPECT_EQ(dialog->getOpacity(), 128);

    auto* message = dynamic_cast<AutostretchLabel*>(panel->getChildByTag(SnsShareDialog::MESSAGE_TAG));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->getPosition(), Vec2(size.width / 2, size.height * 0.9f));
    EXPECT_FLOAT_EQ(message->getSystemFontSize(), 30);
    EXPECT_EQ(message->getHorizontalAlignment(), engine::TextHAlignment::CENTER);
    EXPECT_EQ(message->getTextColor(), engine::Color4B::BLACK);
    // The content size stays unscaled, so the width on screen is content width times scale.
    EXPECT_FLOAT_EQ(message->getContentSize().width * message->getScaleX(), size.width * 0.9f);  // 1200 wide

    engine::ui::Button* close = closeButton(dialog);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->getPosition(), Vec2(size.width * 0.95f, size.height * 0.95f));
    EXPECT_TRUE(shows(close->getRendererNormal(), "button_cancel1.png"));

    SnsButtonBar* bar = dialog->getSnsButtonBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getParent(), panel);
    EXPECT_EQ(bar->getAnchorPoint(), Vec2::ANCHOR_MIDDLE_TOP);
    // With its anchor at the middle of its top edge and y at 0, the bar hangs just below the
    // panel's lower edge.
    EXPECT_EQ(bar->getPosition(), Vec2(size.width / 2, 0));
    const float barHeight = bar->getContentSize().height;
    // The panel is centred in what remains above the bar and a strip of 100 at the bottom. For a
    // bar 100 high that gives 100 + 100 + (960 - 200) / 2 = 580.
    EXPECT_EQ(panel->getPosition(), Vec2(320, 100 + barHeight + (960 - 100 - barHeight) / 2));

    // The bar offers the dialog's reward kind.
    bar->pushSnsButton(0);
    // Pushing the button stores the reward kind in UserDefault, where it can be read after the
    // dialog has gone.
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey(Qel::SocialUtils::UD_SNS_INCENTIVE_TYPE.c_str()),
              Qel::INCENTIVE_TYPE_AMAZING_RICE);
    const auto posts = h.hostCalls("postFacebook");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].args[0].asString(), "share text");
}

// Only the height is fitted, into 90 % of the area under the message.
TEST_F(SnsShareDialogTest, PictureFitsTheAreaUnderTheMessage) {
    const float area = areaUnderMessage(frameSize("panel_L_01.png").height);
    struct Case {
        int height;
        float scale;
    };
    const int tall = static_cast<int>(2 * area);
    // One picture too tall, one small and one just under the limit. With an area of 700 the
    // heights are 1400, 100 and 629: the first shrinks to 630 / 1400 = 0.45, while the others keep
    // scale 1, so a small picture is never enlarged.
    for (const Case& c : {Case{tall, 0.9f * area / static_cast<float>(tall)}, Case{100, 1.0f},
                          Case{static_cast<int>(0.9f * area) - 1, 1.0f}}) {
        // The height is part of the file name, so no round can be given a picture loaded for
        // another one.
        const std::string path = pictureOfHeight(c.height, "h" + std::to_string(c.height) + ".png");
        SnsShareDialog* dialog = open("message", path);
        auto* picture = dynamic_cast<engine::Sprite*>(dialog->getPanel()->getChildByTag(SnsShareDialog::IMAGE_TAG));
        ASSERT_NE(picture, nullptr) << c.height;
        EXPECT_FLOAT_EQ(picture->getContentSize().height, static_cast<float>(c.height));
        EXPECT_NEAR(picture->getScaleX(), c.scale, 1e-5) << c.height;
        // Both axes get the scale found from the height, which keeps the picture's proportions.
        EXPECT_NEAR(picture->getScaleY(), c.scale, 1e-5) << c.height;
        EXPECT_EQ(picture->getPosition(), Vec2(frameSize("panel_L_01.png").width / 2, area / 2));
        dialog->close(nullptr);
    }
    // Ties the computed scale to a plain number. The tolerance is for the cast to int, which can
    // make the tall picture slightly shorter than twice the area.
    EXPECT_NEAR(0.9f * area / static_cast<float>(tall), 0.45f, 1e-3);
}

TEST_F(SnsShareDialogTest, PictureFromASpriteFrame) {
    // Image type 1 takes the string as the name of a sprite frame instead of a file path. The
    // frame comes from a sheet the fixture has loaded.
    SnsShareDialog* dialog = open("message", "p_arrow_tutorial1.png", 1);
    auto* picture = dynamic_cast<engine::Sprite*>(dialog->getPanel()->getChildByTag(SnsShareDialog::IMAGE_TAG));
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(shows(picture, "p_arrow_tutorial1.png"));
    EXPECT_FLOAT_EQ(picture->getScale(), 1);
}

TEST_F(SnsShareDialogTest, EmptyTextOrPathLeavesItsPartOut) {
    const engine::Size size = frameSize("panel_L_01.png");
    SnsShareDialog* noPicture = open("message", "");
    EXPECT_EQ(noPicture->getPanel()->getChildByTag(SnsShareDialog::IMAGE_TAG), nullptr);
    EXPECT_NE(noPicture->getPanel()->getChildByTag(SnsShareDialog::MESSAGE_TAG), nullptr);

    // Without a message the picture has the whole panel height.
    const int height = static_cast<int>(size.height * 2);
    SnsShareDialog* noMessage = open("", pictureOfHeight(height));
    EXPECT_EQ(noMessage->getPanel()->getChildByTag(SnsShareDialog::MESSAGE_TAG), nullptr);
    auto* picture = noMessage->getPanel()->getChildByTag(SnsShareDialog::IMAGE_TAG);
    ASSERT_NE(picture, nullptr);
    EXPECT_NEAR(picture->getScaleY(), 0.45f, 1e-5);
    EXPECT_EQ(picture->getPosition(), Vec2(size.width / 2, size.height / 2));
}

TEST_F(SnsShareDialogTest, CloseButtonRemovesTheDialogSilently) {
    SnsShareDialog* dialog = open("message", "");
    int pressed = 0;
    engine::ui::Button* below = countingButton(Vec2(60, 60), &pressed);
    // The button is under the dialog in z order, though it was added later, so the dialog must
    // swallow this touch.
    h.tap(below);
    EXPECT_EQ(pressed, 0);  // modal
    h.backend().audio().clear();
    h.tap(closeButton(dialog));
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_TRUE(h.sounds().empty());
    // The same tap now gets through, so the touch block went together with the dialog.
    h.tap(below);
    EXPECT_EQ(pressed, 1);
}

// The notice closes every open share dialog, also after another one has closed by itself.
TEST_F(SnsShareDialogTest, NoticeClosesEveryOpenDialog) {
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    SnsShareDialog* first = open("one", "");
    SnsShareDialog* second = open("two", "");
    SnsShareDialog* third = open("three", "");
    // The third dialog was added last at the same z order, so it lies on top and its close button
    // is the one that can be reached.
    h.tap(closeButton(third));
    EXPECT_EQ(third->getParent(), nullptr);
    EXPECT_EQ(dispatcher->getCustomListenerCount(SnsShareDialog::NOTICE_CLOSE_SNS_SHARE_DIALOG), 2u);

    // A single dispatch has to reach both dialogs, although each one drops its listener as it
    // closes, in the middle of that dispatch.
    dispatcher->dispatchCustomEvent(SnsShareDialog::NOTICE_CLOSE_SNS_SHARE_DIALOG);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(second->getParent(), nullptr);
    EXPECT_EQ(dispatcher->getCustomListenerCount(SnsShareDialog::NOTICE_CLOSE_SNS_SHARE_DIALOG), 0u);
    h.frame();
}

TEST_F(SnsShareDialogTest, ListensOnlyWhileShown) {
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    SnsShareDialog* dialog = SnsShareDialog::create("m", "", "s", "", 0, false, 0, 0);
    // Without a parent nothing else would hold the dialog over the whole test. The release at the
    // end balances this.
    dialog->retain();
    EXPECT_EQ(dispatcher->getCustomListenerCount(SnsShareDialog::NOTICE_CLOSE_SNS_SHARE_DIALOG), 0u);
    layer->addChild(dialog);
    EXPECT_EQ(dispatcher->getCustomListenerCount(SnsShareDialog::NOTICE_CLOSE_SNS_SHARE_DIALOG), 1u);
    dialog->removeFromParentAndCleanup(true);
    EXPECT_EQ(dispatcher->getCustomListenerCount(SnsShareDialog::NOTICE_CLOSE_SNS_SHARE_DIALOG), 0u);
    // Sent while the dialog is alive but off the layer: with no listener left, the notice must
    // pass it by.
    dispatcher->dispatchCustomEvent(SnsShareDialog::NOTICE_CLOSE_SNS_SHARE_DIALOG);
    dialog->release();
    h.frame();
}

}  // namespace

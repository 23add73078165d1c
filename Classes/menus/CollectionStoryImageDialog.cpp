/*
 * Lays out one story picture with its title, text, close button and share bar on the base dialog's
 * panel. addUI() works from measured sizes: the text hangs from the title, and the picture's
 * scaled height goes to placePanel() at the end. The share text is chosen by the picture's stage
 * code.
 */
#include "CollectionStoryImageDialog.h"

#include <new>

#include "AutostretchLabel.h"
#include "CollectionDialogParts.h"
#include "StringUtils.h"
#include "engine/Sprite.h"

namespace {

const float PICTURE_SCALE = 0.5f;

}  // namespace

CollectionStoryImageDialog* CollectionStoryImageDialog::create(const StageImage& stageImage) {
    return engine::initOrDelete(new (std::nothrow) CollectionStoryImageDialog(stageImage),
                                [](auto* dialog) { return dialog->initWithColor(engine::Color4B::BLACK); });
}

void CollectionStoryImageDialog::addUI() {
    SimpleDialogLayer::addUI();
    const engine::Size size = panel->getContentSize();
    const float m = 0.05f * size.height;
    const float w = 0.9f * size.width;

    engine::Sprite* picture =
        CollectionDialogParts::addPicture(panel, stage_image.get_file_name(), size.height, PICTURE_SCALE);
    // The content size ignores the scale, so it is applied by hand: a picture 800 high counts as
    // 400. Without a picture the height is 0.
    const float pictureHeight = picture ? picture->getContentSize().height * PICTURE_SCALE : 0;
    const float x = size.width / 2;
    AutostretchLabel* title = CollectionDialogParts::addLabel(panel, stage_image.get_title(), 36, w,
                                                              engine::Vec2::ANCHOR_MIDDLE_TOP,
                                                              engine::Vec2(x, size.height - m), false);
    // The text starts 1.2 title heights below the title's top, leaving a gap of a fifth of the
    // title: with the top at 950 and a height of 50, it starts at 890.
    CollectionDialogParts::addLabel(
        panel, stage_image.getDescription(), 30, w, engine::Vec2::ANCHOR_MIDDLE_TOP,
        engine::Vec2(title->getPositionX(), title->getPositionY() - 1.2f * title->getContentSize().height), true);
    // After the labels, so that it is drawn above them.
    addCloseButton();
    addSnsButtonBar();
    CollectionDialogParts::placePanel(this, panel, pictureHeight);
}

void CollectionStoryImageDialog::addCloseButton() {
    CollectionDialogParts::addCloseButton(panel, 1.0f, [this] { close(); });
}

void CollectionStoryImageDialog::close() { removeFromParentAndCleanup(true); }

void CollectionStoryImageDialog::addSnsButtonBar() {
    CollectionDialogParts::addSnsButtonBar(panel, getSnsShareText(), stage_image.getFileFullPath());
}

// The codes are compared as whole strings, leading zeros included; "002", for instance, gets the
// last text.
std::string CollectionStoryImageDialog::getSnsShareText() const {
    const std::string stage = stage_image.get_stage_code();
    if (stage == "001") return Qel::StringUtils::loadText("sns_share_message_knockout_mote");
    if (stage == "008") return Qel::StringUtils::loadText("sns_share_message_knockout_moeru");
    return Qel::StringUtils::loadText("sns_share_message_knockout_otosu");
}

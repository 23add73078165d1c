/*
 * Stacks a man's title, profile and revealed information lines down a panel, each placed from the
 * measured height of the one above. The number of lines comes from the home model, while the lines
 * themselves come from a list looked up by the man's code. The share bar and the final placement
 * follow once the lines are done.
 */
#include "CollectionMenDialog.h"

#include <new>
#include <vector>

#include "AutostretchLabel.h"
#include "CollectionDialogParts.h"
#include "GameDirector.h"
#include "MainGameModel.h"
#include "MenInfomation.h"
#include "MenInfomationList.h"
#include "StringUtils.h"
#include "engine/Sprite.h"

CollectionMenDialog* CollectionMenDialog::create(const Men& men) {
    return engine::initOrDelete(new (std::nothrow) CollectionMenDialog(men),
                                [](auto* dialog) { return dialog->initWithColor(engine::Color4B::BLACK); });
}

void CollectionMenDialog::addUI() {
    SimpleDialogLayer::addUI();
    addCloseButton();
    const engine::Size size = panel->getContentSize();
    const float m = 0.05f * size.height;
    const float w = 0.9f * size.width;

    engine::Sprite* picture = CollectionDialogParts::addPicture(panel, men.getFileName(), size.height - 5);
    const float pictureHeight = picture ? picture->getContentSize().height : 0;
    const float x = size.width / 2;
    // Fitted to 0.9 of the usual label width, which is 0.81 of the panel's.
    AutostretchLabel* title =
        CollectionDialogParts::addLabel(panel, men.get_job() + " " + men.get_name(), 34, 0.9f * w,
                                        engine::Vec2::ANCHOR_MIDDLE_TOP, engine::Vec2(x, size.height - m), false);
    const float titleHeight = title->getContentSize().height;
    AutostretchLabel* profile = CollectionDialogParts::addLabel(
        panel, men.getDescription(), 28, w, engine::Vec2::ANCHOR_MIDDLE_TOP,
        engine::Vec2(title->getPositionX(), title->getPositionY() - 1.2f * titleHeight), true);
    // Top of the first information line. With the title's top at 380 and its height 40, the
    // profile starts at 332; if that is 100 high, the first line starts at 212.
    float y = profile->getPositionY() - profile->getContentSize().height - 0.5f * titleHeight;

    const int revealed = GameDirector::getInstance().get_main_game_model()->getUnlockedMenInformationPriority();
    const std::vector<MenInfomation> lines = MenInfomationList(men.get_code()).get_men_infomations();
    // A man with fewer lines than are revealed shows none and offers no share.
    if (revealed < 0 || lines.size() < static_cast<size_t>(revealed)) return;
    // The check above keeps the index inside the list. With two revealed out of three, the first
    // two are shown; with none revealed the loop is skipped, but the share bar is still added.
    for (int i = 0; i < revealed; ++i) {
        AutostretchLabel* line =
            CollectionDialogParts::addLabel(panel, lines[static_cast<size_t>(i)].get_infomation(), 28, w,
                                            engine::Vec2::ANCHOR_MIDDLE_TOP, engine::Vec2(profile->getPositionX(), y), false);
        y -= 1.1f * line->getContentSize().height;
    }
    addSnsButtonBar();
    CollectionDialogParts::placePanel(this, panel, pictureHeight);
}

void CollectionMenDialog::addCloseButton() {
    CollectionDialogParts::addCloseButton(panel, 0.98f, [this] { close(); });
}

void CollectionMenDialog::close() { removeFromParentAndCleanup(true); }

void CollectionMenDialog::addSnsButtonBar() {
    CollectionDialogParts::addSnsButtonBar(panel, Qel::StringUtils::loadText("sns_share_message_mens", men.get_job()),
                                           men.getFileFullPath());
}

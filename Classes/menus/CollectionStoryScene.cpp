/*
 * Fills the story list with a panel per stage and opens the picture dialog for stages already won.
 * Each panel reads its pictures from StageImagesDao and gives each a button. A tap stores the
 * stage and picture in the model, and showCollectionDialog() reads them back from there, so the
 * choice must be stored first.
 */
#include "CollectionStoryScene.h"

#include <new>
#include <vector>

#include "AutostretchLabel.h"
#include "CollectionModel.h"
#include "CollectionStoryImageDialog.h"
#include "SceneWrap.h"
#include "StageImage.h"
#include "StageImagesDao.h"
#include "Stages.h"
#include "UiUtils.h"
#include "engine/Sprite.h"

namespace {

const float PICTURE_SCALE = 0.35f;

}  // namespace

CollectionStoryScene::CollectionStoryScene(const std::string& frameName, float ratio)
    : CollectionSceneBase(frameName, ratio) {
    setName("CollectionStoryScene");
    // Set here because the base's init() loads the list for this location, and the x of a panel
    // depends on it as well.
    model()->set_location(CollectionModel::STORIES);
}

engine::Scene* CollectionStoryScene::createScene(const std::string& frameName, float ratio) {
    return wrapInScene(create(frameName, ratio));
}

CollectionStoryScene* CollectionStoryScene::create(const std::string& frameName, float ratio) {
    return engine::initOrDelete(new (std::nothrow) CollectionStoryScene(frameName, ratio));
}

void CollectionStoryScene::createItemList() {
    fillItemList(
        model()->get_all_stages(), CollectionModel::COMMING_SOON_NUMBER_STORIES,
        [this](engine::Sprite* panel, const Stages& stage) { decorationItemPanel(panel, stage); },
        [this](engine::Sprite* panel) { decorationItemPanelToCommingSoon(panel); });
}

// Example for a panel 400 high and a label 60 high: the label runs from 360 down to 300, the line
// lies at 40, and the row is at 40 + 260 / 2 = 170. A taller label therefore pushes the pictures
// down.
float CollectionStoryScene::addStageLabel(engine::Sprite* panel, const std::string& text) {
    const engine::Size size = panel->getContentSize();
    AutostretchLabel* label = Qel::UiUtils::createStandardLabel(text, 32);
    label->setHorizontalAlignment(engine::TextHAlignment::CENTER);
    label->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_TOP);
    label->setPosition(size.width / 2, 0.9f * size.height);
    label->setTextColor(engine::Color4B::BLACK);
    panel->addChild(label);
    // Halfway between the label's lower edge and a line at a tenth of the panel's height.
    const float floor = 0.1f * size.height;
    return floor + (label->getPositionY() - label->getContentSize().height - floor) / 2;
}

void CollectionStoryScene::decorationItemPanel(engine::Sprite* panel, const Stages& stage) {
    const float rowY = addStageLabel(panel, stage.get_name());
    // Asked once per panel as the list is built. A stage with no pictures keeps just its label.
    const std::vector<StageImage> pictures = StageImagesDao().selectByCodeAndNumber(stage.get_code(), 1);
    for (const StageImage& picture : pictures) {
        const engine::Vec2 at(getStageImagePositionX(pictures.size(), picture, panel), rowY);
        auto* button = createPanelButton(picture.get_file_name());
        button->setScale(PICTURE_SCALE);
        button->setPosition(at);
        button->addTouchEventListener(
            [this, stage, picture, panel](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
                if (!isTap(sender, type, panel)) return;
                model()->set_pressed_stage(stage);
                model()->set_pressed_stage_image(picture);
                showCollectionDialog();
            });
        panel->addChild(button);
        // A stage not yet won shows its picture as a black shape. The lock goes on after the
        // button, at the same point, so that it is drawn above it; the button still takes taps,
        // and showCollectionDialog() turns them away.
        if (stage.get_success_1() == 0) {
            button->setColor(engine::Color3B::BLACK);
            addLockSprite(panel, at);
        }
    }
}

void CollectionStoryScene::decorationItemPanelToCommingSoon(engine::Sprite* panel) {
    const float rowY = addStageLabel(panel, "？？？？？？");
    const engine::Vec2 at(panel->getContentSize().width / 2, rowY);
    if (auto* picture = engine::Sprite::createWithSpriteFrameName("suc_001_1.png")) {
        picture->setColor(engine::Color3B::BLACK);
        picture->setScale(PICTURE_SCALE);
        picture->setPosition(at);
        panel->addChild(picture);
    }
    // Added after the picture, so that it covers the blackened shape at the same point.
    addComingSoonButton(panel, at);
}

// On a panel 600 wide a pair lies at 180 and 420; any sequence but 1 goes to the right. A count
// other than 1 or 2 gives 0, the panel's left edge.
float CollectionStoryScene::getStageImagePositionX(size_t count, const StageImage& picture, engine::Sprite* panel) {
    const float width = panel->getContentSize().width;
    if (count == 1) return width / 2;
    if (count == 2) return picture.get_sequence() == 1 ? 0.3f * width : 0.7f * width;
    return 0;
}

void CollectionStoryScene::showCollectionDialog() {
    // The tap has already been recorded by now; a stage with no success of the first kind just
    // opens nothing.
    if (model()->get_pressed_stage().get_success_1() == 0) return;
    const StageImage picture = model()->get_pressed_stage_image();
    openDialog(CollectionStoryImageDialog::create(picture));
}

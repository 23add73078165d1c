/*
 * Puts the home model's current girl on the top edge of the inherited panel and the fixed message
 * in its middle, then shifts the panel by the height of her picture.
 */
#include "GirlCutInDialog.h"

#include <new>

#include "AutostretchLabel.h"
#include "GameDirector.h"
#include "HomeSpriteFrames.h"
#include "MainGameModel.h"
#include "UiUtils.h"
#include "engine/Director.h"
#include "engine/Sprite.h"

namespace {

constexpr float TEXT_SIZE = 30.0f;

}  // namespace

GirlCutInDialog* GirlCutInDialog::create() {
    return engine::initOrDelete(new (std::nothrow) GirlCutInDialog());
}

bool GirlCutInDialog::init() { return initWithColor(engine::Color4B::BLACK); }

void GirlCutInDialog::addUI() {
    SimpleDialogLayer::addUI();
    const engine::Size size = panel->getContentSize();

    const Girl girl = GameDirector::getInstance().get_main_game_model()->getCurrentGirl();
    // The picture is looked up by frame name, so her frames have to be loaded first.
    girl.loadSpriteFrame();
    const float girlHeight = HomeSpriteFrames::standOnTop(panel, girl.getFileName(Girl::STAND));

    AutostretchLabel* label = Qel::UiUtils::createStandardLabel(MESSAGE, TEXT_SIZE);
    label->enableAutostretchToWidth(size.width * 0.9f);
    label->setHorizontalAlignment(engine::TextHAlignment::CENTER);
    label->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    label->setPosition(size.width / 2, size.height / 2);
    label->setTextColor(engine::Color4B::BLACK);
    panel->addChild(label);

    // Panel and girl together centred on the screen's height.
    const float screen = engine::Director::getInstance()->getVisibleSize().height;
    // She is a child of the panel and moves with it. With a screen height of 960 and a girl of 300
    // the panel goes to 330 instead of 480; a missing picture counts as 0 and leaves it at 480.
    panel->setPositionY((screen - girlHeight) / 2);
}

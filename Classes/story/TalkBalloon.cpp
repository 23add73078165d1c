/*
 * Builds the nodes that stand for one script line: a stretched balloon with a text or a picture in
 * it, and an icon hung on a node made earlier. The text and picture builders share createBalloon,
 * which also hands back the frame's own size, the unit for the other measures. Nothing is placed
 * on screen here: the caller anchors, positions and adds the balloon, and only then asks for the
 * icon.
 */
#include "TalkBalloon.h"

#include "AutostretchLabel.h"
#include "UiUtils.h"
#include "engine/Log.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"

namespace {

// The balloon picture cut 30 / 40 / 30 each way, at its own size (null when missing).
engine::ui::Scale9Sprite* createBalloon(const Scenario& line, engine::Size& own) {
    const std::string name = line.getBalloonFileName();
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        engine::log("TalkBalloon: no balloon picture '%s'", name.c_str());
        return nullptr;
    }
    own = frame->getOriginalSize();
    // The insets give the stretchable middle, x, y, width, height: a 200 x 100 frame yields (60,
    // 30, 80, 40), so its outer 30 % keep their shape while the middle grows.
    const engine::Rect insets(0.3f * own.width, 0.3f * own.height, 0.4f * own.width, 0.4f * own.height);
    return engine::ui::Scale9Sprite::createWithSpriteFrame(frame, insets);
}

}  // namespace

engine::ui::Scale9Sprite* TalkBalloon::createText(const Scenario& line) {
    AutostretchLabel* label = Qel::UiUtils::createStandardLabel(line.get_sentence(), TEXT_SIZE);
    engine::Size own;
    engine::ui::Scale9Sprite* balloon = createBalloon(line, own);
    if (!balloon) return nullptr;
    // Without a label the balloon is still made, at half the frame's height.
    const float textHeight = label ? label->getContentSize().height : 0.f;
    balloon->setContentSize(engine::Size(own.width, textHeight + 0.5f * own.height));
    if (label) {
        const engine::Size size = balloon->getContentSize();
        label->enableAutostretchToWidth(0.9f * size.width);
        label->setAnchorPoint(engine::Vec2(0, 0.5f));
        label->setAlignment(engine::TextHAlignment::LEFT);
        label->setTextColor(engine::Color4B::BLACK);
        label->setPosition(0.05f * size.width, 0.55f * size.height);
        balloon->addChild(label);
    }
    return balloon;
}

engine::ui::Scale9Sprite* TalkBalloon::createImage(const Scenario& line) {
    engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName(line.get_image_path());
    engine::Size own;
    engine::ui::Scale9Sprite* balloon = createBalloon(line, own);
    if (!balloon) return nullptr;
    float pictureHeight = 0;
    if (picture) {
        const engine::Size size = picture->getContentSize();
        if (size.width > 0) {
            // The scale only ever shrinks: in a 400 wide balloon a 600 wide picture gets 0.6,
            // while a 300 wide one would get 1.2 and so keeps its size.
            const float scale = 0.9f * own.width / size.width;
            if (scale < 1) picture->setScale(scale);
        }
        pictureHeight = size.height * picture->getScaleY();
    }
    balloon->setContentSize(engine::Size(own.width, pictureHeight + 0.5f * own.height));
    if (picture) {
        const engine::Size size = balloon->getContentSize();
        picture->setAnchorPoint(engine::Vec2(0.5f, 1));
        // The picture hangs by its top edge, 15 % of the frame's height below the balloon's top;
        // of the 50 % added to the height, 35 % is left beneath it.
        picture->setPosition(size.width / 2, size.height - 0.15f * own.height);
        balloon->addChild(picture);
    }
    return balloon;
}

void TalkBalloon::addIcon(engine::Node* node, const Scenario& line, const std::string& iconFileName) {
    if (!node || iconFileName.empty()) return;
    engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(iconFileName);
    if (!icon) return;
    icon->setAnchorPoint(engine::Vec2(0, 0));
    // The x is relative to the node: an icon point at 20 and a node placed at 110 give -90.
    icon->setPosition(line.getIconPosition().x - node->getPositionX(), 0);
    node->addChild(icon);
}

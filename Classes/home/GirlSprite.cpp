#include "GirlSprite.h"

GirlSprite::GirlSprite(const std::string& code) : girl(code) {}
GirlSprite::~GirlSprite() = default;
GirlSprite* GirlSprite::create() { return nullptr; }
bool GirlSprite::initWithSpriteFrame(engine::SpriteFrame* frame) { return engine::Sprite::initWithSpriteFrame(frame); }
void GirlSprite::onEnterTransitionDidFinish() { engine::Sprite::onEnterTransitionDidFinish(); }
void GirlSprite::onExitTransitionDidStart() { engine::Sprite::onExitTransitionDidStart(); }
void GirlSprite::preloadSounds() {}
void GirlSprite::unloadSounds() {}
void GirlSprite::addEventListner() {}
void GirlSprite::removeEventListner() {}
void GirlSprite::moveMiddle(engine::EventCustom*) {}
void GirlSprite::moveLeft(engine::EventCustom*) {}
void GirlSprite::moveRight(engine::EventCustom*) {}
bool GirlSprite::isUnchangedPosition(GirlPosition place) const { return place == position; }
void GirlSprite::moveGirl(float) {}
void GirlSprite::waitingAnimation() {}
void GirlSprite::eatingAction(engine::EventCustom*) {}
void GirlSprite::sweating(engine::EventCustom*) {}
void GirlSprite::clippingWhite() {}
void GirlSprite::removeClippingNode() {}
void GirlSprite::addRiceBalloon() {}
void GirlSprite::removeRiceBalloon() {}
void GirlSprite::capture(bool, const std::string&) {}
void GirlSprite::move(GirlPosition, float) {}
void GirlSprite::finishFlash(engine::Node*, const std::string&) {}

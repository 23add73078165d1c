#include "RiceSprite.h"

RiceSprite::RiceSprite(const RiceType& type) : rice_type(type) {}
RiceSprite::~RiceSprite() = default;
RiceSprite* RiceSprite::create(const RiceType&) { return nullptr; }
bool RiceSprite::initWithSpriteFrame(engine::SpriteFrame* frame) { return engine::Sprite::initWithSpriteFrame(frame); }
void RiceSprite::onEnterTransitionDidFinish() { engine::Sprite::onEnterTransitionDidFinish(); }
void RiceSprite::onExitTransitionDidStart() { engine::Sprite::onExitTransitionDidStart(); }
void RiceSprite::preloadSounds() {}
void RiceSprite::unloadSounds() {}
std::string RiceSprite::getRiceImageName(const RiceType& type) { return type == 1 ? "p_rice2.png" : "p_rice.png"; }
void RiceSprite::addTouchEvent() {}
void RiceSprite::judgeForTouch(engine::Touch*) {}
void RiceSprite::runRiceAnimation() {}

#include "TelevisionSprite.h"

TelevisionSprite::~TelevisionSprite() = default;
TelevisionSprite* TelevisionSprite::create() { return nullptr; }
bool TelevisionSprite::initWithSpriteFrame(engine::SpriteFrame* frame) { return engine::Sprite::initWithSpriteFrame(frame); }
void TelevisionSprite::onEnterTransitionDidFinish() { engine::Sprite::onEnterTransitionDidFinish(); }
void TelevisionSprite::onExitTransitionDidStart() { engine::Sprite::onExitTransitionDidStart(); }
void TelevisionSprite::preloadSounds() {}
void TelevisionSprite::unloadSounds() {}
void TelevisionSprite::addTouchEvent() {}
void TelevisionSprite::addEventListner() {}
void TelevisionSprite::removeEventListner() {}
void TelevisionSprite::judgeForTouch(engine::Touch*) {}
void TelevisionSprite::enableDisplay(engine::EventCustom*) {}
void TelevisionSprite::thanksDisplay(engine::EventCustom*) {}
void TelevisionSprite::addTutorialDialog() {}

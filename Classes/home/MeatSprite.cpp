#include "MeatSprite.h"

MeatSprite::MeatSprite(const DeployedMeat& deployed) : deployed_meat(deployed) {}
MeatSprite::~MeatSprite() = default;
MeatSprite* MeatSprite::create(const DeployedMeat&) { return nullptr; }
bool MeatSprite::initWithSpriteFrame(engine::SpriteFrame* frame) { return engine::Sprite::initWithSpriteFrame(frame); }
void MeatSprite::pause() { engine::Sprite::pause(); }
void MeatSprite::resume() { engine::Sprite::resume(); }
void MeatSprite::setProgressPosition(const engine::Vec2& womenPower, const engine::Vec2& vitality,
                                     const engine::Vec2& intelligence, const engine::Vec2& beauty,
                                     const engine::Vec2& money) {
    women_power_position = womenPower;
    vitality_position = vitality;
    intelligence_position = intelligence;
    beauty_position = beauty;
    money_position = money;
}
void MeatSprite::addSmoke() {}
void MeatSprite::changeSmoke() {}
void MeatSprite::removeSmoke() {}
void MeatSprite::addTouchEvent() {}
void MeatSprite::judgeForTouch(engine::Touch*) {}
void MeatSprite::preyMeatAnimation() {}
void MeatSprite::addParamAnimation() {}
void MeatSprite::gainAnimation(const StatusType&) {}
void MeatSprite::gainParamTextAnimation(const StatusType&) {}
int64_t MeatSprite::getIconCount(const StatusType&) { return 0; }
std::string MeatSprite::getIconFileName(const StatusType&) { return ""; }
engine::Vec2 MeatSprite::getTargetPosition(const StatusType&) { return {}; }
std::string MeatSprite::getParamString(const StatusType&) { return ""; }
bool MeatSprite::isMinusParam(const StatusType&) { return false; }
int64_t MeatSprite::getParamValue(const StatusType&) { return 0; }
engine::Node* MeatSprite::getGrillLayer() const { return nullptr; }

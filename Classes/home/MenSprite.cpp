#include "MenSprite.h"

MenSprite::MenSprite(const std::string& code) : men(code) {}
MenSprite::~MenSprite() = default;
MenSprite* MenSprite::create() { return nullptr; }
bool MenSprite::initWithSpriteFrame(engine::SpriteFrame* frame) { return engine::Sprite::initWithSpriteFrame(frame); }

#include "MenSprite.h"

#include <new>

#include "GameDirector.h"
#include "HomeSpriteFrames.h"
#include "MainGameModel.h"

MenSprite::MenSprite(const std::string& code) : men(code) {}

MenSprite::~MenSprite() = default;

// His frame comes from the men's sheet the boot scene loads; nothing is loaded here.
MenSprite* MenSprite::create() {
    const std::string code = GameDirector::getInstance().get_main_game_model()->getStageMenCode();
    engine::SpriteFrame* frame = HomeSpriteFrames::find(Men(code).getFileName());
    if (!frame) return nullptr;
    return engine::initOrDelete(new (std::nothrow) MenSprite(code), &MenSprite::initWithSpriteFrame, frame);
}

bool MenSprite::initWithSpriteFrame(engine::SpriteFrame* frame) { return engine::Sprite::initWithSpriteFrame(frame); }

#pragma once
// The current stage's man as he walks onto the home screen for a visit. His frame comes from
// the men's sheet the boot scene loads; the home scene moves him in and out.
#include <string>

#include "Men.h"
#include "engine/Sprite.h"

namespace engine {
class SpriteFrame;
}

class MenSprite : public engine::Sprite {
public:
    // The home model's stage man; null (with a log line) when his frame is not in the cache.
    static MenSprite* create();
    ~MenSprite() override;

    bool initWithSpriteFrame(engine::SpriteFrame* frame) override;
    const Men& getMen() const { return men; }

protected:
    explicit MenSprite(const std::string& code);

private:
    Men men;
};

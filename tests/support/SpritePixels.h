#pragma once
// What a sprite shows, pixel by pixel, in world coordinates: for tests that check what of a
// picture can be seen and what it covers on the screen.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture2D.h"

namespace testing_support {

// The node's box (its content size) on the screen.
inline engine::Rect worldBox(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    const engine::Vec2 a = node->convertToWorldSpace(engine::Vec2(0, 0));
    const engine::Vec2 b = node->convertToWorldSpace(engine::Vec2(size.width, size.height));
    return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

// Calls each(world position of the pixel's centre, its RGBA) for every pixel of the picture
// the sprite shows now, its flips applied.
inline void forEachShownPixel(const engine::Sprite* sprite,
                              const std::function<void(const engine::Vec2&, const unsigned char*)>& each) {
    const engine::Rect frame = sprite->getTextureRect();
    const std::vector<unsigned char>& pixels = sprite->getTexture()->getPixels();
    const size_t stride = static_cast<size_t>(sprite->getTexture()->getPixelsWide());
    for (int py = 0; py < static_cast<int>(frame.size.height); ++py) {
        for (int px = 0; px < static_cast<int>(frame.size.width); ++px) {
            const size_t at = (static_cast<size_t>(frame.origin.y + py) * stride + static_cast<size_t>(frame.origin.x + px)) * 4;
            if (at + 3 >= pixels.size()) continue;
            float x = px + 0.5f, y = frame.size.height - py - 0.5f;
            if (sprite->isFlippedX()) x = frame.size.width - x;
            if (sprite->isFlippedY()) y = frame.size.height - y;
            each(sprite->convertToWorldSpace(engine::Vec2(x, y)), &pixels[at]);
        }
    }
}

// The world positions of the pixels the sprite shows now that can be seen (not transparent).
inline std::vector<engine::Vec2> opaquePixels(const engine::Sprite* sprite) {
    std::vector<engine::Vec2> out;
    forEachShownPixel(sprite, [&](const engine::Vec2& p, const unsigned char* rgba) {
        if (rgba[3] != 0) out.push_back(p);
    });
    return out;
}

// Lets the sprite's animation run for `seconds` in steps of `step` (advance moves the clock)
// and calls check() the first time each of its pictures is shown, the one shown at the start
// included. Returns how many different pictures it showed.
inline size_t forEachPictureShown(engine::Sprite* sprite, double seconds, double step,
                                  const std::function<void(double)>& advance, const std::function<void()>& check) {
    std::set<std::pair<float, float>> seen;
    for (double t = 0; t <= seconds; t += step) {
        if (t > 0) advance(step);
        const engine::Rect frame = sprite->getTextureRect();
        if (seen.insert({frame.origin.x, frame.origin.y}).second) check();
    }
    return seen.size();
}

}  // namespace testing_support

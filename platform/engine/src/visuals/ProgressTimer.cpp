/*
 * Draws a sprite's picture partially, as a bar or a clockwise sweep, according to a percentage.
 * The sprite is retained as a source of texture, frame and colour but is not added as a child.
 * draw mixes the tint and picks the shape; both shapes reduce to rectangles in node space that
 * drawArea clips to the picture and maps to texture space.
 */
#include "engine/ProgressTimer.h"

#include <algorithm>
#include <cmath>

#include "FrameParts.h"
#include "engine/Sprite.h"

namespace engine {

namespace {
constexpr int RADIAL_CELLS = 16;
constexpr float PI = 3.14159265358979f;

float clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* timer = new ProgressTimer();
    if (!timer->initWithSprite(sprite)) {
        delete timer;
        return nullptr;
    }
    timer->autorelease();
    return timer;
}

ProgressTimer::~ProgressTimer() {
    if (_sprite) _sprite->release();
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setSprite(sprite);
    return true;
}

// The new sprite is retained before the old one is released. The content size is taken over only
// here, so a later change to the sprite's size is not followed.
void ProgressTimer::setSprite(Sprite* sprite) {
    if (sprite == _sprite) return;
    if (sprite) sprite->retain();
    if (_sprite) _sprite->release();
    _sprite = sprite;
    setContentSize(_sprite ? _sprite->getContentSize() : Size::ZERO);
}

void ProgressTimer::setPercentage(float percentage) { _percentage = std::clamp(percentage, 0.f, 100.f); }

void ProgressTimer::setMidpoint(const Vec2& midpoint) { _midpoint = Vec2(clamp01(midpoint.x), clamp01(midpoint.y)); }

void ProgressTimer::setBarChangeRate(const Vec2& rate) { _barChangeRate = Vec2(clamp01(rate.x), clamp01(rate.y)); }

Rect ProgressTimer::getBarRect() const {
    float alpha = _percentage / 100.f;
    // Half extent on each axis: full where the rate is 0, alpha where it is 1.
    float hx = ((1.f - _barChangeRate.x) + alpha * _barChangeRate.x) / 2;
    float hy = ((1.f - _barChangeRate.y) + alpha * _barChangeRate.y) / 2;
    // Spans that stick out of 0..1 are shifted back in, keeping their length. At 40 percent with
    // rate 1 and midpoint 0, -0.2..0.2 becomes 0..0.4; with midpoint 1, 0.8..1.2 becomes 0.6..1.
    auto span = [](float mid, float half, float& lo, float& hi) {
        lo = mid - half;
        hi = mid + half;
        if (lo < 0) { hi -= lo; lo = 0; }
        if (hi > 1) { lo -= hi - 1; hi = 1; }
        lo = clamp01(lo);
    };
    float x0, x1, y0, y1;
    span(_midpoint.x, hx, x0, x1);
    span(_midpoint.y, hy, y0, y1);
    const Size& s = getContentSize();
    return Rect(x0 * s.width, y0 * s.height, (x1 - x0) * s.width, (y1 - y0) * s.height);
}

// Expects a non-null sprite, which draw has checked. The picture may cover just part of the
// content, so area is first cut to it, and an empty overlap draws nothing.
void ProgressTimer::drawArea(Renderer* renderer, const AffineTransform& toWorld, const Color4B& tint,
                             const Rect& area) {
    const Rect& rect = _sprite->getTextureRect();
    Vec2 quad = _sprite->getOffsetPosition();
    float x0 = std::max(area.getMinX(), quad.x), x1 = std::min(area.getMaxX(), quad.x + rect.size.width);
    float y0 = std::max(area.getMinY(), quad.y), y1 = std::min(area.getMaxY(), quad.y + rect.size.height);
    if (x1 <= x0 || y1 <= y0) return;
    // The picture's rows run from the top.
    Rect part(x0 - quad.x, quad.y + rect.size.height - y1, x1 - x0, y1 - y0);
    drawFramePart(renderer, _sprite->getTexture(), rect, _sprite->isTextureRectRotated(), part,
                  Rect(x0, y0, x1 - x0, y1 - y0), toWorld, tint);
}

// Approximates the sweep with a 16 by 16 grid: a cell is drawn whole when its centre lies inside
// the sweep, so the edge is stepped. A full timer is drawn in one piece.
void ProgressTimer::drawRadial(Renderer* renderer, const AffineTransform& toWorld, const Color4B& tint) {
    const Size& s = getContentSize();
    if (_percentage >= 100.f) {
        drawArea(renderer, toWorld, tint, Rect(Vec2::ZERO, s));
        return;
    }
    float sweep = _percentage / 100.f * 360.f;
    Vec2 centre(_midpoint.x * s.width, _midpoint.y * s.height);
    float cw = s.width / RADIAL_CELLS, ch = s.height / RADIAL_CELLS;
    for (int j = 0; j < RADIAL_CELLS; ++j) {
        for (int i = 0; i < RADIAL_CELLS; ++i) {
            Vec2 c((i + 0.5f) * cw - centre.x, (j + 0.5f) * ch - centre.y);
            // Clockwise from twelve o'clock.
            float angle = std::atan2(c.x, c.y) * 180.f / PI;
            if (angle < 0) angle += 360.f;
            // Mirroring leaves 0 as it is, since 360 would put the starting direction at the very
            // end.
            if (_reverse) angle = angle == 0 ? 0 : 360.f - angle;
            if (angle < sweep) drawArea(renderer, toWorld, tint, Rect(i * cw, j * ch, cw, ch));
        }
    }
}

void ProgressTimer::draw(Renderer* renderer, const AffineTransform& toWorld) {
    if (!renderer || !_sprite || !_sprite->getTexture() || _percentage <= 0) return;
    const Color3B& own = _sprite->getColor();
    // Multiplies the timer's and the sprite's channels with truncation: 200 and 128 give 100.
    Color4B tint(static_cast<uint8_t>(_displayedColor.r * own.r / 255),
                 static_cast<uint8_t>(_displayedColor.g * own.g / 255),
                 static_cast<uint8_t>(_displayedColor.b * own.b / 255),
                 static_cast<uint8_t>(_displayedOpacity * _sprite->getOpacity() / 255));
    if (_type == Type::BAR) {
        drawArea(renderer, toWorld, tint, getBarRect());
    } else {
        drawRadial(renderer, toWorld, tint);
    }
}

}  // namespace engine

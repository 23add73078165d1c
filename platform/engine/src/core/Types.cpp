/*
 * Defines the shared constants for points, sizes, blending and colours, and the 2D affine
 * arithmetic used to place and hit-test nodes. A transform maps x to a*x + c*y + tx and y to b*x +
 * d*y + ty; concat, inverse and the rectangle mapping all depend on that layout.
 */
#include "engine/Types.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

const Vec2 Vec2::ZERO(0, 0);
// Anchors are fractions of a node's size, with x growing to the right and y growing upwards, so
// (0, 1) is the top left.
const Vec2 Vec2::ANCHOR_MIDDLE(0.5f, 0.5f);
const Vec2 Vec2::ANCHOR_BOTTOM_LEFT(0, 0);
const Vec2 Vec2::ANCHOR_TOP_LEFT(0, 1);
const Vec2 Vec2::ANCHOR_TOP_RIGHT(1, 1);
const Vec2 Vec2::ANCHOR_BOTTOM_RIGHT(1, 0);
const Vec2 Vec2::ANCHOR_MIDDLE_LEFT(0, 0.5f);
const Vec2 Vec2::ANCHOR_MIDDLE_RIGHT(1, 0.5f);
const Vec2 Vec2::ANCHOR_MIDDLE_TOP(0.5f, 1);
const Vec2 Vec2::ANCHOR_MIDDLE_BOTTOM(0.5f, 0);

const Size Size::ZERO(0, 0);
const Rect Rect::ZERO(0, 0, 0, 0);

// The source factor comes first, the destination factor second.
const BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{BlendFunc::SRC_ALPHA, BlendFunc::ONE_MINUS_SRC_ALPHA};
const BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{BlendFunc::ONE, BlendFunc::ONE_MINUS_SRC_ALPHA};
const BlendFunc BlendFunc::ADDITIVE{BlendFunc::SRC_ALPHA, BlendFunc::ONE};

const Color3B Color3B::WHITE(255, 255, 255);
const Color3B Color3B::BLACK(0, 0, 0);
const Color3B Color3B::RED(255, 0, 0);
const Color3B Color3B::GREEN(0, 255, 0);
const Color3B Color3B::BLUE(0, 0, 255);
const Color3B Color3B::YELLOW(255, 255, 0);
const Color3B Color3B::ORANGE(255, 127, 0);
const Color3B Color3B::GRAY(166, 166, 166);
const Color3B Color3B::MAGENTA(255, 0, 255);

const Color4B Color4B::WHITE(255, 255, 255, 255);
const Color4B Color4B::BLACK(0, 0, 0, 255);
const Color4B Color4B::RED(255, 0, 0, 255);
const Color4B Color4B::GREEN(0, 255, 0, 255);
const Color4B Color4B::BLUE(0, 0, 255, 255);
const Color4B Color4B::YELLOW(255, 255, 0, 255);
const Color4B Color4B::ORANGE(255, 127, 0, 255);
const Color4B Color4B::GRAY(166, 166, 166, 255);
const Color4B Color4B::MAGENTA(255, 0, 255, 255);

const Color4F Color4F::WHITE(1, 1, 1, 1);
const Color4F Color4F::BLACK(0, 0, 0, 1);
const Color4F Color4F::RED(1, 0, 0, 1);
const Color4F Color4F::GREEN(0, 1, 0, 1);
const Color4F Color4F::BLUE(0, 0, 1, 1);
const Color4F Color4F::YELLOW(1, 1, 0, 1);
const Color4F Color4F::ORANGE(1, 0.5f, 0, 1);
// Matches the byte version: 166 / 255 is about 0.65.
const Color4F Color4F::GRAY(0.65f, 0.65f, 0.65f, 1);
const Color4F Color4F::MAGENTA(1, 0, 1, 1);

// Takes its values from the type's own defaults, so those must remain the identity.
const AffineTransform AffineTransform::IDENTITY{};

float Vec2::length() const { return std::sqrt(x * x + y * y); }

// Returns the upright box around the four mapped corners, since rotation or mirroring can make any
// corner the smallest. Mirroring x on a box from 0 to 2 gives corners at 0 and -2, hence minX -2
// and width 2.
Rect AffineTransform::apply(const Rect& r) const {
    const Vec2 corners[4] = {apply(Vec2(r.getMinX(), r.getMinY())), apply(Vec2(r.getMaxX(), r.getMinY())),
                             apply(Vec2(r.getMinX(), r.getMaxY())), apply(Vec2(r.getMaxX(), r.getMaxY()))};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

// The result applies this transform first, then p. If this moves by 3 in x and p doubles, tx
// becomes 6: x = 1 goes to 4, then 8, which is 2 * 1 + 6. Swapping the two would give 5.
AffineTransform AffineTransform::concat(const AffineTransform& p) const {
    AffineTransform r;
    r.a = p.a * a + p.c * b;
    r.b = p.b * a + p.d * b;
    r.c = p.a * c + p.c * d;
    r.d = p.b * c + p.d * d;
    r.tx = p.a * tx + p.c * ty + p.tx;
    r.ty = p.b * tx + p.d * ty + p.ty;
    return r;
}

AffineTransform AffineTransform::inverse() const {
    const float det = a * d - b * c;
    if (det == 0) {
        // A flattened node (scale 0) has no inverse: map every point to "nowhere", so that no
        // hit test on it succeeds.
        const float nan = std::numeric_limits<float>::quiet_NaN();
        AffineTransform none;
        // Zero factors plus a NaN offset turn any finite point into NaN, and ordered comparisons
        // with NaN are false.
        none.a = none.b = none.c = none.d = 0;
        none.tx = none.ty = nan;
        return none;
    }
    const float inv = 1.0f / det;
    AffineTransform r;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    // The offset undoes the translation after the inverse factors are applied. For scale 2 and tx
    // 6, det is 4, a is 0.5 and tx is -12 / 4 = -3, so 8 goes back to 1.
    r.tx = (c * ty - d * tx) * inv;
    r.ty = (b * tx - a * ty) * inv;
    return r;
}

}  // namespace engine

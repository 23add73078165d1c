/*
 * Draws quads, polygons and text boxes into an RGBA buffer in memory. A texture appears as a flat
 * colour derived from its path and a text as a filled rectangle, so both end up in fillPolygon(),
 * which moves the points to world space for fillWorldPolygon() to scan. beginFrame() must come
 * first, as it sizes the buffer and empties the clip and stencil stacks. Between beginStencil()
 * and endStencil() shapes go into the mask instead of the buffer. World y grows upwards while
 * buffer rows run from the top, hence the many _height - y terms.
 */
#include "engine/SoftwareRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/Services.h"
#include "engine/Texture2D.h"

namespace engine {

namespace {

// Rectangles that do not meet give a zero size, not a negative one: x spans 0..10 and 20..30 yield
// x0 = 20, width 0.
Rect intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.getMinX(), b.getMinX()), y0 = std::max(a.getMinY(), b.getMinY());
    const float x1 = std::min(a.getMaxX(), b.getMaxX()), y1 = std::min(a.getMaxY(), b.getMaxY());
    return Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

// Product of two 0..255 fractions; + 127 rounds to nearest. 3 * 128 gives 511 / 255 = 2, where
// plain division would give 1.
uint8_t mul(uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * b + 127) / 255); }

}  // namespace

// The alpha bytes set here stay 255 for the whole frame, because fillWorldPolygon() writes just
// the three colour bytes.
void SoftwareRenderer::beginFrame(const Size& designSize) {
    _width = std::max(0, static_cast<int>(std::lround(designSize.width)));
    _height = std::max(0, static_cast<int>(std::lround(designSize.height)));
    // Opaque black: one row made, then copied.
    const size_t row = static_cast<size_t>(_width) * 4;
    _pixels.assign(row * static_cast<size_t>(_height), 0);
    for (size_t i = 3; i < row; i += 4) _pixels[i] = 255;
    for (int y = 1; y < _height; ++y) std::copy_n(_pixels.begin(), row, _pixels.begin() + static_cast<long>(row * y));
    _clips.clear();
    _stencils.clear();
    _additive = false;
}

void SoftwareRenderer::beginStencil(float alphaThreshold) {
    AffineTransform worldToGrid;  // one pixel a point, rows from the top
    worldToGrid.d = -1;
    // Turns world y into a row position: with a height of 100, y = 30 becomes 70.
    worldToGrid.ty = static_cast<float>(_height);
    _stencils.begin(worldToGrid, alphaThreshold);
}

void SoftwareRenderer::endStencil() {
    if (!_stencils.making()) return;
    StencilMask::Bounds limit{0, 0, _width, _height};
    if (!_clips.empty()) {
        const Rect& c = _clips.back();
        // The clip in force now limits the mask, with top and bottom swapped: at height 100, world
        // y 20..50 becomes rows 50..80. Rounding goes outwards so that partly covered pixels stay
        // inside.
        limit = StencilMask::Bounds{static_cast<int>(std::floor(c.getMinX())), static_cast<int>(std::floor(_height - c.getMaxY())),
                                    static_cast<int>(std::ceil(c.getMaxX())), static_cast<int>(std::ceil(_height - c.getMinY()))};
    }
    _stencils.end(limit);
}

void SoftwareRenderer::popStencil() { _stencils.pop(); }

Color4B SoftwareRenderer::colorForTexture(const std::string& path) {
    // FNV-1a; each channel kept in 64..255 so a picture never vanishes into the black background.
    uint32_t h = 2166136261u;
    for (unsigned char c : path) {
        h ^= c;
        h *= 16777619u;
    }
    // Scales 0..255 onto 64..255: 0 gives 64, 128 gives 64 + 95 = 159, 255 gives 255.
    auto channel = [&](int shift) { return static_cast<uint8_t>(64 + ((h >> shift) & 0xFF) * 191 / 255); };
    return Color4B(channel(0), channel(8), channel(16), 255);
}

void SoftwareRenderer::drawTexture(const Texture2D* texture, const Rect& texRect, bool rotated,
                                   const Size& quadSize, const AffineTransform& toWorld, const Color4B& tint,
                                   bool flipX, bool flipY) {
    // The mask needs the region, rotation and flips to find the right texels; the flat fill below
    // ignores them.
    if (StencilMask* stencil = _stencils.making()) {
        stencil->addTexture(texture, texRect, rotated, quadSize, toWorld, tint, flipX, flipY);
        return;
    }
    // Without a texture the base is white, which leaves the tint unchanged.
    const Color4B base = texture ? colorForTexture(texture->getPath()) : Color4B::WHITE;
    const Color4B color(mul(base.r, tint.r), mul(base.g, tint.g), mul(base.b, tint.b), tint.a);
    fillPolygon({Vec2(0, 0), Vec2(quadSize.width, 0), Vec2(quadSize.width, quadSize.height),
                 Vec2(0, quadSize.height)},
                color, toWorld);
}

void SoftwareRenderer::fillPolygon(const std::vector<Vec2>& points, const Color4B& color,
                                   const AffineTransform& toWorld) {
    if (StencilMask* stencil = _stencils.making()) {
        stencil->addPolygon(points, color, toWorld);
        return;
    }
    std::vector<Vec2> world;
    world.reserve(points.size());
    for (const auto& p : points) world.push_back(toWorld.apply(p));
    fillWorldPolygon(world, color);
}

void SoftwareRenderer::drawText(const std::string& utf8, const TextStyle& style, const Size& box,
                                const AffineTransform& toWorld, uint8_t opacity) {
    if (_stencils.making()) return;  // texts mark no stencil
    // A box side of 0 means no limit: that side then takes the measured text size, so alignment
    // along it has no effect.
    Size text = Services::get().metrics().measure(utf8, style.fontName, style.fontSize, box.width);
    if (box.width > 0) text.width = std::min(text.width, box.width);
    if (box.height > 0) text.height = std::min(text.height, box.height);
    const float bw = box.width > 0 ? box.width : text.width;
    const float bh = box.height > 0 ? box.height : text.height;
    // Alignment 1 is the middle and 2 the far end. A 60 x 20 text in a 100 x 40 box with
    // hAlignment 1 and vAlignment 0 gets x = 20, y = 20.
    const float x = style.hAlignment == 1 ? (bw - text.width) / 2 : style.hAlignment == 2 ? bw - text.width : 0;
    // Node space grows upwards: top alignment puts the text at the box's upper edge.
    const float y = style.vAlignment == 1 ? (bh - text.height) / 2 : style.vAlignment == 2 ? 0 : bh - text.height;
    Color4B color = style.color;
    color.a = mul(color.a, opacity);
    fillPolygon({Vec2(x, y), Vec2(x + text.width, y), Vec2(x + text.width, y + text.height),
                 Vec2(x, y + text.height)},
                color, toWorld);
}

void SoftwareRenderer::pushClip(const Rect& worldRect) {
    // Stored already cut by the enclosing clip, so the top entry alone decides and popClip()
    // brings the outer one back unchanged.
    _clips.push_back(_clips.empty() ? worldRect : intersect(_clips.back(), worldRect));
}

void SoftwareRenderer::popClip() {
    if (!_clips.empty()) _clips.pop_back();
}

// Takes world coordinates: at height 100, y = 0.5 reads row 99, the lowest. Points off the canvas
// give alpha 0, which no canvas pixel has.
Color4B SoftwareRenderer::getPixelAt(float x, float y) const {
    const int col = static_cast<int>(std::floor(x));
    const int row = _height - 1 - static_cast<int>(std::floor(y));
    if (col < 0 || col >= _width || row < 0 || row >= _height) return Color4B(0, 0, 0, 0);
    const uint8_t* p = &_pixels[(static_cast<size_t>(row) * _width + col) * 4];
    return Color4B(p[0], p[1], p[2], p[3]);
}

// Scan lines through pixel centres, even-odd rule, limited to the canvas and the clip.
void SoftwareRenderer::fillWorldPolygon(const std::vector<Vec2>& world, const Color4B& color) {
    if (world.size() < 3 || color.a == 0 || _width == 0 || _height == 0) return;
    Rect area(0, 0, static_cast<float>(_width), static_cast<float>(_height));
    if (!_clips.empty()) area = intersect(area, _clips.back());
    const StencilMask* stencil = _stencils.active();
    if (stencil) {
        const StencilMask::Bounds& b = stencil->getBounds();
        // Mask rows back to world y: at height 100, rows 50..80 become y 20..50.
        area = intersect(area, Rect(static_cast<float>(b.x0), static_cast<float>(_height - b.y1),
                                    static_cast<float>(b.x1 - b.x0), static_cast<float>(b.y1 - b.y0)));
    }
    float minY = world[0].y, maxY = world[0].y;
    for (const auto& p : world) {
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    minY = std::max(minY, area.getMinY());
    maxY = std::min(maxY, area.getMaxY());
    if (minY >= maxY) return;
    // Rows whose centre (world y = height - row - 0.5) lies in [minY, maxY).
    const int rowFirst = std::max(0, static_cast<int>(std::ceil(_height - maxY - 0.5f)));
    const int rowLast = std::min(_height - 1, static_cast<int>(std::floor(_height - minY - 0.5f)));
    // Normal blending is (colour * a + old * (255 - a) + 127) / 255. Colour 200 with a = 128 over
    // 100 gives 38427 / 255 = 150. The colour part is the same for the whole polygon, so it is
    // worked out once.
    const unsigned a = color.a, na = 255 - a;
    const unsigned mixR = color.r * a + 127, mixG = color.g * a + 127, mixB = color.b * a + 127;
    // Additive blending adds the colour scaled by alpha: 200 at 128 adds 25727 / 255 = 100, capped
    // at 255 below.
    const unsigned addR = mixR / 255, addG = mixG / 255, addB = mixB / 255;
    std::vector<float> xs;
    for (int row = rowFirst; row <= rowLast; ++row) {
        const float yc = static_cast<float>(_height - row) - 0.5f;
        // Drops a row whose centre lies exactly on maxY. At height 10 and maxY = 7.5, row 2 is
        // skipped here and left to a shape that starts at 7.5, so touching shapes do not both
        // paint it.
        if (yc < minY || yc >= maxY) continue;
        xs.clear();
        for (size_t i = 0; i < world.size(); ++i) {
            const Vec2& p = world[i];
            const Vec2& q = world[(i + 1) % world.size()];
            // Half-open test: a vertex on the scan line is not counted for both edges that pass
            // through it, and a horizontal edge never matches, so q.y - p.y is not zero. A closed
            // outline thus gives an even number of crossings.
            if ((p.y <= yc && yc < q.y) || (q.y <= yc && yc < p.y))
                xs.push_back(p.x + (yc - p.y) * (q.x - p.x) / (q.y - p.y));
        }
        std::sort(xs.begin(), xs.end());
        // Sorted crossings pair up as enter and leave; the gaps between pairs are outside.
        for (size_t k = 0; k + 1 < xs.size(); k += 2) {
            const float x0 = std::max(xs[k], area.getMinX()), x1 = std::min(xs[k + 1], area.getMaxX());
            // Columns whose centre (col + 0.5) lies in [x0, x1).
            const int colFirst = std::max(0, static_cast<int>(std::ceil(x0 - 0.5f)));
            // The right end is exclusive: x0 = 2.5 and x1 = 5.5 fill columns 2 to 4, and column 5,
            // centred on 5.5, belongs to the next span.
            const int colLast = std::min(_width - 1, static_cast<int>(std::ceil(x1 - 0.5f)) - 1);
            uint8_t* px = &_pixels[(static_cast<size_t>(row) * _width + std::max(colFirst, 0)) * 4];
            if (_additive) {
                for (int col = colFirst; col <= colLast; ++col, px += 4) {
                    // px advances in the loop header, so a masked pixel still moves it on.
                    if (stencil && !stencil->covers(col, row)) continue;
                    px[0] = static_cast<uint8_t>(std::min(255u, px[0] + addR));
                    px[1] = static_cast<uint8_t>(std::min(255u, px[1] + addG));
                    px[2] = static_cast<uint8_t>(std::min(255u, px[2] + addB));
                }
                continue;
            }
            for (int col = colFirst; col <= colLast; ++col, px += 4) {
                if (stencil && !stencil->covers(col, row)) continue;
                px[0] = static_cast<uint8_t>((mixR + px[0] * na) / 255);
                px[1] = static_cast<uint8_t>((mixG + px[1] * na) / 255);
                px[2] = static_cast<uint8_t>((mixB + px[2] * na) / 255);
            }
        }
    }
}

}  // namespace engine

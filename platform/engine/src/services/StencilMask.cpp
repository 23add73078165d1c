/*
 * Builds a mask of grid cells from the shapes drawn while a stencil is being made. addTexture()
 * and addPolygon() merely store shapes with their transform to the grid. finish() then fixes the
 * bounds, allocates one byte a cell and has rasterise() mark the cells whose centre a shape covers
 * with enough alpha. A cell marked by one shape stays marked, so shapes add up, while an outer
 * mask cuts the result down.
 */
#include "engine/StencilMask.h"

#include <algorithm>
#include <cmath>

#include "engine/Texture2D.h"

namespace engine {

namespace {

// Boxes that do not overlap come out with an end at or before its start, so callers test empty()
// before sizing or looping.
StencilMask::Bounds intersect(const StencilMask::Bounds& a, const StencilMask::Bounds& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// Even-odd rule.
bool insidePolygon(const std::vector<Vec2>& poly, const Vec2& p) {
    bool inside = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Vec2& a = poly[i];
        const Vec2& b = poly[j];
        // The first test passes only edges with ends on different sides of p.y, so b.y - a.y is
        // not zero. Each crossing to the right of p flips the result.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

}  // namespace

StencilMask::StencilMask(const AffineTransform& worldToGrid, float alphaThreshold)
    : _worldToGrid(worldToGrid), _threshold(alphaThreshold) {}

void StencilMask::addTexture(const Texture2D* texture, const Rect& texRect, bool rotated, const Size& quadSize,
                             const AffineTransform& toWorld, const Color4B& tint, bool flipX, bool flipY) {
    // A shape without a texture is taken for a polygon later on, and rasterise() divides by the
    // quad size, so such quads must not get in.
    if (!texture || quadSize.width <= 0 || quadSize.height <= 0) return;
    Shape shape;
    // The picture is not read until finish() runs, so the texture must still exist then.
    shape.texture = texture;
    shape.texRect = texRect;
    shape.rotated = rotated;
    shape.flipX = flipX;
    shape.flipY = flipY;
    shape.quadSize = quadSize;
    shape.nodeToGrid = toWorld.concat(_worldToGrid);
    shape.alpha = tint.a;
    _shapes.push_back(shape);
}

void StencilMask::addPolygon(const std::vector<Vec2>& points, const Color4B& color, const AffineTransform& toWorld) {
    if (points.size() < 3) return;
    Shape shape;
    shape.points = points;
    shape.nodeToGrid = toWorld.concat(_worldToGrid);
    shape.alpha = color.a;
    _shapes.push_back(shape);
}

// Upright box around the transformed corners. For a turned shape it also holds cells outside the
// shape, so rasterise() still tests each centre.
StencilMask::Bounds StencilMask::gridBounds(const Shape& shape) const {
    std::vector<Vec2> corners = shape.points;
    if (shape.texture) {
        const float w = shape.quadSize.width, h = shape.quadSize.height;
        corners = {Vec2(0, 0), Vec2(w, 0), Vec2(w, h), Vec2(0, h)};
    }
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const Vec2& c : corners) {
        const Vec2 g = shape.nodeToGrid.apply(c);
        x0 = std::min(x0, g.x);
        y0 = std::min(y0, g.y);
        x1 = std::max(x1, g.x);
        y1 = std::max(y1, g.y);
    }
    // Far outside any canvas: keep the integers sane.
    auto toInt = [](float v) { return static_cast<int>(std::max(-1.0e6f, std::min(1.0e6f, v))); };
    return {toInt(std::floor(x0)), toInt(std::floor(y0)), toInt(std::ceil(x1)), toInt(std::ceil(y1))};
}

// Call after the last shape is added. With an outer mask the result holds the overlap of both, so
// a nested mask can be tested alone.
void StencilMask::finish(const Bounds& limit, const StencilMask* outer) {
    Bounds all{0, 0, 0, 0};
    bool first = true;
    for (const Shape& shape : _shapes) {
        // With a threshold of 0.5 the cut is 127.5: alpha 127 is skipped, 128 counts.
        if (shape.alpha <= _threshold * 255) continue;  // can mark nothing
        const Bounds b = gridBounds(shape);
        // The first box replaces the initial zeros; joining it with them would stretch the bounds
        // to the grid origin.
        all = first ? b : Bounds{std::min(all.x0, b.x0), std::min(all.y0, b.y0), std::max(all.x1, b.x1),
                                 std::max(all.y1, b.y1)};
        first = false;
    }
    _bounds = intersect(all, limit);
    if (outer) _bounds = intersect(_bounds, outer->getBounds());
    if (_bounds.empty()) {
        _bounds = Bounds{};
        _bits.clear();
        return;
    }
    // Cells are stored row by row relative to _bounds: with x0 = 10, x1 = 30 and y0 = 5, cell (12,
    // 7) has index 2 * 20 + 2 = 42.
    _bits.assign(static_cast<size_t>(_bounds.x1 - _bounds.x0) * static_cast<size_t>(_bounds.y1 - _bounds.y0), 0);
    for (const Shape& shape : _shapes)
        if (shape.alpha > _threshold * 255) rasterise(shape);
    if (outer) {
        const int w = _bounds.x1 - _bounds.x0;
        for (int y = _bounds.y0; y < _bounds.y1; ++y)
            for (int x = _bounds.x0; x < _bounds.x1; ++x)
                if (!outer->covers(x, y)) _bits[static_cast<size_t>(y - _bounds.y0) * w + (x - _bounds.x0)] = 0;
    }
    _shapes.clear();
}

void StencilMask::rasterise(const Shape& shape) {
    const Bounds area = intersect(gridBounds(shape), _bounds);
    if (area.empty()) return;
    // Works backwards from cell to node space, so every cell in the area is tested and scaling
    // leaves no holes.
    const AffineTransform gridToNode = shape.nodeToGrid.inverse();
    const int rowWidth = _bounds.x1 - _bounds.x0;
    if (!shape.texture) {
        for (int y = area.y0; y < area.y1; ++y) {
            uint8_t* row = &_bits[static_cast<size_t>(y - _bounds.y0) * rowWidth];
            for (int x = area.x0; x < area.x1; ++x)
                if (insidePolygon(shape.points, gridToNode.apply(Vec2(x + 0.5f, y + 0.5f)))) row[x - _bounds.x0] = 1;
        }
        return;
    }
    const std::vector<unsigned char>& pixels = shape.texture->getPixels();
    if (pixels.empty()) return;  // unreadable picture: marks nothing
    const int texW = shape.texture->getPixelsWide(), texH = shape.texture->getPixelsHigh();
    // A texel passes when alpha * tint alpha / 255 > threshold * 255.
    const float limit = _threshold * 255 * 255 / shape.alpha;
    const float qw = shape.quadSize.width, qh = shape.quadSize.height;
    const float w = shape.texRect.size.width, h = shape.texRect.size.height;
    // Texels per node unit: a region 100 wide on a quad 50 wide gives su = 2, so p.x = 10 reads u
    // = 20.
    const float su = w / qw, sv = h / qh;
    // Node space steps by (a, b) a pixel to the right.
    const Vec2 step(gridToNode.a, gridToNode.b);
    for (int y = area.y0; y < area.y1; ++y) {
        uint8_t* row = &_bits[static_cast<size_t>(y - _bounds.y0) * rowWidth];
        Vec2 p = gridToNode.apply(Vec2(area.x0 + 0.5f, y + 0.5f));
        // p advances in the loop header, so cells skipped by continue keep it in step with x.
        for (int x = area.x0; x < area.x1; ++x, p += step) {
            if (p.x < 0 || p.x >= qw || p.y < 0 || p.y >= qh) continue;
            // As the renderers map a quad: node (0, 0) is the picture's bottom-left corner.
            float u = p.x * su, v = h - p.y * sv;
            if (shape.flipX) u = w - u;
            if (shape.flipY) v = h - v;
            // A rotated region lies on its side in the picture: u runs down the rows and v runs
            // leftwards. With w = 30, h = 20 and origin (5, 7), u = 10 and v = 4 read texel (21,
            // 17).
            const float tx = shape.rotated ? shape.texRect.origin.x + (h - v) : shape.texRect.origin.x + u;
            const float ty = shape.rotated ? shape.texRect.origin.y + u : shape.texRect.origin.y + v;
            const int ix = std::min(texW - 1, std::max(0, static_cast<int>(tx)));
            // Needed at the edges: p.y = 0 gives v = h, one row past the region.
            const int iy = std::min(texH - 1, std::max(0, static_cast<int>(ty)));
            if (pixels[(static_cast<size_t>(iy) * texW + ix) * 4 + 3] > limit) row[x - _bounds.x0] = 1;
        }
    }
}

}  // namespace engine

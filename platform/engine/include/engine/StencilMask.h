#pragma once
// The pixels a stencil marks, on a renderer's pixel grid, for renderers that clip by a
// stencil's alpha (Renderer::beginStencil). Shapes are gathered while the stencil draws and
// rasterised once by finish(), over their own bounds only, so a small stencil on a large
// canvas costs little.
//
// A pixel counts when its centre, taken back into the shape's node space, falls inside the
// quad and the picture's texel there has an alpha (times the tint's) above the threshold; a
// polygon marks the pixels whose centres it holds when its colour's alpha is above it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Types.h"

namespace engine {

class Texture2D;

class StencilMask {
public:
    struct Bounds {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // pixels [x0, x1) x [y0, y1)
        bool empty() const { return x1 <= x0 || y1 <= y0; }
    };

    // `worldToGrid` takes world points to grid pixels (x right, y down, pixel centres at .5).
    StencilMask(const AffineTransform& worldToGrid, float alphaThreshold);

    void addTexture(const Texture2D* texture, const Rect& texRect, bool rotated, const Size& quadSize,
                    const AffineTransform& toWorld, const Color4B& tint, bool flipX, bool flipY);
    void addPolygon(const std::vector<Vec2>& points, const Color4B& color, const AffineTransform& toWorld);

    // Rasterises within `limit` (the clip) and, when given, within an enclosing mask.
    void finish(const Bounds& limit, const StencilMask* outer);
    const Bounds& getBounds() const { return _bounds; }  // the marked pixels lie inside
    bool covers(int x, int y) const {
        if (x < _bounds.x0 || x >= _bounds.x1 || y < _bounds.y0 || y >= _bounds.y1) return false;
        return _bits[static_cast<size_t>(y - _bounds.y0) * static_cast<size_t>(_bounds.x1 - _bounds.x0) +
                     static_cast<size_t>(x - _bounds.x0)] != 0;
    }

private:
    struct Shape {
        const Texture2D* texture = nullptr;  // null: a polygon
        Rect texRect;
        bool rotated = false, flipX = false, flipY = false;
        Size quadSize;
        std::vector<Vec2> points;    // a polygon's points, node space
        AffineTransform nodeToGrid;
        uint8_t alpha = 255;         // tint or colour alpha
    };
    Bounds gridBounds(const Shape& shape) const;
    void rasterise(const Shape& shape);

    AffineTransform _worldToGrid;
    float _threshold;
    std::vector<Shape> _shapes;
    Bounds _bounds;
    std::vector<uint8_t> _bits;
};

struct NoStencilExtra {};

// The stencils a renderer has open, innermost last, each with what the renderer keeps for it
// (`Extra`). Between begin and end a stencil is being made (making() takes the draws); from
// end to pop it limits drawing (active()). Each lies within the one that encloses it, so under
// a stencil that marks nothing nothing is drawn, whatever the stencils inside it mark.
template <class Extra = NoStencilExtra>
class StencilStack {
public:
    void clear() { _levels.clear(); }
    std::size_t size() const { return _levels.size(); }
    void begin(const AffineTransform& worldToGrid, float alphaThreshold) {
        _levels.push_back(Level{std::make_unique<StencilMask>(worldToGrid, alphaThreshold), true, Extra{}});
    }
    // The stencil the draws now make, or null.
    StencilMask* making() const {
        return !_levels.empty() && _levels.back().making ? _levels.back().mask.get() : nullptr;
    }
    // The innermost finished stencil, or null (also while one is being made).
    const StencilMask* active() const {
        return !_levels.empty() && !_levels.back().making ? _levels.back().mask.get() : nullptr;
    }
    // Finishes the stencil being made within `limit` (the clip) and the enclosing stencil;
    // null when none is being made.
    const StencilMask* end(const StencilMask::Bounds& limit) {
        StencilMask* mask = making();
        if (!mask) return nullptr;
        const StencilMask* outer = _levels.size() > 1 ? _levels[_levels.size() - 2].mask.get() : nullptr;
        mask->finish(limit, outer);
        _levels.back().making = false;
        return mask;
    }
    Extra& top() { return _levels.back().extra; }  // the innermost one's; not on an empty stack
    void pop() {
        if (!_levels.empty()) _levels.pop_back();
    }

private:
    struct Level {
        std::unique_ptr<StencilMask> mask;
        bool making;
        Extra extra;
    };
    std::vector<Level> _levels;
};

}  // namespace engine

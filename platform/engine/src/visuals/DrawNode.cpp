/*
 * Collects filled polygons and hands them to the renderer in the order they were added, so later
 * shapes cover earlier ones. Rectangles and borders are stored as four-point polygons too, and the
 * node's colour and opacity are applied at draw time.
 */
#include "engine/DrawNode.h"

#include <cmath>

#include "engine/Renderer.h"

namespace engine {

DrawNode* DrawNode::create() { return createHelper<DrawNode>(); }

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    _shapes.push_back({{origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)}, color});
}

void DrawNode::drawSolidPoly(const Vec2* points, unsigned int count, const Color4F& color) {
    if (!points || count < 3) return;
    _shapes.push_back({std::vector<Vec2>(points, points + count), color});
}

void DrawNode::drawPolygon(const Vec2* points, int count, const Color4F& fillColor, float borderWidth,
                           const Color4F& borderColor) {
    // The signed count is checked before the cast below, where a negative number would become a
    // huge one.
    if (!points || count < 3) return;
    drawSolidPoly(points, static_cast<unsigned int>(count), fillColor);
    if (borderWidth <= 0) return;
    float half = borderWidth / 2;
    for (int i = 0; i < count; ++i) {
        Vec2 a = points[i], b = points[(i + 1) % count];
        Vec2 d = b - a;
        float len = d.length();
        if (len <= 0) continue;
        // The normal is half the border wide, so the strip straddles the edge. From (0,0) to
        // (10,0) with width 2 it is (0,1), giving corners (0,-1), (10,-1), (10,1) and (0,1).
        Vec2 n(-d.y / len * half, d.x / len * half);
        _shapes.push_back({{a - n, b - n, b + n, a + n}, borderColor});
    }
}

void DrawNode::draw(Renderer* renderer, const AffineTransform& toWorld) {
    if (!renderer) return;
    for (const Shape& s : _shapes) {
        // Scales a colour part by the node's tint, clamps it to 0..1 and rounds it to a byte: 0.5
        // with a full tint gives 127.5, so 128.
        auto channel = [](float c, float k) {
            return static_cast<uint8_t>(std::lround(std::fmin(std::fmax(c * k, 0.f), 1.f) * 255));
        };
        Color4B c(channel(s.color.r, _displayedColor.r / 255.f), channel(s.color.g, _displayedColor.g / 255.f),
                  channel(s.color.b, _displayedColor.b / 255.f), channel(s.color.a, _displayedOpacity / 255.f));
        renderer->fillPolygon(s.points, c, toWorld);
    }
}

}  // namespace engine

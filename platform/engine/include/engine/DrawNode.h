#pragma once
// Filled shapes in node space: rectangles and polygons (convex), white unless told otherwise.
// Colours are multiplied by the node's displayed colour and opacity when drawn.
#include <vector>

#include "engine/Node.h"

namespace engine {

class DrawNode : public Node {
public:
    struct Shape {
        std::vector<Vec2> points;
        Color4F color;
    };

    static DrawNode* create();

    // The rectangle with opposite corners origin and destination.
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color = Color4F::WHITE);
    void drawSolidPoly(const Vec2* points, unsigned int count, const Color4F& color = Color4F::WHITE);
    // Filled, and outlined with a band of borderWidth centred on each edge when it is above 0.
    void drawPolygon(const Vec2* points, int count, const Color4F& fillColor = Color4F::WHITE,
                     float borderWidth = 0, const Color4F& borderColor = Color4F::WHITE);
    void clear() { _shapes.clear(); }
    const std::vector<Shape>& getShapes() const { return _shapes; }

    void draw(Renderer* renderer, const AffineTransform& toWorld) override;

protected:
    DrawNode() = default;
    template <class T, class... Args>
    friend T* createHelper(Args&&... args);
    std::vector<Shape> _shapes;
};

}  // namespace engine

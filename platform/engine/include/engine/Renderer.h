#pragma once
// What a node tree draws through. The director visits the running scene with the attached
// renderer each frame; a backend (window, software canvas) implements the commands.
#include <string>
#include <vector>

#include "engine/Types.h"

namespace engine {

class Node;
class Texture2D;

struct TextStyle {
    std::string fontName;  // file or system font name; backends fall back to their own font
    float fontSize = 24;
    Size dimensions;       // 0 x 0: unbounded
    int hAlignment = 0;    // TextHAlignment
    int vAlignment = 0;    // TextVAlignment
    Color4B color = Color4B::WHITE;
    Color4B outlineColor = Color4B::BLACK;
    int outlineSize = 0;
};

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void beginFrame(const Size& designSize) = 0;
    virtual void endFrame() = 0;
    // A textured quad of `quadSize` (node space, origin bottom-left) from `texRect` of the
    // texture (pixels, origin top-left; `rotated` means stored turned 90 degrees clockwise).
    virtual void drawTexture(const Texture2D* texture, const Rect& texRect, bool rotated,
                             const Size& quadSize, const AffineTransform& toWorld,
                             const Color4B& tint, bool flipX, bool flipY) = 0;
    // A filled convex polygon in node space.
    virtual void fillPolygon(const std::vector<Vec2>& points, const Color4B& color,
                             const AffineTransform& toWorld) = 0;
    // Text laid out in a box of `box` (node space, origin bottom-left).
    virtual void drawText(const std::string& utf8, const TextStyle& style, const Size& box,
                          const AffineTransform& toWorld, uint8_t opacity) = 0;
    // Clipping: everything drawn until popClip is limited to the world-space rectangle.
    virtual void pushClip(const Rect& worldRect) = 0;
    virtual void popClip() = 0;

    // How the textures and polygons that follow mix with what is below: a particle system sets
    // its file's factors around its particles and puts the usual alpha blending back. Renderers
    // tell additive (destination factor one) from the rest; the default ignores it.
    virtual void setBlendFunc(const BlendFunc&) {}

    // Clipping by a stencil's pixels, for renderers that say they can (the others get the
    // stencil's bounding box through pushClip). Between beginStencil and endStencil the draws
    // make the stencil and paint nothing: a texture marks its pixels whose alpha (times the
    // tint's) is above the threshold (0 to 1), a polygon its area when its colour's alpha is;
    // texts mark nothing. From endStencil to the matching popStencil drawing is limited to the
    // marked pixels, the clip and any enclosing stencil.
    virtual bool supportsStencil() const { return false; }
    virtual void beginStencil(float /*alphaThreshold*/) {}
    virtual void endStencil() {}
    virtual void popStencil() {}

    // The node whose draw() is running (set by Node::visit), for renderers that record.
    const Node* getDrawingNode() const { return _drawingNode; }
    void setDrawingNode(const Node* node) { _drawingNode = node; }

private:
    const Node* _drawingNode = nullptr;
};

}  // namespace engine

#pragma once
// A Renderer that paints into an RGBA canvas in memory, one pixel per design point, for
// screen captures without a window and for tests. It draws placeholders, not pictures:
// - each texture quad is a filled quad of a colour derived from the texture's path (the same
//   path always gives the same colour), multiplied by the tint, the tint's alpha as opacity;
// - each polygon is filled with its colour;
// - each text is a filled rectangle of the text colour, of the size the installed text
//   metrics give, placed in its box by the alignment (left/centre/right = 0/1/2,
//   top/centre/bottom = 0/1/2) and cut to the box.
// Colours blend over what is below by their alpha, or add to it under an additive blend
// function. Clip rectangles nest (intersection). Stencils are supported: a stencil texture
// is tested by the alpha of its real pixels (read from its file), though what is painted stays
// a placeholder. beginFrame clears the canvas to opaque black.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Renderer.h"
#include "engine/StencilMask.h"

namespace engine {

class SoftwareRenderer : public Renderer {
public:
    void beginFrame(const Size& designSize) override;
    void endFrame() override {}
    void drawTexture(const Texture2D* texture, const Rect& texRect, bool rotated, const Size& quadSize,
                     const AffineTransform& toWorld, const Color4B& tint, bool flipX, bool flipY) override;
    void fillPolygon(const std::vector<Vec2>& points, const Color4B& color, const AffineTransform& toWorld) override;
    void drawText(const std::string& utf8, const TextStyle& style, const Size& box,
                  const AffineTransform& toWorld, uint8_t opacity) override;
    void pushClip(const Rect& worldRect) override;
    void popClip() override;
    void setBlendFunc(const BlendFunc& blend) override { _additive = blend.isAdditive(); }
    bool supportsStencil() const override { return true; }
    void beginStencil(float alphaThreshold) override;
    void endStencil() override;
    void popStencil() override;

    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    const std::vector<uint8_t>& getPixels() const { return _pixels; }  // RGBA, top row first
    // The pixel under a design-space point (origin bottom-left); transparent black outside.
    Color4B getPixelAt(float x, float y) const;

    static Color4B colorForTexture(const std::string& path);

private:
    void fillWorldPolygon(const std::vector<Vec2>& world, const Color4B& color);
    int _width = 0, _height = 0;
    std::vector<uint8_t> _pixels;
    std::vector<Rect> _clips;
    bool _additive = false;
    StencilStack<> _stencils;
};

}  // namespace engine

#pragma once
// A renderer that keeps what the last frame drew, so a test can check a screen without a
// window: every picture, polygon and text with the node that drew it, its colour, where it
// landed, its blending, the clip in force and the stencils around it. Harness::Options
// recordDrawing attaches one to the director (every frame then draws into it).
#include <string>
#include <vector>

#include "engine/Renderer.h"

namespace testing_support {

class RecordingRenderer : public engine::Renderer {
public:
    enum class Kind { PICTURE, POLYGON, TEXT };
    // A stencil that limits a draw: its threshold and the pictures that made it.
    struct Stencil {
        float alphaThreshold = 1;
        std::vector<std::string> pictures;  // texture paths
    };
    struct Draw {
        Kind kind = Kind::PICTURE;
        const engine::Node* node = nullptr;  // the node whose draw() made it
        std::string picture;                 // texture path (pictures only)
        engine::Rect textureRect;            // pictures only
        std::string text;                    // texts only
        engine::Color4B color;               // tint, fill colour, or text colour with the opacity
        std::vector<engine::Vec2> corners;   // world space (a picture's or text's box, a polygon's points)
        bool additive = false;
        bool clipped = false;
        engine::Rect clip;                   // world space, when clipped (nested clips intersected)
        std::vector<Stencil> stencils;       // outermost first
        // The world rectangle the corners span.
        engine::Rect bounds() const;
    };

    const std::vector<Draw>& draws() const { return _draws; }
    // What one node drew, in drawing order.
    std::vector<Draw> drawsOf(const engine::Node* node) const;
    // The first thing the node drew, or null.
    const Draw* firstDrawOf(const engine::Node* node) const;
    int frames() const { return _frames; }

    void beginFrame(const engine::Size& designSize) override;
    void endFrame() override {}
    void drawTexture(const engine::Texture2D* texture, const engine::Rect& texRect, bool rotated,
                     const engine::Size& quadSize, const engine::AffineTransform& toWorld, const engine::Color4B& tint,
                     bool flipX, bool flipY) override;
    void fillPolygon(const std::vector<engine::Vec2>& points, const engine::Color4B& color,
                     const engine::AffineTransform& toWorld) override;
    void drawText(const std::string& utf8, const engine::TextStyle& style, const engine::Size& box,
                  const engine::AffineTransform& toWorld, uint8_t opacity) override;
    void pushClip(const engine::Rect& worldRect) override;
    void popClip() override;
    void setBlendFunc(const engine::BlendFunc& blend) override { _additive = blend.isAdditive(); }
    bool supportsStencil() const override { return true; }
    void beginStencil(float alphaThreshold) override;
    void endStencil() override;
    void popStencil() override;

private:
    void record(Draw draw);
    std::vector<Draw> _draws;
    std::vector<engine::Rect> _clips;
    std::vector<Stencil> _stencils;
    bool _makingStencil = false;
    bool _additive = false;
    int _frames = 0;
};

}  // namespace testing_support

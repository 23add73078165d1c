#pragma once
// The engine's drawing commands on an SDL renderer.
//
// World space is the design resolution (origin bottom-left); beginFrame maps it into the
// output (the window or a capture target) with the view's show-all letterbox: the design
// area is scaled and centred, the bars stay black and nothing is drawn into them.
// Textured quads and polygons are SDL geometry, so any node transform (rotation, per-axis
// scale, flips) is drawn exactly; the tint and opacity are the vertex colour.
// Textures are read from the Texture2D's file with SDL_image and kept while the Texture2D
// lives; rendered texts are kept while they are drawn, and dropped after some idle frames.
// An additive blend function draws with SDL's additive mode.
//
// A notice (setNotice) is drawn over every presented frame, above the scene: a dark box with
// white text at the top edge of the design area, in the middle, where screens have no button.
// Pictures read back (drawSceneToPixels) leave it out, as a phone's own notices are not in the
// game's screen captures.
//
// Stencils: the mask is worked out on the CPU from the stencil picture's own pixels
// (StencilMask); what is drawn under it goes into an output-sized layer texture, only over
// the mask's bounds, which is read back, cut by the mask and laid over the output. A read-back
// per clipping node and frame is cheap on the software renderer and acceptable on others; a
// renderer without target textures clips to the mask's bounds instead.
#include <SDL.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Renderer.h"
#include "engine/StencilMask.h"

namespace engine {
namespace sdl {

class SdlText;

class SdlRenderer : public Renderer {
public:
    SdlRenderer(SDL_Renderer* renderer, SdlText& text);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void beginFrame(const Size& designSize) override;
    // Presents the frame unless presenting is switched off (drawing into a capture target).
    void endFrame() override;
    void drawTexture(const Texture2D* texture, const Rect& texRect, bool rotated, const Size& quadSize,
                     const AffineTransform& toWorld, const Color4B& tint, bool flipX, bool flipY) override;
    void fillPolygon(const std::vector<Vec2>& points, const Color4B& color, const AffineTransform& toWorld) override;
    void drawText(const std::string& utf8, const TextStyle& style, const Size& box, const AffineTransform& toWorld,
                  uint8_t opacity) override;
    void pushClip(const Rect& worldRect) override;
    void popClip() override;
    void setBlendFunc(const BlendFunc& blend) override { _additive = blend.isAdditive(); }
    bool supportsStencil() const override { return true; }
    void beginStencil(float alphaThreshold) override;
    void endStencil() override;
    void popStencil() override;

    void setPresenting(bool presenting) { _presenting = presenting; }
    // The notice drawn over the presented frames; "" for none.
    void setNotice(const std::string& utf8) { _notice = utf8; }
    // Draws the running scene into the current target without presenting it and reads it
    // back: RGBA, top row first, `width` x `height` (the target's size). False when it cannot
    // be read.
    bool drawSceneToPixels(std::vector<uint8_t>& rgba, int width, int height);
    // Frees every cached texture and text (before the SDL renderer goes).
    void clearCaches();
    size_t cachedTextureCount() const { return _textures.size(); }
    size_t cachedTextCount() const { return _texts.size(); }

    // Design point (origin bottom-left) to output pixel (origin top-left) for the current frame.
    SDL_FPoint toOutput(const Vec2& world) const;

private:
    struct CachedTexture {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
    };
    struct CachedText {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0, outlinePx = 0;
        float scale = 1;
        unsigned long lastFrame = 0;
    };
    CachedTexture* textureFor(const Texture2D* texture);
    CachedText* textFor(const std::string& utf8, const TextStyle& style);
    // What a finished stencil that marks something draws through.
    struct StencilLayer {
        bool layered = false;           // drawing into a layer texture
        SDL_Texture* previousTarget = nullptr;
        SDL_Rect area{0, 0, 0, 0};      // the mask's bounds within the clip, output pixels
    };
    // What a draw should do now: paint, add to the stencil being made, or nothing (under a
    // stencil that marks nothing).
    enum class Route { PAINT, STENCIL, DROP };
    Route route() const;
    SDL_Texture* outputTexture(std::vector<SDL_Texture*>& pool, size_t depth, int access);
    void layOver(const StencilMask& mask, const StencilLayer& level, size_t depth);
    void applyClip();
    void drawQuad(SDL_Texture* texture, const Vec2 corners[4], const SDL_FPoint uv[4], const SDL_Color& color);
    void drawNotice();

    SDL_Renderer* _renderer;
    SdlText& _text;
    bool _presenting = true;
    std::string _notice;
    Size _designSize;
    unsigned long _frame = 0;
    // design -> output mapping
    float _originX = 0, _originY = 0, _scaleX = 1, _scaleY = 1, _outputHeight = 0;
    SDL_Rect _viewport{0, 0, 0, 0};
    std::vector<SDL_Rect> _clips;
    bool _additive = false;
    StencilStack<StencilLayer> _stencils;
    std::vector<SDL_Texture*> _layers, _uploads;  // per stencil depth, output-sized, kept
    int _outputWidth = 0;
    std::vector<uint8_t> _readback;
    std::unordered_map<const Texture2D*, CachedTexture> _textures;
    std::unordered_map<std::string, CachedText> _texts;
};

}  // namespace sdl
}  // namespace engine

/*
 * Draws the engine's scene through an SDL renderer, converting world coordinates with y upwards
 * into output pixels with y downwards. beginFrame() works out that mapping and resets clips and
 * stencils, the draw calls follow, and endFrame() adds the notice, presents and thins out the
 * caches. Every draw first asks route() whether it paints, marks a stencil being made, or is
 * dropped. Pictures and rendered texts are kept as SDL textures between frames. Content under a
 * stencil goes into a layer of its own, which popStencil() masks and lays over the previous
 * target.
 */
#include "SdlRenderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "SdlText.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Texture2D.h"

namespace engine {
namespace sdl {

namespace {

// A rendered text not drawn for this many frames is dropped.
constexpr unsigned long TEXT_IDLE_FRAMES = 120;

// The notice, in design points: text size, the box's margin around the text, the box's widest
// and its gap below the top edge. The top edge holds no button in the middle (the home
// screen's gauges, the title of a screen or a story), while dialogs keep their buttons lower
// down; title bars have theirs in the corners, about 125 points in from each side of the
// 640-point design width, so the box stays narrower than what lies between them. Every notice
// line the host shows fits one line of the box.
constexpr float NOTICE_FONT_SIZE = 20;
constexpr float NOTICE_PADDING = 10;
// On the 640-point width this leaves (640 - 380) / 2 = 130 points on each side, just clear of the
// 125 the corner buttons take.
constexpr float NOTICE_MAX_WIDTH = 380;
constexpr float NOTICE_TOP_GAP = 6;
// An alpha of 230 lets about a tenth of the scene show through the box.
const Color4B NOTICE_BOX(0, 0, 0, 230);

SDL_Color vertexColor(const Color4B& c) { return SDL_Color{c.r, c.g, c.b, c.a}; }

// Rectangles that do not meet give an empty one at the corner of a, and clips nested inside it
// then stay empty too.
SDL_Rect intersect(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect out{0, 0, 0, 0};
    if (!SDL_IntersectRect(&a, &b, &out)) out = SDL_Rect{a.x, a.y, 0, 0};
    return out;
}

}  // namespace

// The SDL renderer and the text object are borrowed; both must outlive this object, whose
// destructor still destroys textures.
SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SdlText& text) : _renderer(renderer), _text(text) {}

SdlRenderer::~SdlRenderer() { clearCaches(); }

void SdlRenderer::clearCaches() {
    for (auto* pool : {&_layers, &_uploads}) {
        for (SDL_Texture* t : *pool)
            if (t) SDL_DestroyTexture(t);
        pool->clear();
    }
    for (auto& entry : _textures) {
        if (entry.second.texture) SDL_DestroyTexture(entry.second.texture);
        // Gives back the reference textureFor() took when it stored the entry, including entries
        // whose picture failed to load.
        const_cast<Texture2D*>(entry.first)->release();
    }
    _textures.clear();
    for (auto& entry : _texts)
        if (entry.second.texture) SDL_DestroyTexture(entry.second.texture);
    _texts.clear();
}

void SdlRenderer::beginFrame(const Size& designSize) {
    // Serves as the clock for the idle texts that endFrame() drops.
    ++_frame;
    _designSize = designSize;
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(_renderer, &outW, &outH);
    _outputHeight = static_cast<float>(outH);
    if (outW != _outputWidth) {  // the layers follow the output's size
        for (auto* pool : {&_layers, &_uploads}) {
            for (SDL_Texture* t : *pool)
                if (t) SDL_DestroyTexture(t);
            pool->clear();
        }
        _outputWidth = outW;
    }
    _stencils.clear();
    _additive = false;
    // The view's letterbox, in frame pixels, taken to the output (which may be larger).
    GLView* view = Director::getInstance()->getOpenGLView();
    // Without a view the design size is stretched over the whole output: 1280 pixels for 640
    // points gives a scale of 2.
    Rect port(0, 0, static_cast<float>(outW), static_cast<float>(outH));
    float sx = designSize.width > 0 ? outW / designSize.width : 1;
    float sy = designSize.height > 0 ? outH / designSize.height : 1;
    if (view && view->getFrameSize().width > 0 && view->getFrameSize().height > 0) {
        const float kx = outW / view->getFrameSize().width, ky = outH / view->getFrameSize().height;
        const Rect vp = view->getViewPortRect();
        // Frame pixels become output pixels here. A 640-wide frame on a 1280-wide output has kx =
        // 2, so a letterbox starting at 10 starts at 20, and the view's scale doubles as well.
        port = Rect(vp.origin.x * kx, vp.origin.y * ky, vp.size.width * kx, vp.size.height * ky);
        sx = view->getScaleX() * kx;
        sy = view->getScaleY() * ky;
    }
    _originX = port.origin.x;
    _originY = port.origin.y;
    _scaleX = sx;
    _scaleY = sy;
    // The port counts from the bottom and SDL from the top. With an output 1000 high, a port at
    // 150 and 800 high begins 1000 - 150 - 800 = 50 pixels down.
    _viewport = SDL_Rect{static_cast<int>(std::lround(port.origin.x)),
                         static_cast<int>(std::lround(outH - port.origin.y - port.size.height)),
                         static_cast<int>(std::lround(port.size.width)), static_cast<int>(std::lround(port.size.height))};
    _clips.clear();
    // The clear takes in the whole output, so the letterbox bars turn black too; only then does
    // applyClip() limit drawing to the viewport.
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
    SDL_RenderClear(_renderer);
    applyClip();
}

// Switching off _presenting makes endFrame() leave out the notice and the present. The pixels come
// from whatever target the caller has set, so width and height must be that target's size.
bool SdlRenderer::drawSceneToPixels(std::vector<uint8_t>& rgba, int width, int height) {
    const bool presenting = _presenting;
    _presenting = false;
    Director::getInstance()->drawScene(this);
    _presenting = presenting;
    rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    // RGBA32 means the bytes lie in the order r, g, b, a on every machine; a row is width * 4
    // bytes without padding.
    return SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4) == 0;
}

void SdlRenderer::endFrame() {
    if (_presenting && !_notice.empty()) drawNotice();
    SDL_RenderSetClipRect(_renderer, nullptr);
    if (_presenting) SDL_RenderPresent(_renderer);
    // Textures whose Texture2D only this cache still holds have left every sprite and cache.
    for (auto it = _textures.begin(); it != _textures.end();) {
        // A count of 1 is the reference taken in textureFor(). Releasing it may delete the
        // Texture2D, so the SDL texture goes first and the key is not looked into afterwards.
        if (it->first->getReferenceCount() == 1) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            const_cast<Texture2D*>(it->first)->release();
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = _texts.begin(); it != _texts.end();) {
        // A text last drawn in frame 10 goes at the end of frame 131, when the difference is first
        // above 120.
        if (_frame - it->second.lastFrame > TEXT_IDLE_FRAMES) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = _texts.erase(it);
        } else {
            ++it;
        }
    }
}

// With origin 0, scale 2 and an output 1136 high, the point (10, 20) lands at (20, 1096).
SDL_FPoint SdlRenderer::toOutput(const Vec2& world) const {
    return SDL_FPoint{_originX + world.x * _scaleX, _outputHeight - (_originY + world.y * _scaleY)};
}

// Loads a picture on its first use and gives null when it has no usable texture, which callers
// take as nothing to draw.
SdlRenderer::CachedTexture* SdlRenderer::textureFor(const Texture2D* texture) {
    auto it = _textures.find(texture);
    if (it != _textures.end()) return it->second.texture ? &it->second : nullptr;
    CachedTexture entry;
    SDL_Surface* surface = IMG_Load(texture->getPath().c_str());
    if (!surface) {
        log("SdlRenderer: cannot load %s: %s", texture->getPath().c_str(), IMG_GetError());
    } else if (surface->w != texture->getPixelsWide() || surface->h != texture->getPixelsHigh()) {
        // Drawing divides pixel rectangles by the picture's size, so a file of another size would
        // show the wrong parts; it is treated like a failed load.
        log("SdlRenderer: %s changed size since it was loaded", texture->getPath().c_str());
    } else {
        entry.texture = SDL_CreateTextureFromSurface(_renderer, surface);
        entry.width = surface->w;
        entry.height = surface->h;
        if (entry.texture) SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
    }
    if (surface) SDL_FreeSurface(surface);
    // Kept (also when it failed, so the file is not read every frame) while the Texture2D lives.
    const_cast<Texture2D*>(texture)->retain();
    auto& stored = _textures[texture] = entry;
    return stored.texture ? &stored : nullptr;
}

// Corners are in world coordinates and go round the quad in order; uv runs from 0 to 1. The colour
// is multiplied into the texture, which is how tint and opacity get in.
void SdlRenderer::drawQuad(SDL_Texture* texture, const Vec2 corners[4], const SDL_FPoint uv[4],
                           const SDL_Color& color) {
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        v[i].position = toOutput(corners[i]);
        v[i].color = color;
        v[i].tex_coord = uv ? uv[i] : SDL_FPoint{0, 0};
    }
    // Two triangles that share the diagonal from corner 0 to corner 2.
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(_renderer, texture, v, 4, indices, 6);
}

void SdlRenderer::drawNotice() {
    // Above the scene: no clip but the design area, plain blending.
    _clips.clear();
    applyClip();
    _additive = false;
    TextStyle style;
    style.fontSize = NOTICE_FONT_SIZE;
    // The text wraps at 380 - 2 * 10 = 360 points, or less when the design itself is narrower than
    // the box.
    style.dimensions = Size(std::min(NOTICE_MAX_WIDTH, _designSize.width) - 2 * NOTICE_PADDING, 0);
    style.hAlignment = 1;
    style.color = Color4B::WHITE;
    const Size text = _text.measure(_notice, style.fontName, style.fontSize, style.dimensions.width);
    const float width = text.width + 2 * NOTICE_PADDING, height = text.height + 2 * NOTICE_PADDING;
    // A text of 340x24 on a 640x1136 design gives a box of 360x44 with left at 140 and bottom at
    // 1136 - 6 - 44 = 1086.
    const float left = (_designSize.width - width) / 2, bottom = _designSize.height - NOTICE_TOP_GAP - height;
    fillPolygon({{left, bottom}, {left + width, bottom}, {left + width, bottom + height}, {left, bottom + height}},
                NOTICE_BOX, AffineTransform::IDENTITY);
    AffineTransform at;
    at.tx = left + NOTICE_PADDING;
    at.ty = bottom + NOTICE_PADDING;
    style.dimensions.width = text.width;
    drawText(_notice, style, text, at, 255);
}

void SdlRenderer::drawTexture(const Texture2D* texture, const Rect& texRect, bool rotated, const Size& quadSize,
                              const AffineTransform& toWorld, const Color4B& tint, bool flipX, bool flipY) {
    const Route where = route();
    if (where == Route::STENCIL) {
        // While a mask is being made the picture is recorded as a shape, tint and flips included,
        // and nothing reaches the output.
        _stencils.making()->addTexture(texture, texRect, rotated, quadSize, toWorld, tint, flipX, flipY);
        return;
    }
    if (where == Route::DROP || !texture || tint.a == 0 || quadSize.width <= 0 || quadSize.height <= 0) return;
    CachedTexture* cached = textureFor(texture);
    if (!cached) return;
    // Set for each draw, because the cached texture is shared by sprites drawn with and without
    // additive blending.
    SDL_SetTextureBlendMode(cached->texture, _additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    // Node-space corners: bottom-left, bottom-right, top-right, top-left.
    const Vec2 node[4] = {{0, 0}, {quadSize.width, 0}, {quadSize.width, quadSize.height}, {0, quadSize.height}};
    // The same corners in the picture (top-left origin, unrotated): u right, v down.
    const float w = texRect.size.width, h = texRect.size.height;
    float pu[4] = {0, w, w, 0}, pv[4] = {h, h, 0, 0};
    Vec2 world[4];
    SDL_FPoint uv[4];
    for (int i = 0; i < 4; ++i) {
        // Flips are applied to the unrotated picture, before the turn below, so flipX mirrors left
        // and right for rotated frames too.
        float u = flipX ? w - pu[i] : pu[i];
        float v = flipY ? h - pv[i] : pv[i];
        // A rotated frame is stored turned 90 degrees clockwise: picture (u, v) is at (h - v, u).
        float tx = rotated ? texRect.origin.x + (h - v) : texRect.origin.x + u;
        // A 40x20 picture stored turned at (100, 200) takes up 20x40 there: its bottom-left corner
        // (0, 20) is read at (100, 200) and its top-right corner (40, 0) at (120, 240).
        float ty = rotated ? texRect.origin.y + u : texRect.origin.y + v;
        uv[i] = SDL_FPoint{tx / cached->width, ty / cached->height};
        world[i] = toWorld.apply(node[i]);
    }
    drawQuad(cached->texture, world, uv, vertexColor(tint));
}

void SdlRenderer::fillPolygon(const std::vector<Vec2>& points, const Color4B& color, const AffineTransform& toWorld) {
    const Route where = route();
    if (where == Route::STENCIL) {
        _stencils.making()->addPolygon(points, color, toWorld);
        return;
    }
    if (where == Route::DROP || points.size() < 3 || color.a == 0) return;
    std::vector<SDL_Vertex> v(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        v[i].position = toOutput(toWorld.apply(points[i]));
        v[i].color = vertexColor(color);
        v[i].tex_coord = SDL_FPoint{0, 0};
    }
    std::vector<int> indices;
    // A fan around the first point: five points give (0, 1, 2), (0, 2, 3) and (0, 3, 4). That
    // fills convex outlines correctly, so callers should pass those.
    for (size_t i = 1; i + 1 < points.size(); ++i) {
        indices.push_back(0);
        indices.push_back(static_cast<int>(i));
        indices.push_back(static_cast<int>(i + 1));
    }
    // Geometry without a texture takes its blending from the renderer's draw mode.
    SDL_SetRenderDrawBlendMode(_renderer, _additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(_renderer, nullptr, v.data(), static_cast<int>(v.size()), indices.data(),
                       static_cast<int>(indices.size()));
}

// Finds or makes the texture for a text in one look and at one scale. Opacity and vertical
// alignment are not in the key, because drawText() applies them; a fading text therefore keeps its
// texture.
SdlRenderer::CachedText* SdlRenderer::textFor(const std::string& utf8, const TextStyle& style) {
    // Rendered at the larger of the two scales, so letters are not enlarged when drawn. The floor
    // keeps drawText() from dividing by zero.
    const float scale = std::max(0.01f, std::max(_scaleX, _scaleY));
    std::string key = utf8;
    key += '\x1f' + style.fontName + '\x1f' + std::to_string(style.fontSize) + '\x1f' +
           std::to_string(style.dimensions.width) + '\x1f' + std::to_string(style.hAlignment) + '\x1f' +
           std::to_string(scale) + '\x1f' + std::to_string(style.outlineSize);
    for (uint8_t c : {style.color.r, style.color.g, style.color.b, style.outlineColor.r, style.outlineColor.g,
                      style.outlineColor.b})
        key += static_cast<char>(c);
    auto it = _texts.find(key);
    if (it == _texts.end()) {
        CachedText entry;
        entry.scale = scale;
        const auto lines = _text.layout(utf8, style.fontName, style.fontSize, style.dimensions.width);
        auto rendered = _text.render(lines, style.fontName, style.fontSize, scale, style.hAlignment, style.color,
                                     style.outlineColor, style.outlineSize);
        if (rendered.surface) {
            entry.texture = SDL_CreateTextureFromSurface(_renderer, rendered.surface);
            entry.width = rendered.surface->w;
            entry.height = rendered.surface->h;
            entry.outlinePx = rendered.outlinePx;
            if (entry.texture) SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
            SDL_FreeSurface(rendered.surface);
        }
        // Stored even when rendering failed, so a text that cannot be drawn is not tried again in
        // every frame.
        it = _texts.emplace(std::move(key), entry).first;
    }
    it->second.lastFrame = _frame;
    return it->second.texture ? &it->second : nullptr;
}

void SdlRenderer::drawText(const std::string& utf8, const TextStyle& style, const Size& box,
                           const AffineTransform& toWorld, uint8_t opacity) {
    // Both alphas multiply: 128 and 128 give 128 * 128 / 255 = 64.
    const auto alpha = static_cast<uint8_t>(style.color.a * opacity / 255);
    if (route() != Route::PAINT || utf8.empty() || alpha == 0) return;  // texts mark no stencil
    CachedText* text = textFor(utf8, style);
    if (!text) return;
    // The block in points; the outline's margin lies around the text's own place.
    const float margin = text->outlinePx / text->scale;
    // A texture 220 pixels wide at scale 2 with an outline of 4 has a margin of 2 points, so the
    // text itself counts as 110 - 4 = 106 wide. Alignment uses that width, and an outline does not
    // shift the letters.
    const float tw = text->width / text->scale - 2 * margin, th = text->height / text->scale - 2 * margin;
    float x = style.hAlignment == 1 ? (box.width - tw) / 2 : style.hAlignment == 2 ? box.width - tw : 0;
    // Node space has y upwards: 1 centres, 2 puts the block at the bottom, and anything else at
    // the top.
    float y = style.vAlignment == 1 ? (box.height - th) / 2 : style.vAlignment == 2 ? 0 : box.height - th;
    x -= margin;
    y -= margin;
    const float bw = tw + 2 * margin, bh = th + 2 * margin;
    const Vec2 node[4] = {{x, y}, {x + bw, y}, {x + bw, y + bh}, {x, y + bh}};
    const SDL_FPoint uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    Vec2 world[4];
    for (int i = 0; i < 4; ++i) world[i] = toWorld.apply(node[i]);
    // White leaves the colours as they are, since textFor() has already rendered them into the
    // texture.
    drawQuad(text->texture, world, uv, SDL_Color{255, 255, 255, alpha});
}

// The last clip alone is enough, because pushClip() has already cut it to the ones below it and to
// the viewport.
void SdlRenderer::applyClip() {
    SDL_Rect r = _viewport;
    if (!_clips.empty()) r = _clips.back();
    SDL_RenderSetClipRect(_renderer, &r);
}

void SdlRenderer::pushClip(const Rect& worldRect) {
    const SDL_FPoint a = toOutput(worldRect.origin);
    const SDL_FPoint b = toOutput(Vec2(worldRect.getMaxX(), worldRect.getMaxY()));
    // Rounded outwards, so pixels covered in part stay visible: 10.4 to 20.2 becomes 10 to 21. The
    // min and max are needed because y changes direction on the way to the output.
    const int x0 = static_cast<int>(std::floor(std::min(a.x, b.x))), x1 = static_cast<int>(std::ceil(std::max(a.x, b.x)));
    const int y0 = static_cast<int>(std::floor(std::min(a.y, b.y))), y1 = static_cast<int>(std::ceil(std::max(a.y, b.y)));
    const SDL_Rect rect{x0, y0, x1 - x0, y1 - y0};
    _clips.push_back(intersect(_clips.empty() ? _viewport : _clips.back(), rect));
    applyClip();
}

void SdlRenderer::popClip() {
    if (!_clips.empty()) _clips.pop_back();
    applyClip();
}

// ---- Stencils ----

SdlRenderer::Route SdlRenderer::route() const {
    // Making a mask comes first. A finished mask that marks nothing hides whatever is drawn under
    // it, so those draws are dropped early.
    if (_stencils.making()) return Route::STENCIL;
    const StencilMask* active = _stencils.active();
    return active && active->getBounds().empty() ? Route::DROP : Route::PAINT;
}

// Keeps one texture per nesting depth and makes it on first use. Null means it could not be made,
// and the next call tries again.
SDL_Texture* SdlRenderer::outputTexture(std::vector<SDL_Texture*>& pool, size_t depth, int access) {
    if (pool.size() <= depth) pool.resize(depth + 1, nullptr);
    if (!pool[depth]) {
        pool[depth] = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, access, _outputWidth,
                                        static_cast<int>(_outputHeight));
        if (pool[depth]) SDL_SetTextureBlendMode(pool[depth], SDL_BLENDMODE_BLEND);
    }
    return pool[depth];
}

void SdlRenderer::beginStencil(float alphaThreshold) {
    AffineTransform worldToOutput;  // toOutput() as a transform
    worldToOutput.a = _scaleX;
    // Turns y over as toOutput() does: y becomes -_scaleY * y + (_outputHeight - _originY). The
    // two must stay in step, or masks would drift away from what they cover.
    worldToOutput.d = -_scaleY;
    worldToOutput.tx = _originX;
    worldToOutput.ty = _outputHeight - _originY;
    _stencils.begin(worldToOutput, alphaThreshold);
}

void SdlRenderer::endStencil() {
    if (!_stencils.making()) return;
    const SDL_Rect clip = _clips.empty() ? _viewport : _clips.back();
    // The mask is finished in output pixels within the current clip; the right and bottom bounds
    // are exclusive, hence x + w and y + h.
    const StencilMask::Bounds& b = _stencils.end({clip.x, clip.y, clip.x + clip.w, clip.y + clip.h})->getBounds();
    // No clip is pushed in this case, and popStencil() makes the same test, so the clip stack
    // stays balanced.
    if (b.empty()) return;  // what follows draws nothing
    StencilLayer& level = _stencils.top();
    level.area = SDL_Rect{b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0};
    SDL_Texture* layer = SDL_RenderTargetSupported(_renderer)
                             ? outputTexture(_layers, _stencils.size() - 1, SDL_TEXTUREACCESS_TARGET)
                             : nullptr;
    if (layer) {
        // This may be the window, a capture texture or the layer of an outer stencil; layOver()
        // returns to it.
        level.previousTarget = SDL_GetRenderTarget(_renderer);
        if (SDL_SetRenderTarget(_renderer, layer) == 0) {
            level.layered = true;
            // Cleared to transparent over the area only (a clear would ignore the clip).
            SDL_RenderSetClipRect(_renderer, &level.area);
            SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 0);
            SDL_RenderFillRect(_renderer, &level.area);
        } else {
            log("SdlRenderer: no stencil layer: %s", SDL_GetError());
        }
    }
    // Without a layer the children are clipped to the mask's bounds.
    _clips.push_back(level.area);
    applyClip();
}

void SdlRenderer::popStencil() {
    if (_stencils.size() == 0) return;
    const StencilMask* mask = _stencils.active();  // null when popped while being made
    // Runs before pop(), since the mask and the level both belong to the entry that pop() removes.
    if (mask && !mask->getBounds().empty()) layOver(*mask, _stencils.top(), _stencils.size() - 1);
    _stencils.pop();
}

// Ends the clip and the layer of a stencil that marks something, and lays what was drawn
// under it over the output.
void SdlRenderer::layOver(const StencilMask& mask, const StencilLayer& level, size_t depth) {
    _clips.pop_back();
    if (!level.layered) {
        applyClip();
        return;
    }
    const SDL_Rect& area = level.area;
    _readback.resize(static_cast<size_t>(area.w) * area.h * 4);
    // Has to happen before the target is switched back, because SDL reads from the current target.
    const bool read = SDL_RenderReadPixels(_renderer, &area, SDL_PIXELFORMAT_RGBA32, _readback.data(), area.w * 4) == 0;
    SDL_SetRenderTarget(_renderer, level.previousTarget);
    applyClip();
    // The target and clip are restored by now, so a failed read loses only what was drawn under
    // this stencil.
    if (!read) {
        log("SdlRenderer: cannot read a stencil layer back: %s", SDL_GetError());
        return;
    }
    // The layer holds colours multiplied by their alpha (drawn over transparent black): keep
    // the marked pixels, straight again for the blend.
    for (int y = 0; y < area.h; ++y) {
        uint8_t* px = &_readback[static_cast<size_t>(y) * area.w * 4];
        for (int x = 0; x < area.w; ++x, px += 4) {
            const unsigned a = px[3];
            // The mask is asked in output pixels, while the buffer starts at the area's corner,
            // hence the offset.
            if (a == 0 || !mask.covers(area.x + x, area.y + y)) {
                px[0] = px[1] = px[2] = px[3] = 0;
            } else if (a < 255) {
                // A stored 100 at alpha 128 becomes (100 * 255 + 64) / 128 = 199. The min() holds
                // values that rounding would push past 255.
                for (int k = 0; k < 3; ++k) px[k] = static_cast<uint8_t>(std::min(255u, (px[k] * 255u + a / 2) / a));
            }
        }
    }
    SDL_Texture* upload = outputTexture(_uploads, depth, SDL_TEXTUREACCESS_STREAMING);
    if (!upload || SDL_UpdateTexture(upload, &area, _readback.data(), area.w * 4) != 0) {
        log("SdlRenderer: cannot lay a stencil layer over the output: %s", SDL_GetError());
        return;
    }
    // Goes to the same place in the previous target, blended, under the clip that held before the
    // stencil. For a nested stencil that target is the outer layer, which its own mask then cuts
    // in turn.
    SDL_RenderCopy(_renderer, upload, &area, &area);
}

}  // namespace sdl
}  // namespace engine

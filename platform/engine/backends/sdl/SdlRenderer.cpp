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

SDL_Color vertexColor(const Color4B& c) { return SDL_Color{c.r, c.g, c.b, c.a}; }

SDL_Rect intersect(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect out{0, 0, 0, 0};
    if (!SDL_IntersectRect(&a, &b, &out)) out = SDL_Rect{a.x, a.y, 0, 0};
    return out;
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SdlText& text) : _renderer(renderer), _text(text) {}

SdlRenderer::~SdlRenderer() { clearCaches(); }

void SdlRenderer::clearCaches() {
    for (auto& entry : _textures) {
        if (entry.second.texture) SDL_DestroyTexture(entry.second.texture);
        const_cast<Texture2D*>(entry.first)->release();
    }
    _textures.clear();
    for (auto& entry : _texts)
        if (entry.second.texture) SDL_DestroyTexture(entry.second.texture);
    _texts.clear();
}

void SdlRenderer::beginFrame(const Size& designSize) {
    ++_frame;
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(_renderer, &outW, &outH);
    _outputHeight = static_cast<float>(outH);
    // The view's letterbox, in frame pixels, taken to the output (which may be larger).
    GLView* view = Director::getInstance()->getOpenGLView();
    Rect port(0, 0, static_cast<float>(outW), static_cast<float>(outH));
    float sx = designSize.width > 0 ? outW / designSize.width : 1;
    float sy = designSize.height > 0 ? outH / designSize.height : 1;
    if (view && view->getFrameSize().width > 0 && view->getFrameSize().height > 0) {
        const float kx = outW / view->getFrameSize().width, ky = outH / view->getFrameSize().height;
        const Rect vp = view->getViewPortRect();
        port = Rect(vp.origin.x * kx, vp.origin.y * ky, vp.size.width * kx, vp.size.height * ky);
        sx = view->getScaleX() * kx;
        sy = view->getScaleY() * ky;
    }
    _originX = port.origin.x;
    _originY = port.origin.y;
    _scaleX = sx;
    _scaleY = sy;
    _viewport = SDL_Rect{static_cast<int>(std::lround(port.origin.x)),
                         static_cast<int>(std::lround(outH - port.origin.y - port.size.height)),
                         static_cast<int>(std::lround(port.size.width)), static_cast<int>(std::lround(port.size.height))};
    _clips.clear();
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
    SDL_RenderClear(_renderer);
    applyClip();
}

void SdlRenderer::endFrame() {
    SDL_RenderSetClipRect(_renderer, nullptr);
    if (_presenting) SDL_RenderPresent(_renderer);
    // Textures whose Texture2D only this cache still holds have left every sprite and cache.
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->first->getReferenceCount() == 1) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            const_cast<Texture2D*>(it->first)->release();
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = _texts.begin(); it != _texts.end();) {
        if (_frame - it->second.lastFrame > TEXT_IDLE_FRAMES) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = _texts.erase(it);
        } else {
            ++it;
        }
    }
}

SDL_FPoint SdlRenderer::toOutput(const Vec2& world) const {
    return SDL_FPoint{_originX + world.x * _scaleX, _outputHeight - (_originY + world.y * _scaleY)};
}

SdlRenderer::CachedTexture* SdlRenderer::textureFor(const Texture2D* texture) {
    auto it = _textures.find(texture);
    if (it != _textures.end()) return it->second.texture ? &it->second : nullptr;
    CachedTexture entry;
    SDL_Surface* surface = IMG_Load(texture->getPath().c_str());
    if (!surface) {
        log("SdlRenderer: cannot load %s: %s", texture->getPath().c_str(), IMG_GetError());
    } else if (surface->w != texture->getPixelsWide() || surface->h != texture->getPixelsHigh()) {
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

void SdlRenderer::drawQuad(SDL_Texture* texture, const Vec2 corners[4], const SDL_FPoint uv[4],
                           const SDL_Color& color) {
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        v[i].position = toOutput(corners[i]);
        v[i].color = color;
        v[i].tex_coord = uv ? uv[i] : SDL_FPoint{0, 0};
    }
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(_renderer, texture, v, 4, indices, 6);
}

void SdlRenderer::drawTexture(const Texture2D* texture, const Rect& texRect, bool rotated, const Size& quadSize,
                              const AffineTransform& toWorld, const Color4B& tint, bool flipX, bool flipY) {
    if (!texture || tint.a == 0 || quadSize.width <= 0 || quadSize.height <= 0) return;
    CachedTexture* cached = textureFor(texture);
    if (!cached) return;
    // Node-space corners: bottom-left, bottom-right, top-right, top-left.
    const Vec2 node[4] = {{0, 0}, {quadSize.width, 0}, {quadSize.width, quadSize.height}, {0, quadSize.height}};
    // The same corners in the picture (top-left origin, unrotated): u right, v down.
    const float w = texRect.size.width, h = texRect.size.height;
    float pu[4] = {0, w, w, 0}, pv[4] = {h, h, 0, 0};
    Vec2 world[4];
    SDL_FPoint uv[4];
    for (int i = 0; i < 4; ++i) {
        float u = flipX ? w - pu[i] : pu[i];
        float v = flipY ? h - pv[i] : pv[i];
        // A rotated frame is stored turned 90 degrees clockwise: picture (u, v) is at (h - v, u).
        float tx = rotated ? texRect.origin.x + (h - v) : texRect.origin.x + u;
        float ty = rotated ? texRect.origin.y + u : texRect.origin.y + v;
        uv[i] = SDL_FPoint{tx / cached->width, ty / cached->height};
        world[i] = toWorld.apply(node[i]);
    }
    drawQuad(cached->texture, world, uv, vertexColor(tint));
}

void SdlRenderer::fillPolygon(const std::vector<Vec2>& points, const Color4B& color, const AffineTransform& toWorld) {
    if (points.size() < 3 || color.a == 0) return;
    std::vector<SDL_Vertex> v(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        v[i].position = toOutput(toWorld.apply(points[i]));
        v[i].color = vertexColor(color);
        v[i].tex_coord = SDL_FPoint{0, 0};
    }
    std::vector<int> indices;
    for (size_t i = 1; i + 1 < points.size(); ++i) {
        indices.push_back(0);
        indices.push_back(static_cast<int>(i));
        indices.push_back(static_cast<int>(i + 1));
    }
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(_renderer, nullptr, v.data(), static_cast<int>(v.size()), indices.data(),
                       static_cast<int>(indices.size()));
}

SdlRenderer::CachedText* SdlRenderer::textFor(const std::string& utf8, const TextStyle& style) {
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
        it = _texts.emplace(std::move(key), entry).first;
    }
    it->second.lastFrame = _frame;
    return it->second.texture ? &it->second : nullptr;
}

void SdlRenderer::drawText(const std::string& utf8, const TextStyle& style, const Size& box,
                           const AffineTransform& toWorld, uint8_t opacity) {
    const auto alpha = static_cast<uint8_t>(style.color.a * opacity / 255);
    if (utf8.empty() || alpha == 0) return;
    CachedText* text = textFor(utf8, style);
    if (!text) return;
    // The block in points; the outline's margin lies around the text's own place.
    const float margin = text->outlinePx / text->scale;
    const float tw = text->width / text->scale - 2 * margin, th = text->height / text->scale - 2 * margin;
    float x = style.hAlignment == 1 ? (box.width - tw) / 2 : style.hAlignment == 2 ? box.width - tw : 0;
    float y = style.vAlignment == 1 ? (box.height - th) / 2 : style.vAlignment == 2 ? 0 : box.height - th;
    x -= margin;
    y -= margin;
    const float bw = tw + 2 * margin, bh = th + 2 * margin;
    const Vec2 node[4] = {{x, y}, {x + bw, y}, {x + bw, y + bh}, {x, y + bh}};
    const SDL_FPoint uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    Vec2 world[4];
    for (int i = 0; i < 4; ++i) world[i] = toWorld.apply(node[i]);
    drawQuad(text->texture, world, uv, SDL_Color{255, 255, 255, alpha});
}

void SdlRenderer::applyClip() {
    SDL_Rect r = _viewport;
    if (!_clips.empty()) r = _clips.back();
    SDL_RenderSetClipRect(_renderer, &r);
}

void SdlRenderer::pushClip(const Rect& worldRect) {
    const SDL_FPoint a = toOutput(worldRect.origin);
    const SDL_FPoint b = toOutput(Vec2(worldRect.getMaxX(), worldRect.getMaxY()));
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

}  // namespace sdl
}  // namespace engine

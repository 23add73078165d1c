/*
 * Turns the engine's draw calls into a list of Draw records that lasts until the next
 * beginFrame(). Each draw method fills in what is special to a picture, polygon or text, then
 * hands it to record(), which adds the drawing node and the blend, clip and stencil state in
 * force. Between beginStencil() and endStencil() no draws are recorded; the paths of pictures go
 * into the newest stencil instead.
 */
#include "RecordingRenderer.h"

#include <algorithm>

#include "engine/Texture2D.h"

using namespace engine;

namespace testing_support {

namespace {

// Gives corners rather than a Rect because toWorld may turn or skew the box; they run around its
// edge from the local origin.
std::vector<Vec2> box(const Size& size, const AffineTransform& toWorld) {
    return {toWorld.apply(Vec2(0, 0)), toWorld.apply(Vec2(size.width, 0)),
            toWorld.apply(Vec2(size.width, size.height)), toWorld.apply(Vec2(0, size.height))};
}

}  // namespace

Rect RecordingRenderer::Draw::bounds() const {
    if (corners.empty()) return Rect::ZERO;
    float x0 = corners[0].x, y0 = corners[0].y, x1 = x0, y1 = y0;
    for (const Vec2& p : corners) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

std::vector<RecordingRenderer::Draw> RecordingRenderer::drawsOf(const Node* node) const {
    std::vector<Draw> out;
    for (const Draw& d : _draws)
        if (d.node == node) out.push_back(d);
    return out;
}

// The pointer leads into _draws, so it is good only until the next draw or beginFrame().
const RecordingRenderer::Draw* RecordingRenderer::firstDrawOf(const Node* node) const {
    for (const Draw& d : _draws)
        if (d.node == node) return &d;
    return nullptr;
}

void RecordingRenderer::beginFrame(const Size&) {
    ++_frames;
    _draws.clear();
    // Clearing the clips and stencils too keeps an unbalanced push in one frame from marking the
    // draws of the next.
    _clips.clear();
    _stencils.clear();
    _makingStencil = false;
    _additive = false;
}

void RecordingRenderer::record(Draw draw) {
    draw.node = getDrawingNode();
    draw.additive = _additive;
    draw.clipped = !_clips.empty();
    // The top entry is enough, since pushClip() has already cut it down by the clips around it.
    if (draw.clipped) draw.clip = _clips.back();
    draw.stencils = _stencils;
    _draws.push_back(std::move(draw));
}

void RecordingRenderer::drawTexture(const Texture2D* texture, const Rect& texRect, bool, const Size& quadSize,
                                    const AffineTransform& toWorld, const Color4B& tint, bool, bool) {
    const std::string path = texture ? texture->getPath() : std::string();
    if (_makingStencil) {
        _stencils.back().pictures.push_back(path);
        return;
    }
    Draw d;
    d.kind = Kind::PICTURE;
    d.picture = path;
    d.textureRect = texRect;
    d.color = tint;
    d.corners = box(quadSize, toWorld);
    record(std::move(d));
}

void RecordingRenderer::fillPolygon(const std::vector<Vec2>& points, const Color4B& color,
                                    const AffineTransform& toWorld) {
    if (_makingStencil) return;
    Draw d;
    d.kind = Kind::POLYGON;
    d.color = color;
    for (const Vec2& p : points) d.corners.push_back(toWorld.apply(p));
    record(std::move(d));
}

void RecordingRenderer::drawText(const std::string& utf8, const TextStyle& style, const Size& box_,
                                 const AffineTransform& toWorld, uint8_t opacity) {
    if (_makingStencil) return;
    Draw d;
    d.kind = Kind::TEXT;
    d.text = utf8;
    d.color = style.color;
    // The product is worked out as an int before the cast, so it cannot overflow: alpha 200 at
    // opacity 128 gives 25600 / 255 = 100.
    d.color.a = static_cast<uint8_t>(style.color.a * opacity / 255);
    d.corners = box(box_, toWorld);
    record(std::move(d));
}

void RecordingRenderer::pushClip(const Rect& r) {
    if (_clips.empty()) {
        _clips.push_back(r);
        return;
    }
    const Rect& o = _clips.back();
    const float x0 = std::max(o.getMinX(), r.getMinX()), y0 = std::max(o.getMinY(), r.getMinY());
    const float x1 = std::min(o.getMaxX(), r.getMaxX()), y1 = std::min(o.getMaxY(), r.getMaxY());
    // Clips that don't meet give an empty rectangle, not a negative one: x from 0 to 100 against
    // 150 to 200 gives x0 = 150 and width 0, not -50.
    _clips.push_back(Rect(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)));
}

void RecordingRenderer::popClip() {
    if (!_clips.empty()) _clips.pop_back();
}

void RecordingRenderer::beginStencil(float alphaThreshold) {
    Stencil s;
    s.alphaThreshold = alphaThreshold;
    _stencils.push_back(s);
    _makingStencil = true;
}

void RecordingRenderer::endStencil() { _makingStencil = false; }

void RecordingRenderer::popStencil() {
    if (!_stencils.empty()) _stencils.pop_back();
    _makingStencil = false;
}

}  // namespace testing_support

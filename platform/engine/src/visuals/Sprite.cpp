/*
 * Shows a rectangle of a texture as a scene node, placed where it sat in its untrimmed source
 * image. The static factories pair a new object with an init method, and the init methods go
 * through initWithTexture. Later changes of image go through setTexture and setTextureRect, whose
 * stored state draw reads. updateOffsetPosition derives the quad's position from the rect,
 * untrimmed size, offset and flips, so it has to run after one of them changes. The sprite owns
 * one reference to its texture.
 */
#include "engine/Sprite.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

namespace engine {

namespace {

// A failed init deletes the object directly, as the autorelease pool does not know it yet. After
// success the pool takes over the creator's reference, so a caller that keeps the sprite must
// retain it or give it an owner that does.
template <class Init>
Sprite* make(Sprite* sprite, Init init) {
    if (!init(sprite)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

}  // namespace

// Sprite() is protected; the factories below are members, so `new Sprite()` is allowed here.
Sprite* Sprite::create() {
    return make(new Sprite(), [](Sprite* s) { return s->init(); });
}

Sprite* Sprite::create(const std::string& filename) {
    return make(new Sprite(), [&](Sprite* s) { return s->initWithFile(filename); });
}

Sprite* Sprite::create(const std::string& filename, const Rect& rect) {
    return make(new Sprite(), [&](Sprite* s) { return s->initWithFile(filename, rect); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    // Tested here because getContentSize is called on the texture before the other overload could
    // reject null.
    if (!texture) return nullptr;
    return createWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()));
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!texture) return nullptr;
    return make(new Sprite(), [&](Sprite* s) { return s->initWithTexture(texture, rect, rotated); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return nullptr;
    return make(new Sprite(), [&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        log("Sprite: no sprite frame named '%s'", name.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(frame);
}

Sprite::~Sprite() {
    if (_texture) _texture->release();
}

// Starts with no texture and an empty rect; draw returns early until a texture is set.
bool Sprite::init() { return initWithTexture(nullptr, Rect::ZERO, false); }

bool Sprite::initWithFile(const std::string& filename) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(filename);
    if (!texture) return false;
    return initWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()), false);
}

bool Sprite::initWithFile(const std::string& filename, const Rect& rect) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(filename);
    if (!texture) return false;
    return initWithTexture(texture, rect, false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setTexture(texture);
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return false;
    if (!initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated())) return false;
    // initWithTexture took the trimmed rect's size as content size; this replaces it with the
    // frame's original size and applies the frame's offset.
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        log("Sprite: no sprite frame named '%s'", name.c_str());
        return false;
    }
    return initWithSpriteFrame(frame);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    if (frame->getTexture() != _texture) setTexture(frame->getTexture());
    // Must precede setTextureRect, which ends by computing the quad's position from this offset.
    _unflippedOffset = frame->getOffset();
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        log("Sprite: no sprite frame named '%s'", name.c_str());
        return;
    }
    setSpriteFrame(frame);
}

// Builds a new frame from the current state rather than returning the one last set, so compare
// with isFrameDisplayed, which goes by values, not by pointer to this result.
SpriteFrame* Sprite::getSpriteFrame() const {
    if (!_texture) return nullptr;
    return SpriteFrame::createWithTexture(_texture, _rect, _rectRotated, _unflippedOffset, _untrimmedSize);
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    return frame && frame->getTexture() == _texture && frame->getRect() == _rect &&
           frame->isRotated() == _rectRotated && frame->getOffset() == _unflippedOffset;
}

// If the file cannot be loaded the sprite loses its texture and draws nothing, while the old rect
// and content size stay.
void Sprite::setTexture(const std::string& filename) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(filename);
    setTexture(texture);
    if (texture) setTextureRect(Rect(Vec2::ZERO, texture->getContentSize()));
}

// Swaps the owned reference and leaves the rect alone, so callers set a matching rect themselves.
// Null is accepted.
void Sprite::setTexture(Texture2D* texture) {
    if (texture == _texture) return;
    if (texture) texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
}

// Clears the offset so that one left by an earlier trimmed frame does not shift the new rect; the
// three-argument overload keeps it.
void Sprite::setTextureRect(const Rect& rect) {
    _unflippedOffset = Vec2::ZERO;
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    _rect = rect;
    _rectRotated = rotated;
    _untrimmedSize = untrimmedSize;
    setContentSize(untrimmedSize);
    updateOffsetPosition();
}

// Centres the trimmed rect in the untrimmed size, then adds the offset, negated on a flipped axis.
// With untrimmed size 100x80, rect 60x40 and offset (5, -3) the result is (20+5, 20-3) = (25, 17);
// flipped in x it is (15, 17).
void Sprite::updateOffsetPosition() {
    float ox = _flippedX ? -_unflippedOffset.x : _unflippedOffset.x;
    float oy = _flippedY ? -_unflippedOffset.y : _unflippedOffset.y;
    _offsetPosition = Vec2((_untrimmedSize.width - _rect.size.width) / 2 + ox,
                           (_untrimmedSize.height - _rect.size.height) / 2 + oy);
}

void Sprite::setFlippedX(bool flipped) {
    _flippedX = flipped;
    updateOffsetPosition();
}

void Sprite::setFlippedY(bool flipped) {
    _flippedY = flipped;
    updateOffsetPosition();
}

void Sprite::draw(Renderer* renderer, const AffineTransform& toWorld) {
    if (!_texture || !renderer) return;
    AffineTransform quad;
    quad.tx = _offsetPosition.x;
    quad.ty = _offsetPosition.y;
    // The offset is applied in the node's own space before toWorld, so it scales and turns with
    // the node.
    renderer->drawTexture(_texture, _rect, _rectRotated, _rect.size, quad.concat(toWorld),
                          Color4B(_displayedColor, _displayedOpacity), _flippedX, _flippedY);
}

}  // namespace engine

/*
 * Draws a sprite frame stretched to the node's content size while its borders keep their
 * thickness. The factories end in a frame that setSpriteFrame unpacks into members. Each draw
 * derives the border widths from the cap insets, then sends nine source and destination rectangles
 * to drawFramePart.
 */
#include "engine/Scale9Sprite.h"

#include <algorithm>

#include "FrameParts.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

namespace engine {
namespace ui {

Scale9Sprite* Scale9Sprite::create() {
    auto* sprite = new Scale9Sprite();
    if (!sprite->init()) {
        delete sprite;
        return nullptr;
    }
    sprite->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    sprite->autorelease();
    return sprite;
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& capInsets) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(file);
    if (!texture) return nullptr;
    return createWithSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize())),
                                 capInsets);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    if (!frame) return nullptr;
    auto* sprite = new Scale9Sprite();
    if (!sprite->initWithSpriteFrame(frame, capInsets)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        log("Scale9Sprite: no sprite frame named '%s'", name.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(frame, capInsets);
}

Scale9Sprite::~Scale9Sprite() {
    if (_texture) _texture->release();
}

bool Scale9Sprite::init() {
    if (!Node::init()) return false;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    // The qualified call runs this class's own init even if a subclass overrides it.
    if (!frame || !Scale9Sprite::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setSpriteFrame(frame, capInsets);
    setContentSize(_originalSize);
    return true;
}

// Leaves the content size alone, so a swapped frame stretches to the current size; only
// initWithSpriteFrame adopts the frame's original size. The new texture is retained before the old
// is released, in case they are the same object.
void Scale9Sprite::setSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    if (!frame) return;
    Texture2D* texture = frame->getTexture();
    if (texture) texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
    _rect = frame->getRect();
    _rotated = frame->isRotated();
    _offset = frame->getOffset();
    _originalSize = frame->getOriginalSize();
    _capInsets = capInsets;
}

void Scale9Sprite::draw(Renderer* renderer, const AffineTransform& toWorld) {
    if (!_texture || !renderer) return;
    float w = _rect.size.width, h = _rect.size.height;
    if (w <= 0 || h <= 0) return;
    Rect caps = _capInsets;
    // Without usable insets the middle third of the untrimmed picture is the stretchable part.
    if (caps.size.width <= 0 || caps.size.height <= 0) {
        caps = Rect(_originalSize.width / 3, _originalSize.height / 3, _originalSize.width / 3,
                    _originalSize.height / 3);
    }
    // Into the stored part's coordinates.
    float trimLeft = (_originalSize.width - w) / 2 + _offset.x;
    float trimTop = (_originalSize.height - h) / 2 - _offset.y;
    float left = std::clamp(caps.getMinX() - trimLeft, 0.f, w);
    // Using left as the lower bound keeps the middle column from getting a negative width.
    float right = w - std::clamp(caps.getMaxX() - trimLeft, left, w);
    float top = std::clamp(caps.getMinY() - trimTop, 0.f, h);
    float bottom = h - std::clamp(caps.getMaxY() - trimTop, top, h);

    const Size& size = getContentSize();
    // Borders that do not fit are shrunk in proportion: 16 and 24 in a width of 20 scale by 0.5 to
    // 8 and 12, leaving no middle.
    float sx = left + right > size.width ? size.width / (left + right) : 1.f;
    float sy = top + bottom > size.height ? size.height / (top + bottom) : 1.f;
    // Source columns and rows (picture space, rows from the top) and their destinations
    // (node space, rows from the bottom).
    const float srcX[4] = {0, left, w - right, w};
    const float srcY[4] = {0, top, h - bottom, h};
    const float dstX[4] = {0, left * sx, size.width - right * sx, size.width};
    const float dstY[4] = {size.height, size.height - top * sy, bottom * sy, 0};
    Color4B tint(_displayedColor, _displayedOpacity);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            Rect part(srcX[col], srcY[row], srcX[col + 1] - srcX[col], srcY[row + 1] - srcY[row]);
            // dstY falls as the row grows, so the next entry is the bottom edge of this row and
            // serves as the rectangle's origin.
            Rect dest(dstX[col], dstY[row + 1], dstX[col + 1] - dstX[col], dstY[row] - dstY[row + 1]);
            drawFramePart(renderer, _texture, _rect, _rotated, part, dest, toWorld, tint);
        }
    }
}

}  // namespace ui
}  // namespace engine

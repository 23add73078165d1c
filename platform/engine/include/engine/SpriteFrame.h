#pragma once
// A part of a texture that a sprite shows: its rectangle in the texture, whether it is stored
// turned, its offset from the centre of the untrimmed picture and that untrimmed size.
//
// The rectangle is in texture pixels with the origin at the top left, and its size is the
// size of the picture as shown (unrotated). A rotated frame occupies the region of
// size (height, width) at the same origin, the picture stored turned 90 degrees clockwise.
#include <string>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

class Texture2D;

class SpriteFrame : public Ref {
public:
    // The whole rectangle of the file's texture, or a part of it; null when it cannot be read.
    static SpriteFrame* create(const std::string& filename, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                          const Vec2& offset, const Size& originalSize);
    ~SpriteFrame() override;

    Texture2D* getTexture() const { return _texture; }
    const Rect& getRect() const { return _rect; }
    const Rect& getRectInPixels() const { return _rect; }
    void setRect(const Rect& rect) { _rect = rect; }
    bool isRotated() const { return _rotated; }
    void setRotated(bool rotated) { _rotated = rotated; }
    const Vec2& getOffset() const { return _offset; }
    void setOffset(const Vec2& offset) { _offset = offset; }
    // The untrimmed size: the sprite's content size.
    const Size& getOriginalSize() const { return _originalSize; }
    void setOriginalSize(const Size& size) { _originalSize = size; }

    SpriteFrame* clone() const;

private:
    SpriteFrame() = default;
    bool init(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
              const Size& originalSize);
    Texture2D* _texture = nullptr;
    Rect _rect;
    bool _rotated = false;
    Vec2 _offset;
    Size _originalSize;
};

}  // namespace engine

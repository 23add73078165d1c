#pragma once
// A nine-slice sprite: the picture cut by its cap insets into corners (kept at their size),
// edges (stretched along one axis) and centre (stretched both ways), laid over the content
// size. When the content size is smaller than the two caps of an axis, the caps shrink in
// proportion. Children are drawn over the picture; colour and opacity cascade to them.
//
// Cap insets are a rectangle in the picture's own coordinates, origin at its top left: the
// centre piece. Rect::ZERO means the middle third each way. A trimmed frame is sliced on its
// stored part, the insets moved by the trim.
#include <string>

#include "engine/Node.h"

namespace engine {

class SpriteFrame;
class Texture2D;

namespace ui {

class Scale9Sprite : public Node {
public:
    static Scale9Sprite* create();
    static Scale9Sprite* create(const std::string& file, const Rect& capInsets = Rect::ZERO);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect::ZERO);
    // Null and a log line when the frame cache holds no frame of that name.
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name, const Rect& capInsets = Rect::ZERO);
    ~Scale9Sprite() override;

    bool init() override;  // turns on the colour and opacity cascade
    virtual bool initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);
    // Shows another frame; the content size stays.
    void setSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect::ZERO);

    void setCapInsets(const Rect& capInsets) { _capInsets = capInsets; }
    const Rect& getCapInsets() const { return _capInsets; }
    // The picture's own size.
    const Size& getOriginalSize() const { return _originalSize; }
    void setPreferredSize(const Size& size) { setContentSize(size); }
    const Size& getPreferredSize() const { return getContentSize(); }
    Texture2D* getTexture() const { return _texture; }

    void draw(Renderer* renderer, const AffineTransform& toWorld) override;

protected:
    Scale9Sprite() = default;
    Texture2D* _texture = nullptr;
    Rect _rect;
    bool _rotated = false;
    Vec2 _offset;
    Size _originalSize;
    Rect _capInsets;
};

}  // namespace ui
}  // namespace engine

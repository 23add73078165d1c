#pragma once
// A node showing a sprite frame: a rectangle of a texture, drawn tinted with the node's
// displayed colour and opacity. The content size is the frame's untrimmed size; a trimmed
// frame is drawn at its offset inside it. An empty sprite (create()) draws nothing.
#include <string>

#include "engine/Node.h"

namespace engine {

class SpriteFrame;
class Texture2D;

class Sprite : public Node {
public:
    static Sprite* create();
    // A file's whole texture (or a part of it); null when it cannot be read.
    static Sprite* create(const std::string& filename);
    static Sprite* create(const std::string& filename, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // Null and a log line when the frame cache holds no frame of that name.
    static Sprite* createWithSpriteFrameName(const std::string& name);
    ~Sprite() override;

    bool init() override;
    virtual bool initWithFile(const std::string& filename);
    virtual bool initWithFile(const std::string& filename, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithSpriteFrameName(const std::string& name);

    virtual void setSpriteFrame(SpriteFrame* frame);
    // Logs and keeps the current frame when the name is unknown.
    void setSpriteFrame(const std::string& name);
    // A frame made from what the sprite shows now (its texture, rect, rotation, offset, size).
    SpriteFrame* getSpriteFrame() const;
    bool isFrameDisplayed(SpriteFrame* frame) const;

    // The whole of the new texture; a null texture leaves the sprite empty.
    void setTexture(const std::string& filename);
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return _texture; }

    // Shows that part of the texture, untrimmed: content size = rect size.
    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rectRotated; }
    // Where the drawn quad's lower-left corner lies inside the content box.
    const Vec2& getOffsetPosition() const { return _offsetPosition; }

    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);
    bool isFlippedX() const { return _flippedX; }
    bool isFlippedY() const { return _flippedY; }

    void draw(Renderer* renderer, const AffineTransform& toWorld) override;

protected:
    Sprite() = default;
    void updateOffsetPosition();

    Texture2D* _texture = nullptr;
    Rect _rect;
    bool _rectRotated = false;
    Vec2 _unflippedOffset;  // the frame's offset, y upwards
    Size _untrimmedSize;
    Vec2 _offsetPosition;
    bool _flippedX = false, _flippedY = false;
};

}  // namespace engine

#pragma once
// A progress display made from a sprite: the part of the sprite that the percentage uncovers.
//
// BAR: a rectangle grows from the midpoint (normalised sprite coordinates, y up) along the
// axes whose change rate is 1; an axis with rate 0 is always full. Midpoint (0, 0) with
// rate (1, 0) fills from left to right.
// RADIAL: a sweep around the midpoint starting at twelve o'clock, clockwise (counter-clockwise
// when reversed); drawn as a 16 x 16 grid of cells whose centres lie inside the sweep.
// The percentage is kept between 0 and 100: more than 100 shows the whole sprite.
// The sprite is drawn with this node's displayed colour and opacity times its own.
#include "engine/Node.h"

namespace engine {

class Sprite;

class ProgressTimer : public Node {
public:
    enum class Type { RADIAL, BAR };

    static ProgressTimer* create(Sprite* sprite);
    ~ProgressTimer() override;
    virtual bool initWithSprite(Sprite* sprite);

    Type getType() const { return _type; }
    void setType(Type type) { _type = type; }
    float getPercentage() const { return _percentage; }
    void setPercentage(float percentage);
    Sprite* getSprite() const { return _sprite; }
    void setSprite(Sprite* sprite);  // the content size becomes the sprite's
    const Vec2& getMidpoint() const { return _midpoint; }
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getBarChangeRate() const { return _barChangeRate; }
    void setBarChangeRate(const Vec2& rate);
    bool isReverseDirection() const { return _reverse; }
    void setReverseDirection(bool reverse) { _reverse = reverse; }

    // BAR: the uncovered rectangle in the sprite's content space.
    Rect getBarRect() const;

    void draw(Renderer* renderer, const AffineTransform& toWorld) override;

protected:
    ProgressTimer() = default;
    void drawRadial(Renderer* renderer, const AffineTransform& toWorld, const Color4B& tint);
    // Draws the part of the sprite's quad inside `area` (content space).
    void drawArea(Renderer* renderer, const AffineTransform& toWorld, const Color4B& tint, const Rect& area);

    Sprite* _sprite = nullptr;
    Type _type = Type::RADIAL;
    float _percentage = 0;
    Vec2 _midpoint{0.5f, 0.5f};
    Vec2 _barChangeRate{1, 1};
    bool _reverse = false;
};

}  // namespace engine

/*
 * Sets up screen-sized container nodes and a variant that paints itself as one flat rectangle. The
 * create overloads funnel into the three-argument initWithColor, which stores the fill as ordinary
 * node colour and opacity, so the shade draw uses is the displayed one, after any parent cascade.
 */
#include "engine/Layer.h"

#include "engine/Director.h"
#include "engine/Renderer.h"
#include "Create.h"

namespace engine {

Layer* Layer::create() { return createHelper<Layer>(); }

bool Layer::init() {
    if (!Node::init()) return false;
    // The position then places the bottom-left corner, while scale and rotation still turn about
    // the middle.
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

LayerColor* LayerColor::create() { return createHelper<LayerColor>(); }

LayerColor* LayerColor::create(const Color4B& color) {
    return finishCreate(new LayerColor(), [&](LayerColor* l) { return l->initWithColor(color); });
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return finishCreate(new LayerColor(), [&](LayerColor* l) { return l->initWithColor(color, width, height); });
}

bool LayerColor::init() { return initWithColor(Color4B(0, 0, 0, 0)); }

bool LayerColor::initWithColor(const Color4B& color) {
    const Size win = Director::getInstance()->getWinSize();
    return initWithColor(color, win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // Calls Layer::init by name: LayerColor::init itself leads here and would recurse without end.
    if (!Layer::init()) return false;
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    // Replaces the window size that Layer::init has just set.
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::draw(Renderer* renderer, const AffineTransform& toWorld) {
    const Color3B& c = getDisplayedColor();
    const Size& s = getContentSize();
    renderer->fillPolygon({Vec2(0, 0), Vec2(s.width, 0), Vec2(s.width, s.height), Vec2(0, s.height)},
                          Color4B(c.r, c.g, c.b, getDisplayedOpacity()), toWorld);
}

}  // namespace engine

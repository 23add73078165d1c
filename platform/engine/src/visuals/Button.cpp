/*
 * Turns touches on a node into press, move, click and cancel reports, and draws a button from up
 * to three pictures and a title. Widget owns the touch listener, whose callbacks lead through
 * hitTest to the highlight flag and then to report, which calls the user's callbacks. Button picks
 * its picture from the bright and highlighted flags at draw time, so a state change needs no
 * further call. Its sprites and title are retained members, not children, so the button places,
 * tints and visits them itself.
 */
#include "engine/Button.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "engine/Touch.h"

namespace engine {
namespace ui {

// ---- Widget ----

Widget* Widget::create() { return createHelper<Widget>(); }

bool Widget::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

// The listener is reference counted and may outlive the widget, while its callbacks hold a raw
// this. They are emptied before the widget's reference is dropped, so a late event cannot reach a
// destroyed object.
Widget::~Widget() {
    if (!_touchListener) return;
    if (EventDispatcher* dispatcher = getEventDispatcher()) dispatcher->removeEventListener(_touchListener);
    _touchListener->onTouchBegan = nullptr;
    _touchListener->onTouchMoved = nullptr;
    _touchListener->onTouchEnded = nullptr;
    _touchListener->onTouchCancelled = nullptr;
    _touchListener->release();
}

void Widget::onEnter() {
    Node::onEnter();
    // A clean-up took the listener off; a widget added again gets it back.
    if (_touchListener && !_touchListener->isRegistered()) {
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(_touchListener, this);
    }
}

void Widget::setEnabled(bool enabled) {
    _enabled = enabled;
    setBright(enabled);
}

void Widget::setBright(bool bright) { _bright = bright; }

void Widget::setHighlighted(bool highlighted) { _highlighted = highlighted; }

// A call that changes nothing returns early, so repeated enabling does not stack up listeners.
// Turning touch off drops the listener; turning it on builds a new one, which takes over the
// stored swallow setting.
void Widget::setTouchEnabled(bool enabled) {
    if (enabled == isTouchEnabled()) return;
    if (!enabled) {
        getEventDispatcher()->removeEventListener(_touchListener);
        _touchListener->release();
        _touchListener = nullptr;
        return;
    }
    _touchListener = EventListenerTouchOneByOne::create();
    _touchListener->retain();
    _touchListener->setSwallowTouches(_swallowTouches);
    _touchListener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    _touchListener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    _touchListener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    _touchListener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(_touchListener, this);
}

// The value is stored even without a listener, so that setTouchEnabled can apply it later.
void Widget::setSwallowTouches(bool swallow) {
    _swallowTouches = swallow;
    if (_touchListener) _touchListener->setSwallowTouches(swallow);
}

// The point must lie inside the widget's own box and inside the box of each clipping ScrollView
// above it. A button scrolled out of such a view therefore takes no touch, even where its own
// rectangle contains the point.
bool Widget::hitTest(const Vec2& worldPoint) const {
    if (!Rect(Vec2::ZERO, getContentSize()).containsPoint(convertToNodeSpace(worldPoint))) return false;
    for (Node* p = getParent(); p; p = p->getParent()) {
        auto* view = dynamic_cast<ScrollView*>(p);
        if (view && view->isClippingEnabled() &&
            !Rect(Vec2::ZERO, view->getContentSize()).containsPoint(view->convertToNodeSpace(worldPoint))) {
            return false;
        }
    }
    return true;
}

void Widget::report(TouchEventType type) {
    // A callback may remove the widget from its parent and drop the last other reference. The
    // guard keeps it alive until both callbacks have been tried.
    RefGuard keep(this);
    if (_touchCallback) _touchCallback(this, type);
    if (type == TouchEventType::ENDED && _clickCallback) _clickCallback(this);
}

// Returning false declines the touch, so a disabled, hidden or detached widget does not start a
// press. The start position is stored before the callbacks run, so they can read it.
bool Widget::onTouchBegan(Touch* touch, Event*) {
    Vec2 p = touch->getLocation();
    if (!_enabled || !isRunning() || !isVisibleInTree() || !hitTest(p)) return false;
    _touchBeganPosition = _touchMovePosition = p;
    setHighlighted(true);
    report(TouchEventType::BEGAN);
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*) {
    _touchMovePosition = touch->getLocation();
    // The highlight follows the finger: it goes off when the touch leaves the widget and comes
    // back on return.
    setHighlighted(hitTest(_touchMovePosition));
    report(TouchEventType::MOVED);
}

void Widget::onTouchEnded(Touch* touch, Event*) {
    _touchEndPosition = touch->getLocation();
    bool inside = hitTest(_touchEndPosition);
    setHighlighted(false);
    // Lifting outside the widget reports CANCELED, which keeps the click callback from running;
    // report calls that one for ENDED alone.
    report(inside ? TouchEventType::ENDED : TouchEventType::CANCELED);
}

void Widget::onTouchCancelled(Touch* touch, Event*) {
    _touchEndPosition = touch->getLocation();
    setHighlighted(false);
    report(TouchEventType::CANCELED);
}

// ---- Button ----

Button* Button::create() { return create(""); }

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       TextureResType type) {
    return createHelper<Button>(normal, pressed, disabled, type);
}

Button::~Button() {
    for (Node* n : {static_cast<Node*>(_normal), static_cast<Node*>(_pressed), static_cast<Node*>(_disabled),
                    static_cast<Node*>(_title)}) {
        if (n) n->release();
    }
}

bool Button::init(const std::string& normal, const std::string& pressed, const std::string& disabled,
                  TextureResType type) {
    if (!Widget::init()) return false;
    loadTextures(normal, pressed, disabled, type);
    setTouchEnabled(true);
    return true;
}

// Puts a picture into a slot, making and retaining the sprite on first use and changing the
// existing sprite afterwards. It returns false and leaves the slot as it was when the name is
// empty or the picture cannot be found. PLIST names go to the sprite frame cache, other types to
// the texture cache.
bool Button::loadInto(Sprite*& slot, const std::string& name, TextureResType type) {
    if (name.empty()) return false;
    if (type == TextureResType::PLIST) {
        SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
        if (!frame) {
            log("Button: no sprite frame named '%s'", name.c_str());
            return false;
        }
        if (!slot) (slot = Sprite::createWithSpriteFrame(frame))->retain();
        else slot->setSpriteFrame(frame);
        return true;
    }
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(name);
    if (!texture) return false;
    if (!slot) (slot = Sprite::createWithTexture(texture))->retain();
    else slot->setTexture(name);
    return true;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType type) {
    loadTextureNormal(normal, type);
    loadTexturePressed(pressed, type);
    loadTextureDisabled(disabled, type);
}

void Button::loadTextureNormal(const std::string& name, TextureResType type) {
    if (!loadInto(_normal, name, type)) return;
    // The normal picture sets the button's size, and through setContentSize it also places the
    // other renderers again.
    setContentSize(_normal->getContentSize());
}

void Button::loadTexturePressed(const std::string& name, TextureResType type) {
    if (loadInto(_pressed, name, type)) _hasPressed = true;
    // The pressed picture does not change the button's size; it is stretched to fit it.
    // loadTextureDisabled works the same way.
    placeRenderers();
}

void Button::loadTextureDisabled(const std::string& name, TextureResType type) {
    if (loadInto(_disabled, name, type)) _hasDisabled = true;
    placeRenderers();
}

// The disabled picture comes before the pressed one. A button that is not bright but has no
// disabled picture falls through to the other two, and the result is null when no normal picture
// was loaded.
Sprite* Button::getVirtualRenderer() const {
    if (!_bright && _hasDisabled) return _disabled;
    if (_highlighted && _hasPressed) return _pressed;
    return _normal;
}

void Button::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    placeRenderers();
}

// Centres the pictures and stretches them to the content size: a picture 50 wide in a button 100
// wide gets a horizontal scale of 2. A picture with no width or height keeps scale 1 on that axis,
// which avoids dividing by zero. The title is centred but not scaled.
void Button::placeRenderers() {
    const Size& size = getContentSize();
    for (Sprite* s : {_normal, _pressed, _disabled}) {
        if (!s) continue;
        const Size& own = s->getContentSize();
        s->setPosition(size.width / 2, size.height / 2);
        s->setScale(own.width > 0 ? size.width / own.width : 1.f, own.height > 0 ? size.height / own.height : 1.f);
    }
    if (_title) _title->setPosition(size.width / 2, size.height / 2);
}

// The label is made on first use, so a button without a title has none. The font and colour
// setters below call this with an empty text to be sure there is a label to change.
void Button::setTitleText(const std::string& text) {
    if (!_title) {
        _title = Label::createWithSystemFont(text, "", 24);
        _title->retain();
        placeRenderers();
        return;
    }
    _title->setString(text);
}

std::string Button::getTitleText() const { return _title ? _title->getString() : std::string(); }

void Button::setTitleFontSize(float size) {
    if (!_title) setTitleText("");
    _title->setSystemFontSize(size);
}

void Button::setTitleFontName(const std::string& font) {
    if (!_title) setTitleText("");
    _title->setSystemFontName(font);
}

void Button::setTitleColor(const Color3B& color) {
    if (!_title) setTitleText("");
    _title->setTextColor(Color4B(color));
}

// The node is not a child, so the button's displayed colour and opacity do not cascade to it. They
// are handed over before each visit, which also picks up changes made since the last draw.
void Button::drawRenderer(Node* node, Renderer* renderer, const AffineTransform& toWorld) {
    node->updateDisplayedColor(_displayedColor);
    node->updateDisplayedOpacity(_displayedOpacity);
    node->visit(renderer, toWorld);
}

void Button::draw(Renderer* renderer, const AffineTransform& toWorld) {
    if (!renderer) return;
    if (Sprite* shown = getVirtualRenderer()) drawRenderer(shown, renderer, toWorld);
    // The title comes after the picture so that it lies on top.
    if (_title) drawRenderer(_title, renderer, toWorld);
}

}  // namespace ui
}  // namespace engine

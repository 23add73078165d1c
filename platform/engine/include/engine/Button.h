#pragma once
// Widgets: the touchable base (ui::Widget) and the image button (ui::Button).
//
// A widget with touch enabled owns a one-by-one touch listener bound to it (scene-graph
// priority), so it reacts only while it runs, is not paused and is visible with every
// ancestor; opacity does not matter (a button at opacity 0 still reacts). A touch is claimed
// when it begins inside the content box (and inside every enclosing scroll view's view) of
// an enabled widget; BEGAN follows. Each move reports MOVED and highlights the widget while
// the touch is inside. The end reports ENDED (then the click callback) when released inside,
// CANCELED when released outside or when the touch is cancelled. Widgets swallow the touches
// they claim unless setSwallowTouches(false). Callbacks may remove the widget: it lives until
// the callback returns. Colour and opacity cascade to the children.
#include <functional>
#include <string>

#include "engine/Node.h"

namespace engine {

class EventListenerTouchOneByOne;
class Event;
class Label;
class Sprite;
class Touch;

namespace ui {

// Where a picture comes from: a file (LOCAL) or the sprite-frame cache (PLIST).
enum class TextureResType { LOCAL = 0, PLIST = 1 };

class Widget : public Node {
public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    using TextureResType = ui::TextureResType;
    using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;
    using ClickCallback = std::function<void(Ref* sender)>;

    static Widget* create();
    bool init() override;
    ~Widget() override;

    void addTouchEventListener(const TouchCallback& callback) { _touchCallback = callback; }
    void addClickEventListener(const ClickCallback& callback) { _clickCallback = callback; }

    // A disabled widget ignores touches and shows itself dimmed (not bright).
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    void setBright(bool bright);
    bool isBright() const { return _bright; }
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchListener != nullptr; }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return _swallowTouches; }
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return _highlighted; }

    // Design coordinates of the current or last touch.
    const Vec2& getTouchBeganPosition() const { return _touchBeganPosition; }
    const Vec2& getTouchMovePosition() const { return _touchMovePosition; }
    const Vec2& getTouchEndPosition() const { return _touchEndPosition; }

    // Whether the world point lies in the content box and inside every enclosing scroll view.
    virtual bool hitTest(const Vec2& worldPoint) const;

    void onEnter() override;

protected:
    Widget() = default;
    template <class T, class... Args>
    friend T* engine::createHelper(Args&&... args);
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    void report(TouchEventType type);

    bool _enabled = true;
    bool _bright = true;
    bool _highlighted = false;
    bool _swallowTouches = true;
    EventListenerTouchOneByOne* _touchListener = nullptr;
    TouchCallback _touchCallback;
    ClickCallback _clickCallback;
    Vec2 _touchBeganPosition, _touchMovePosition, _touchEndPosition;
};

// An image button: the normal picture, the pressed one while a touch is on it, the disabled
// one when it is not bright (disabled). A picture that was not given falls back to the normal
// one. The content size is the normal picture's size; the other pictures are stretched to it.
// The pictures and the title are drawn under the children.
class Button : public Widget {
public:
    static Button* create();
    static Button* create(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "", TextureResType type = TextureResType::LOCAL);
    ~Button() override;
    virtual bool init(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureResType type);
    bool init() override { return init("", "", "", TextureResType::LOCAL); }

    // Empty names leave a picture out; a missing file or frame is logged and left out.
    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureResType type = TextureResType::LOCAL);
    void loadTextureNormal(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTexturePressed(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTextureDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);

    // The picture shown now (null when none is loaded).
    Sprite* getVirtualRenderer() const;
    Sprite* getRendererNormal() const { return _normal; }
    Sprite* getRendererClicked() const { return _pressed; }
    Sprite* getRendererDisabled() const { return _disabled; }

    // A centred title label over the pictures.
    void setTitleText(const std::string& text);
    std::string getTitleText() const;
    void setTitleFontSize(float size);
    void setTitleFontName(const std::string& font);
    void setTitleColor(const Color3B& color);
    Label* getTitleRenderer() const { return _title; }

    void setContentSize(const Size& size) override;
    void draw(Renderer* renderer, const AffineTransform& toWorld) override;

protected:
    Button() = default;
    template <class T, class... Args>
    friend T* engine::createHelper(Args&&... args);
    // Loads into `slot` (made on first use); false when the picture cannot be found.
    bool loadInto(Sprite*& slot, const std::string& name, TextureResType type);
    void placeRenderers();
    void drawRenderer(Node* renderer, Renderer* target, const AffineTransform& toWorld);
    Sprite* _normal = nullptr;
    Sprite* _pressed = nullptr;
    Sprite* _disabled = nullptr;
    bool _hasPressed = false, _hasDisabled = false;
    Label* _title = nullptr;
};

}  // namespace ui
}  // namespace engine

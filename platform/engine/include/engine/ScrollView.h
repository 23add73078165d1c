#pragma once
// A vertical scroll view (ui::ScrollView): a view of its content size onto an inner container
// that holds what is added to it. addChild, getChildByTag, getChildByName, getChildren,
// getChildrenCount, removeChild (and so removeChildByTag) and removeAllChildren act on the
// container, so content is added and found again through the view; getInnerContainer()
// reaches the container itself.
//
// - The container is at least as large as the view; a new or resized container (or view) shows
//   the top of the content.
// - Dragging moves the content by the touch's vertical travel (converted into the view's
//   space), clamped so the container always covers the view, no inertia. setBounceEnabled is
//   kept (isBounceEnabled) but the drag stays clamped either way: the game's lists all turn
//   bouncing off.
// - The view claims touches that begin inside it while it is enabled, and never swallows them:
//   listeners drawn over it (its content included) that claimed the touch without swallowing
//   keep receiving it, and nothing is cancelled when the content starts to move. A button in
//   the content swallows what it claims, so a drag that starts on a button does not scroll.
// - setEnabled(false) stops scrolling only; the content's own listeners keep working.
// - The content is drawn clipped to the view (and a widget in it takes touches only inside it).
#include "engine/Button.h"

namespace engine {
namespace ui {

class ScrollView : public Widget {
public:
    enum class Direction { NONE, VERTICAL };

    static ScrollView* create();
    bool init() override;

    void setDirection(Direction direction) { _direction = direction; }
    Direction getDirection() const { return _direction; }

    // The view size.
    void setContentSize(const Size& size) override;
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    Node* getInnerContainer() const { return _inner; }
    // Clamped to the range the drag allows.
    void setInnerContainerPosition(const Vec2& position);
    const Vec2& getInnerContainerPosition() const;

    void jumpToTop();
    void jumpToBottom();
    // 0: the top, 100: the bottom.
    void jumpToPercentVertical(float percent);

    void setBounceEnabled(bool enabled) { _bounce = enabled; }
    bool isBounceEnabled() const { return _bounce; }

    void setClippingEnabled(bool enabled) { _clipping = enabled; }
    bool isClippingEnabled() const { return _clipping; }

    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    Node* getChildByTag(int tag) const override;
    Node* getChildByName(const std::string& name) const override;
    const Vector<Node*>& getChildren() const override;
    size_t getChildrenCount() const override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    void visit(Renderer* renderer, const AffineTransform& parentToWorld) override;

protected:
    ScrollView() = default;
    template <class T, class... Args>
    friend T* engine::createHelper(Args&&... args);
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    float minContainerY() const;

    Node* _inner = nullptr;  // a child
    Direction _direction = Direction::VERTICAL;
    bool _clipping = true;
    bool _bounce = false;
    bool _dragging = false;
};

}  // namespace ui
}  // namespace engine

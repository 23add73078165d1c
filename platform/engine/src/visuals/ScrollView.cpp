/*
 * Implements a vertically scrolling view that clips its content. Children given to the view are
 * redirected to an inner container, and scrolling just moves that container. Each position change
 * made here goes through setInnerContainerPosition, which keeps the container covering the view.
 * Touch moves, jumps and size changes all end there.
 */
#include "engine/ScrollView.h"

#include <algorithm>

#include "engine/Renderer.h"
#include "engine/Touch.h"

namespace engine {
namespace ui {

ScrollView* ScrollView::create() { return createHelper<ScrollView>(); }

bool ScrollView::init() {
    // _inner must be set before the addChild below, which recognises the container by this pointer
    // and attaches it to the view itself.
    _inner = Node::create();
    _inner->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    _inner->setCascadeColorEnabled(true);
    _inner->setCascadeOpacityEnabled(true);
    addChild(_inner, 0);
    if (!Widget::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    setSwallowTouches(false);
    setTouchEnabled(true);
    return true;
}

void ScrollView::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    // Applies the container's size again so that it is not smaller than the new view; this also
    // scrolls back to the top.
    if (_inner) setInnerContainerSize(_inner->getContentSize());
}

void ScrollView::setInnerContainerSize(const Size& size) {
    const Size& view = getContentSize();
    _inner->setContentSize(Size(std::max(size.width, view.width), std::max(size.height, view.height)));
    jumpToTop();
}

const Size& ScrollView::getInnerContainerSize() const { return _inner->getContentSize(); }

// The container's y when its top meets the top of the view: a view 300 high with content 1000 high
// gives -700. At y 0 the bottom of the content shows.
float ScrollView::minContainerY() const { return getContentSize().height - _inner->getContentSize().height; }

void ScrollView::setInnerContainerPosition(const Vec2& position) {
    // x is fixed at 0. The inner min keeps the lower bound from exceeding 0, as std::clamp
    // requires.
    _inner->setPosition(Vec2(0, std::clamp(position.y, std::min(minContainerY(), 0.f), 0.f)));
}

const Vec2& ScrollView::getInnerContainerPosition() const { return _inner->getPosition(); }

void ScrollView::jumpToTop() { setInnerContainerPosition(Vec2(0, minContainerY())); }

void ScrollView::jumpToBottom() { setInnerContainerPosition(Vec2::ZERO); }

void ScrollView::jumpToPercentVertical(float percent) {
    // With a minimum of -700, 0 percent gives -700 (top), 25 gives -525 and 100 gives 0 (bottom).
    setInnerContainerPosition(Vec2(0, minContainerY() * (1.f - std::clamp(percent, 0.f, 100.f) / 100.f)));
}

// Node's own overloads call one another; the container itself goes through them to the view.
void ScrollView::addChild(Node* child) {
    if (child == _inner) return Widget::addChild(child);
    _inner->addChild(child);
}
void ScrollView::addChild(Node* child, int localZOrder) {
    if (child == _inner) return Widget::addChild(child, localZOrder);
    _inner->addChild(child, localZOrder);
}
void ScrollView::addChild(Node* child, int localZOrder, int tag) {
    if (child == _inner) return Widget::addChild(child, localZOrder, tag);
    _inner->addChild(child, localZOrder, tag);
}
void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child == _inner) return Widget::addChild(child, localZOrder, name);
    _inner->addChild(child, localZOrder, name);
}

// Before init() the container does not exist yet: the view answers for itself.
Node* ScrollView::getChildByTag(int tag) const { return _inner ? _inner->getChildByTag(tag) : Widget::getChildByTag(tag); }
Node* ScrollView::getChildByName(const std::string& name) const {
    return _inner ? _inner->getChildByName(name) : Widget::getChildByName(name);
}
const Vector<Node*>& ScrollView::getChildren() const { return _inner ? _inner->getChildren() : Widget::getChildren(); }
size_t ScrollView::getChildrenCount() const { return _inner ? _inner->getChildrenCount() : Widget::getChildrenCount(); }

void ScrollView::removeChild(Node* child, bool cleanup) {
    // The container itself cannot be removed this way, since the other methods depend on it.
    if (!child || child == _inner) return;
    if (child->getParent() == _inner) {
        _inner->removeChild(child, cleanup);
    } else {
        Widget::removeChild(child, cleanup);
    }
}

// Empties the container but leaves it attached to the view.
void ScrollView::removeAllChildrenWithCleanup(bool cleanup) { _inner->removeAllChildrenWithCleanup(cleanup); }

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
    // Remembers whether the widget accepted the touch, so that moves scroll only after an accepted
    // start.
    _dragging = Widget::onTouchBegan(touch, event);
    return _dragging;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
    Widget::onTouchMoved(touch, event);
    if (!_dragging || !_enabled || _direction != Direction::VERTICAL) return;
    // Both points are converted to the view's space, where the container's position is measured,
    // so the content follows the finger even when the view is scaled.
    float dy = convertToNodeSpace(touch->getLocation()).y - convertToNodeSpace(touch->getPreviousLocation()).y;
    setInnerContainerPosition(_inner->getPosition() + Vec2(0, dy));
}

void ScrollView::visit(Renderer* renderer, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    if (!_clipping || !renderer) {
        Widget::visit(renderer, parentToWorld);
        return;
    }
    AffineTransform toWorld = getNodeToParentTransform().concat(parentToWorld);
    // The clip needs the view's own rectangle in world space. Widget::visit still receives the
    // parent's transform, and popClip must follow it to balance the push.
    renderer->pushClip(toWorld.apply(Rect(Vec2::ZERO, getContentSize())));
    Widget::visit(renderer, parentToWorld);
    renderer->popClip();
}

}  // namespace ui
}  // namespace engine

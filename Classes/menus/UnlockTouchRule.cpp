/*
 * Judges whether a finished touch counts as a tap on an area that may lie inside scrolling lists.
 * addTouchEvent binds a listener to the area; when a touch ends it asks the caller's condition,
 * then the travel, then the enclosing scroll views, and runs the callback if all three pass.
 * endsOn is not part of that chain, so a callback has to call it itself to learn whether the touch
 * hit the area.
 */
#include "UnlockTouchRule.h"

#include <cmath>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/ScrollView.h"
#include "engine/Touch.h"

namespace {

// The scroll view's visible rectangle in world space.
engine::Rect visibleRect(const engine::ui::ScrollView* view) {
    const engine::Size size = view->getContentSize();
    const engine::Vec2 a = view->convertToWorldSpace(engine::Vec2(0, 0));
    const engine::Vec2 b = view->convertToWorldSpace(engine::Vec2(size.width, size.height));
    // The two corners may come out swapped under a negative scale, so they are sorted: (300, 0)
    // and (100, 200) give x 100 and width 200.
    return engine::Rect(std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}

}  // namespace

void UnlockTouchRule::addTouchEvent(engine::Node* area, float enableTouchLength, const std::function<bool()>& reacts,
                                    const std::function<void(engine::Touch*)>& judge) {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    // The list underneath has to receive the same touch in order to scroll.
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    listener->onTouchEnded = [area, enableTouchLength, reacts, judge](engine::Touch* touch, engine::Event*) {
        if (!reacts()) return;
        if (!isShortTravel(touch, enableTouchLength)) return;
        if (!isInsideVisibleArea(area, touch)) return;
        judge(touch);
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, area);
}

bool UnlockTouchRule::isShortTravel(const engine::Touch* touch, float enableTouchLength) {
    // Sideways movement is ignored. With a limit of 50, a touch from y 400 to y 350 passes and one
    // to y 349 does not.
    return std::fabs(touch->getStartLocation().y - touch->getLocation().y) <= enableTouchLength;
}

bool UnlockTouchRule::isInsideVisibleArea(const engine::Node* area, const engine::Touch* touch) {
    // The walk starts at the parent, so an area that is itself a scroll view is not tested against
    // its own rectangle. Without a scroll view above it, the area passes.
    for (const engine::Node* node = area->getParent(); node; node = node->getParent()) {
        const auto* view = dynamic_cast<const engine::ui::ScrollView*>(node);
        if (!view) continue;
        const engine::Rect rect = visibleRect(view);
        if (!rect.containsPoint(touch->getStartLocation()) || !rect.containsPoint(touch->getLocation())) return false;
    }
    return true;
}

bool UnlockTouchRule::endsOn(const engine::Node* area, const engine::Touch* touch) {
    const engine::Node* parent = area->getParent();
    // The bounding box is expressed in the parent's space, so without a parent there is nothing to
    // compare with.
    if (!parent) return false;
    return area->getBoundingBox().containsPoint(parent->convertToNodeSpace(touch->getLocation()));
}

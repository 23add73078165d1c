#pragma once
// The tap rule of the shop's touch areas: a touch counts as a tap on an area when its
// vertical travel is at most 50 (a longer one scrolls the list), it ends on the area, and it
// starts and ends inside the visible part of every scroll view the area lies in (a panel
// scrolled out of sight, under the header or below the list, takes nothing).
#include <functional>

namespace engine {
class Node;
class Touch;
}  // namespace engine

class UnlockTouchRule {
public:
    UnlockTouchRule() = delete;

    // A listener bound to the area that accepts every touch without swallowing it; at the
    // end of a touch for which `reacts` holds and that passes the rule, `judge` runs.
    static void addTouchEvent(engine::Node* area, float enableTouchLength, const std::function<bool()>& reacts,
                              const std::function<void(engine::Touch*)>& judge);
    static bool isShortTravel(const engine::Touch* touch, float enableTouchLength);
    static bool isInsideVisibleArea(const engine::Node* area, const engine::Touch* touch);
    // The end of the touch in the parent's space lies on the area's bounding box.
    static bool endsOn(const engine::Node* area, const engine::Touch* touch);
};

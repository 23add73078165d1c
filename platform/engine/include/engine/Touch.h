#pragma once
// One touch, in design coordinates (origin bottom-left). One touch at a time.
#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

class Touch : public Ref {
public:
    Touch() = default;
    int getId() const { return _id; }
    Vec2 getLocation() const { return _point; }
    Vec2 getPreviousLocation() const { return _prevPoint; }
    Vec2 getStartLocation() const { return _startPoint; }
    Vec2 getDelta() const { return _point - _prevPoint; }
    // Called by the dispatcher as the touch moves.
    void setTouchInfo(int id, const Vec2& point, bool start);

private:
    int _id = 0;
    Vec2 _point, _prevPoint, _startPoint;
};

}  // namespace engine

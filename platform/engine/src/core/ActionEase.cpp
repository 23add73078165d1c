/*
 * Wraps an interval action and bends its progress along a curve. The wrapper's own clock runs, and
 * its update() passes the eased value straight to the inner action's update(), so the inner
 * action's step() is not used. Start and stop are forwarded to keep both on the same target.
 */
#include "engine/ActionEase.h"

#include <cmath>

#include "Create.h"

namespace engine {

namespace {


constexpr float kPi = 3.14159265358979f;

template <class T>
T* withRate(T* ease, ActionInterval* action, float rate) {
    return finishCreate(ease, [&](T* a) {
        a->setRate(rate);
        return a->initWithAction(action);
    });
}

}  // namespace

bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) return false;
    _inner = action;
    // The wrapper holds its own reference until its destructor. When initialisation fails on a
    // null action, _inner is not set here, which is why the destructor checks it.
    _inner->retain();
    return ActionInterval::initWithDuration(action->getDuration());
}

ActionEase::~ActionEase() {
    if (_inner) _inner->release();
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void ActionEase::stop() {
    _inner->stop();
    ActionInterval::stop();
}

// The end bypasses the curve, so rounding in pow or sin cannot leave the inner action just short
// of its final state.
void ActionEase::update(float t) { _inner->update(t >= 1 ? 1.0f : ease(t)); }

EaseIn* EaseIn::create(ActionInterval* action, float rate) { return withRate(new EaseIn(), action, rate); }
// The inner action is cloned too, because two wrappers sharing one would overwrite each other's
// target and progress.
EaseIn* EaseIn::clone() const { return create(_inner->clone(), _rate); }
float EaseIn::ease(float t) const { return std::pow(t, _rate); }

EaseOut* EaseOut::create(ActionInterval* action, float rate) { return withRate(new EaseOut(), action, rate); }
EaseOut* EaseOut::clone() const { return create(_inner->clone(), _rate); }
float EaseOut::ease(float t) const { return std::pow(t, 1.0f / _rate); }

EaseInOut* EaseInOut::create(ActionInterval* action, float rate) { return withRate(new EaseInOut(), action, rate); }
EaseInOut* EaseInOut::clone() const { return create(_inner->clone(), _rate); }
// The second half mirrors the first. At rate 2, t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
float EaseInOut::ease(float t) const {
    const float u = t * 2;
    return u < 1 ? 0.5f * std::pow(u, _rate) : 1.0f - 0.5f * std::pow(2 - u, _rate);
}

EaseBackInOut* EaseBackInOut::create(ActionInterval* action) {
    return finishCreate(new EaseBackInOut(), [&](EaseBackInOut* a) { return a->initWithAction(action); });
}
EaseBackInOut* EaseBackInOut::clone() const { return create(_inner->clone()); }
// The result leaves the 0 to 1 range: about -0.1 at t = 0.25 and 1.1 at t = 0.75. The inner
// action's update() must cope with such values.
float EaseBackInOut::ease(float t) const {
    // The usual back curve, its overshoot widened for the two halves.
    const float s = 1.70158f * 1.525f;
    const float u = t * 2;
    if (u < 1) return (u * u * ((s + 1) * u - s)) / 2;
    const float v = u - 2;
    return (v * v * ((s + 1) * v + s)) / 2 + 1;
}

EaseSineOut* EaseSineOut::create(ActionInterval* action) {
    return finishCreate(new EaseSineOut(), [&](EaseSineOut* a) { return a->initWithAction(action); });
}
EaseSineOut* EaseSineOut::clone() const { return create(_inner->clone()); }
float EaseSineOut::ease(float t) const { return std::sin(t * kPi / 2); }

}  // namespace engine

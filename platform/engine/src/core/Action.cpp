/*
 * Turns frame times into the progress values that actions draw their effect from. Starting binds
 * the target and resets the clock or done flag, each step calls update(), and stopping clears only
 * the current target, so the original one stays known.
 */
#include "engine/Action.h"

#include <algorithm>

namespace engine {

void Action::startWithTarget(Node* target) {
    _originalTarget = target;
    _target = target;
}

void Action::stop() { _target = nullptr; }

void Action::step(float) {}

void Action::update(float) {}

bool ActionInterval::initWithDuration(float duration) {
    _duration = std::max(0.0f, duration);
    _elapsed = 0;
    return true;
}

bool ActionInterval::isDone() const { return _elapsed >= _duration - ACTION_TIME_EPSILON; }

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0;
}

void ActionInterval::step(float dt) {
    // A zero duration already counts as done here, so the division by it below is never reached.
    _elapsed += dt;
    // The last step lands on exactly 1, however the frames summed up.
    const float t = isDone() ? 1.0f : std::min(1.0f, std::max(0.0f, _elapsed / _duration));
    update(t);
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _done = false;
}

void ActionInstant::step(float) {
    _done = true;
    update(1.0f);
}

}  // namespace engine

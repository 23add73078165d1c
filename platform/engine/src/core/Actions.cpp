/*
 * Drives node properties from a progress value t, normally 0 to 1. A simple action reads the
 * node's state in startWithTarget, then update computes the property from that start, the
 * configured end and t. The create functions hand back an autoreleased object, or null when init
 * fails. Groups hold a reference on their inner actions and put them through the same start,
 * update, stop order. An inner call may stop the whole group, so groups test _target again before
 * they go on.
 */
#include "engine/Actions.h"

#include <algorithm>
#include <cmath>

#include "Create.h"

#include "engine/Node.h"

namespace engine {

namespace {


float clamp01(float t) { return std::min(1.0f, std::max(0.0f, t)); }

// t is not clamped here, so eased progress past 1 extrapolates: 10 to 20 at t = 1.1 gives 21.
float lerp(float a, float b, float t) { return a + (b - a) * t; }

// Eased progress may overshoot; a byte channel stays within its range.
uint8_t lerpByte(uint8_t a, uint8_t b, float t) {
    // Rounding instead of truncating: 0 to 255 at t = 0.5 is 127.5 and becomes 128.
    const float v = std::round(lerp(a, b, t));
    // The clamp must come before the cast, because converting a float outside the range of uint8_t
    // is undefined. Fading 0 to 255 at t = 1.1 computes about 280 and is held at 255.
    return static_cast<uint8_t>(std::min(255.0f, std::max(0.0f, v)));
}

}  // namespace

// ---- DelayTime ----

DelayTime* DelayTime::create(float duration) {
    return finishCreate(new DelayTime(), [&](DelayTime* a) { return a->initWithDuration(duration); });
}

DelayTime* DelayTime::clone() const { return create(_duration); }

// ---- MoveBy / MoveTo ----

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return finishCreate(new MoveBy(), [&](MoveBy* a) { return a->initWithDuration(duration, delta); });
}

bool MoveBy::initWithDuration(float duration, const Vec2& delta) {
    _delta = delta;
    return ActionInterval::initWithDuration(duration);
}

// Copies the configuration only; _start and _previous are captured when the copy itself is
// started.
MoveBy* MoveBy::clone() const { return create(_duration, _delta); }

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Both begin at the node's position, so the first update sees no outside movement.
    _start = _previous = target->getPosition();
}

// Adds its own movement on top of whatever else moves the node. With start 0 and delta 100, t =
// 0.5 sets 50; if other code then puts the node at 60, the next step at t = 0.6 shifts _start to
// 10 and sets 70. Two moves on one node therefore add up.
void MoveBy::update(float t) {
    if (!_target) return;
    // What moved the node since the last step (other actions, code) shifts this move's base.
    _start += _target->getPosition() - _previous;
    // _previous must hold exactly what is set here, or the next step would take the difference for
    // outside movement.
    _previous = _start + _delta * t;
    _target->setPosition(_previous);
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return finishCreate(new MoveTo(), [&](MoveTo* a) { return a->initWithDuration(duration, position); });
}

bool MoveTo::initWithDuration(float duration, const Vec2& position) {
    _end = position;
    return ActionInterval::initWithDuration(duration);
}

// Passes _end and not _delta, which depends on where the last start happened.
MoveTo* MoveTo::clone() const { return create(_duration, _end); }

// Reduces the absolute move to a relative one and inherits update: from x = 30 to 100 gives a
// delta of 70. Since that update follows outside movement, a node pushed by 10 meanwhile finishes
// at 110.
void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    _delta = _end - target->getPosition();
}

// ---- Fades ----

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return finishCreate(new FadeTo(), [&](FadeTo* a) { return a->initWithDuration(duration, opacity); });
}

bool FadeTo::initWithDuration(float duration, uint8_t opacity) {
    _to = opacity;
    return ActionInterval::initWithDuration(duration);
}

FadeTo* FadeTo::clone() const { return create(_duration, _to); }

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at start and not at creation, so a fade inside a Sequence begins from what the earlier
    // parts left.
    _from = target->getOpacity();
}

void FadeTo::update(float t) {
    if (_target) _target->setOpacity(lerpByte(_from, _to, t));
}

FadeIn* FadeIn::create(float duration) {
    // Only the end value is fixed. The fade begins at the node's current opacity, so a node
    // already at 255 shows no change.
    return finishCreate(new FadeIn(), [&](FadeIn* a) { return a->initWithDuration(duration, 255); });
}

FadeIn* FadeIn::clone() const { return create(_duration); }

FadeOut* FadeOut::create(float duration) {
    return finishCreate(new FadeOut(), [&](FadeOut* a) { return a->initWithDuration(duration, 0); });
}

FadeOut* FadeOut::clone() const { return create(_duration); }

// ---- TintTo ----

TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue) {
    return create(duration, Color3B(red, green, blue));
}

TintTo* TintTo::create(float duration, const Color3B& color) {
    return finishCreate(new TintTo(), [&](TintTo* a) { return a->initWithDuration(duration, color); });
}

bool TintTo::initWithDuration(float duration, const Color3B& color) {
    _to = color;
    return ActionInterval::initWithDuration(duration);
}

TintTo* TintTo::clone() const { return create(_duration, _to); }

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target->getColor();
}

// The channels are interpolated and rounded independently, each clamped by lerpByte.
void TintTo::update(float t) {
    if (_target)
        _target->setColor(Color3B(lerpByte(_from.r, _to.r, t), lerpByte(_from.g, _to.g, t), lerpByte(_from.b, _to.b, t)));
}

// ---- Scales ----

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return finishCreate(new ScaleTo(), [&](ScaleTo* a) { return a->initWithDuration(duration, scaleX, scaleY); });
}

bool ScaleTo::initWithDuration(float duration, float scaleX, float scaleY) {
    _endX = scaleX;
    _endY = scaleY;
    return ActionInterval::initWithDuration(duration);
}

ScaleTo* ScaleTo::clone() const { return create(_duration, _endX, _endY); }

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getScaleX();
    _startY = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (_target) _target->setScale(lerp(_startX, _endX, t), lerp(_startY, _endY, t));
}

ScaleBy* ScaleBy::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    // Stores factors and skips ScaleTo's init, since the end scales are unknown until a node is
    // given.
    return finishCreate(new ScaleBy(), [&](ScaleBy* a) {
        a->_byX = scaleX;
        a->_byY = scaleY;
        return a->ActionInterval::initWithDuration(duration);
    });
}

ScaleBy* ScaleBy::clone() const { return create(_duration, _byX, _byY); }

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    _endX = _startX * _byX;
    _endY = _startY * _byY;
}

// ---- Rotations ----

RotateTo* RotateTo::create(float duration, float degrees) {
    return finishCreate(new RotateTo(), [&](RotateTo* a) { return a->initWithDuration(duration, degrees); });
}

bool RotateTo::initWithDuration(float duration, float degrees) {
    _to = degrees;
    return ActionInterval::initWithDuration(duration);
}

RotateTo* RotateTo::clone() const { return create(_duration, _to); }

// Picks the shorter way round. From 350 to 10 the difference is -340, which becomes +20, so the
// node turns forward to 370 and not back through 340 degrees.
void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getRotation();
    // fmod leaves a value strictly between -360 and 360, so one correction of 360 below is enough.
    // Exactly 180 or -180 is left alone and keeps its direction.
    _diff = std::fmod(_to - _start, 360.0f);
    if (_diff > 180) _diff -= 360;
    if (_diff < -180) _diff += 360;
}

void RotateTo::update(float t) {
    // From t = 1 on the angle is pinned to the end, so eased overshoot is not shown. The final
    // angle equals _to up to full turns.
    if (_target) _target->setRotation(t >= 1 ? _start + _diff : _start + _diff * t);
}

RotateBy* RotateBy::create(float duration, float degrees) {
    return finishCreate(new RotateBy(), [&](RotateBy* a) { return a->initWithDuration(duration, degrees); });
}

bool RotateBy::initWithDuration(float duration, float degrees) {
    // Not reduced modulo 360: a delta of 720 makes two full turns.
    _delta = degrees;
    return ActionInterval::initWithDuration(duration);
}

RotateBy* RotateBy::clone() const { return create(_duration, _delta); }

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getRotation();
}

void RotateBy::update(float t) {
    if (_target) _target->setRotation(_start + _delta * t);
}

// ---- Blink ----

Blink* Blink::create(float duration, int times) {
    return finishCreate(new Blink(), [&](Blink* a) { return a->initWithDuration(duration, times); });
}

bool Blink::initWithDuration(float duration, int times) {
    // A negative count becomes 0, and update handles 0 before it divides by _times.
    _times = std::max(0, times);
    return ActionInterval::initWithDuration(duration);
}

Blink* Blink::clone() const { return create(_duration, _times); }

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _originalVisible = target->isVisible();
}

void Blink::update(float t) {
    if (!_target) return;
    if (t >= 1 || _times == 0) {
        _target->setVisible(_originalVisible);
        return;
    }
    // Each blink: hidden for the first half of its slice, shown for the second.
    const float slice = 1.0f / static_cast<float>(_times);
    // With 2 blinks a slice is 0.5: t = 0.1 is hidden, t = 0.3 lies past 0.25 and is shown, t =
    // 0.5 starts the next slice hidden. The node's original visibility plays no part until the
    // end.
    _target->setVisible(std::fmod(t, slice) > slice / 2);
}

void Blink::stop() {
    // An early stop could fall in a hidden half, so visibility is put back first, while _target is
    // still there to use.
    if (_target) _target->setVisible(_originalVisible);
    ActionInterval::stop();
}

// ---- Instants ----

Show* Show::create() {
    return finishCreate(new Show(), [](Show*) { return true; });
}
Show* Show::clone() const { return create(); }
// Progress is ignored: whichever value arrives, the change is applied in full.
void Show::update(float) {
    if (_target) _target->setVisible(true);
}

Hide* Hide::create() {
    return finishCreate(new Hide(), [](Hide*) { return true; });
}
Hide* Hide::clone() const { return create(); }
void Hide::update(float) {
    if (_target) _target->setVisible(false);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    return finishCreate(new RemoveSelf(), [&](RemoveSelf* a) {
        a->_cleanup = cleanup;
        return true;
    });
}
RemoveSelf* RemoveSelf::clone() const { return create(_cleanup); }
void RemoveSelf::update(float) {
    // The removal may stop this action and the group around it, so nothing is touched after the
    // call.
    if (_target) _target->removeFromParentAndCleanup(_cleanup);
}

CallFunc* CallFunc::create(const std::function<void()>& fn) {
    return finishCreate(new CallFunc(), [&](CallFunc* a) {
        a->_fn = fn;
        return true;
    });
}
CallFunc* CallFunc::clone() const { return create(_fn); }
void CallFunc::update(float) {
    // Calling an empty std::function would throw std::bad_function_call.
    if (!_fn) return;
    const std::function<void()> fn = _fn;  // the call may release this action
    fn();
}

// ---- Groups ----

ActionGroup::~ActionGroup() {
    // Balances the retain made for each entry in setActions.
    for (FiniteTimeAction* a : _actions) a->release();
}

// Takes a reference on each action and drops null entries, so indices in _actions may differ from
// those in the given list. It appends, so it is meant to run once per group.
void ActionGroup::setActions(const std::vector<FiniteTimeAction*>& actions) {
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        a->retain();
        _actions.push_back(a);
    }
}

std::vector<FiniteTimeAction*> ActionGroup::cloneActions() const {
    std::vector<FiniteTimeAction*> copies;
    // Copies made by the create functions here are autoreleased; the new group has to retain them,
    // through setActions, before the pool drains.
    for (const FiniteTimeAction* a : _actions) copies.push_back(a->clone());
    return copies;
}

// ---- Sequence ----

Sequence* Sequence::createWithVector(const std::vector<FiniteTimeAction*>& actions) {
    return finishCreate(new Sequence(), [&](Sequence* a) { return a->initWithActions(actions); });
}

// Lays the parts end to end: durations 1, 2 and 0.5 give starts 0, 1 and 3 and a total of 3.5.
// _starts runs parallel to _actions, so it is filled after null entries are gone.
bool Sequence::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
    setActions(actions);
    float total = 0;
    for (FiniteTimeAction* a : _actions) {
        _starts.push_back(total);
        total += a->getDuration();
    }
    return ActionInterval::initWithDuration(total);
}

void Sequence::startWithTarget(Node* target) {
    if (_currentStarted && _current < _actions.size()) _actions[_current]->stop();  // restarted mid-way
    ActionInterval::startWithTarget(target);
    // Back to the first part, which update starts lazily; later parts thus read the node's state
    // only when their turn comes.
    _current = 0;
    _currentStarted = false;
}

void Sequence::update(float t) {
    // At the end the times are not compared, because rounding in t * _duration could leave the
    // last part just short of done.
    const bool toEnd = t >= 1;
    const float now = t * _duration;
    while (_target && _current < _actions.size()) {
        FiniteTimeAction* part = _actions[_current];
        if (!_currentStarted) {
            // Set before the start call, so a stop made from inside it also reaches this part.
            _currentStarted = true;
            part->startWithTarget(_target);
        }
        const float local = now - _starts[_current];
        const float d = part->getDuration();
        if (!toEnd && local < d - ACTION_TIME_EPSILON) {
            // The clamp keeps negative eased progress away from the part, and the test on d avoids
            // dividing by zero for instants.
            part->update(d > 0 ? clamp01(local / d) : 1.0f);
            return;
        }
        part->update(1.0f);
        if (!_target) return;  // the part stopped the whole action (remove-self, stopAllActions)
        part->stop();
        _currentStarted = false;
        ++_current;
    }
}

void Sequence::stop() {
    if (_currentStarted && _current < _actions.size()) {
        // Cleared before the part is stopped, so a nested stop does not stop it twice.
        _currentStarted = false;
        _actions[_current]->stop();
    }
    ActionInterval::stop();
}

// ---- Spawn ----

Spawn* Spawn::createWithVector(const std::vector<FiniteTimeAction*>& actions) {
    return finishCreate(new Spawn(), [&](Spawn* a) { return a->initWithActions(actions); });
}

bool Spawn::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
    setActions(actions);
    float longest = 0;
    // The group lasts as long as its longest part; an empty one has duration 0.
    for (FiniteTimeAction* a : _actions) longest = std::max(longest, a->getDuration());
    return ActionInterval::initWithDuration(longest);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Sized before the parts start, because update indexes _finished by part and stop is bounded
    // by it.
    _finished.assign(_actions.size(), false);
    for (FiniteTimeAction* a : _actions) {
        // Starting a part may have stopped the group; the remaining parts are then not started.
        if (!_target) return;
        a->startWithTarget(target);
    }
}

// All parts share one clock but end on their own. With parts of 1 and 2 s, t = 0.75 means 1.5 s:
// the first gets its final update and stop once, the second progress 0.75.
void Spawn::update(float t) {
    const bool toEnd = t >= 1;
    const float now = t * _duration;
    for (size_t i = 0; i < _actions.size() && _target; ++i) {
        if (_finished[i]) continue;
        FiniteTimeAction* part = _actions[i];
        const float d = part->getDuration();
        if (!toEnd && now < d - ACTION_TIME_EPSILON) {
            part->update(d > 0 ? clamp01(now / d) : 1.0f);
            continue;
        }
        // Marked before the last update, so a stop from inside that call does not come back to
        // this part.
        _finished[i] = true;
        part->update(1.0f);
        if (!_target) return;
        part->stop();
    }
}

void Spawn::stop() {
    // The second bound covers a stop before any start, when _finished is still empty.
    for (size_t i = 0; i < _actions.size() && i < _finished.size(); ++i) {
        if (!_finished[i]) {
            _finished[i] = true;
            _actions[i]->stop();
        }
    }
    ActionInterval::stop();
}

// ---- Repeat ----

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) {
    return finishCreate(new Repeat(), [&](Repeat* a) { return a->initWithAction(action, times); });
}

bool Repeat::initWithAction(FiniteTimeAction* action, unsigned int times) {
    // Makes create return null, and is why the destructor allows for a null _inner.
    if (!action) return false;
    _inner = action;
    _inner->retain();
    _times = times;
    // Zero times gives duration 0, and the loop in update then never runs.
    return ActionInterval::initWithDuration(action->getDuration() * static_cast<float>(times));
}

Repeat::~Repeat() {
    if (_inner) _inner->release();
}

// _inner can be used unchecked, as no Repeat survives create without one.
Repeat* Repeat::clone() const { return create(_inner->clone(), _times); }

void Repeat::startWithTarget(Node* target) {
    if (_innerStarted) _inner->stop();
    ActionInterval::startWithTarget(target);
    _count = 0;
    _innerStarted = false;
}

// Works like Sequence with one part played _times over. For a 2 s action 3 times, t = 0.5 means 3
// s: round 0 is finished, round 1 starts and gets progress 0.5. An instant inner action runs all
// its rounds in a single update.
void Repeat::update(float t) {
    const bool toEnd = t >= 1;
    const float now = t * _duration;
    const float d = _inner->getDuration();
    while (_target && _count < _times) {
        if (!_innerStarted) {
            _innerStarted = true;
            _inner->startWithTarget(_target);
        }
        const float local = now - d * static_cast<float>(_count);
        if (!toEnd && local < d - ACTION_TIME_EPSILON) {
            _inner->update(d > 0 ? clamp01(local / d) : 1.0f);
            return;
        }
        _inner->update(1.0f);
        if (!_target) return;
        _inner->stop();
        _innerStarted = false;
        ++_count;
    }
}

void Repeat::stop() {
    if (_innerStarted) {
        // Cleared first, for the same reason as in Sequence: a nested stop must find nothing left
        // to stop.
        _innerStarted = false;
        _inner->stop();
    }
    ActionInterval::stop();
}

// ---- RepeatForever ----

RepeatForever* RepeatForever::create(ActionInterval* action) {
    return finishCreate(new RepeatForever(), [&](RepeatForever* a) { return a->initWithAction(action); });
}

bool RepeatForever::initWithAction(ActionInterval* action) {
    if (!action) return false;
    _inner = action;
    _inner->retain();
    // There is no total length to give, so the duration is 0 and step feeds time straight to the
    // inner action.
    return ActionInterval::initWithDuration(0);
}

RepeatForever::~RepeatForever() {
    if (_inner) _inner->release();
}

RepeatForever* RepeatForever::clone() const { return create(_inner->clone()); }

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    if (!_target) return;
    _elapsed += dt;
    _inner->step(dt);
    // Bounded: very short rounds catch up within one frame, up to a limit.
    for (int round = 0; round < 10000 && _target && _inner->isDone(); ++round) {
        // Read before the restart below, which begins a new round with its own elapsed time.
        const float leftover = std::max(0.0f, _inner->getElapsed() - _inner->getDuration());
        _inner->stop();
        _inner->startWithTarget(_target);
        if (_inner->getDuration() <= ACTION_TIME_EPSILON) break;  // zero-length rounds: one a frame
        _inner->step(leftover);
    }
}

void RepeatForever::stop() {
    // The inner action goes first so it can undo its effect, as Blink restores visibility.
    _inner->stop();
    ActionInterval::stop();
}

}  // namespace engine

#pragma once
// Actions: objects that change a node over time, stepped by the ActionManager once a frame.
//
// Timing is fixed-step and deterministic. An interval action adds each frame's dt to its
// elapsed time from its first step on (the frame after runAction); it is done on the frame
// whose accumulated time reaches its duration. A tiny tolerance (ACTION_TIME_EPSILON) absorbs
// float accumulation, so 45 frames of 1/30 s complete a 1.5 s action. Instant actions are done
// on their first step, and inside a sequence they run in the frame their turn comes.
//
// Subclasses override update(t) (t from 0 to 1, 1 exactly on the last step) and, when they read
// the target's state at the start, startWithTarget (calling the base). stop() is called once
// the action is done or removed; a target that is being destroyed is not touched again.
#include "engine/Ref.h"

namespace engine {

class Node;

// Tolerance, in seconds, when comparing accumulated time with a duration.
constexpr float ACTION_TIME_EPSILON = 1e-4f;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    // A fresh copy in its initial state, autoreleased.
    virtual Action* clone() const = 0;
    // The reversed action (autoreleased), or null when the kind cannot be reversed.
    virtual Action* reverse() const { return nullptr; }

    virtual bool isDone() const { return true; }
    virtual void startWithTarget(Node* target);
    virtual void stop();
    // Advances by one frame of dt seconds.
    virtual void step(float dt);
    // Applies the state at progress t (0 to 1).
    virtual void update(float t);

    Node* getTarget() const { return _target; }
    void setTarget(Node* target) { _target = target; }
    Node* getOriginalTarget() const { return _originalTarget; }
    void setOriginalTarget(Node* target) { _originalTarget = target; }

    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

protected:
    Action() = default;
    Node* _target = nullptr;          // null once stopped
    Node* _originalTarget = nullptr;  // the node it was started on
    int _tag = INVALID_TAG;
};

// An action with a known duration.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }
    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override { return nullptr; }

protected:
    FiniteTimeAction() = default;
    float _duration = 0;
};

// An action that lasts its duration; elapsed time accumulates per step.
class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float duration);
    float getElapsed() const { return _elapsed; }
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override { return nullptr; }

protected:
    ActionInterval() = default;
    float _elapsed = 0;
};

// An action that happens at once: done on its first step.
class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return _done; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override { return nullptr; }

protected:
    ActionInstant() = default;
    bool _done = false;
};

}  // namespace engine

#pragma once
// Easing: wraps an interval action and reshapes its progress. The eased progress is exactly 1
// on the last step; in between it may overshoot (the "back" curves), which the wrapped
// actions accept (byte values such as opacity are clamped).
#include "engine/Action.h"

namespace engine {

class ActionEase : public ActionInterval {
public:
    bool initWithAction(ActionInterval* action);
    ~ActionEase() override;
    ActionInterval* getInnerAction() const { return _inner; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    ActionEase() = default;
    virtual float ease(float t) const = 0;
    ActionInterval* _inner = nullptr;  // retained
};

// The eases shaped by a rate (the power of their curve).
class EaseRateAction : public ActionEase {
public:
    float getRate() const { return _rate; }
    void setRate(float rate) { _rate = rate; }

protected:
    EaseRateAction() = default;
    float _rate = 2;
};

// t^rate: slow start.
class EaseIn : public EaseRateAction {
public:
    static EaseIn* create(ActionInterval* action, float rate);
    EaseIn* clone() const override;

protected:
    EaseIn() = default;
    float ease(float t) const override;
};

// t^(1/rate): slow end.
class EaseOut : public EaseRateAction {
public:
    static EaseOut* create(ActionInterval* action, float rate);
    EaseOut* clone() const override;

protected:
    EaseOut() = default;
    float ease(float t) const override;
};

// Slow start and end.
class EaseInOut : public EaseRateAction {
public:
    static EaseInOut* create(ActionInterval* action, float rate);
    EaseInOut* clone() const override;

protected:
    EaseInOut() = default;
    float ease(float t) const override;
};

// Pulls back a little before starting and overshoots a little before settling.
class EaseBackInOut : public ActionEase {
public:
    static EaseBackInOut* create(ActionInterval* action);
    EaseBackInOut* clone() const override;

protected:
    EaseBackInOut() = default;
    float ease(float t) const override;
};

// A quarter sine: quick start, gentle end.
class EaseSineOut : public ActionEase {
public:
    static EaseSineOut* create(ActionInterval* action);
    EaseSineOut* clone() const override;

protected:
    EaseSineOut() = default;
    float ease(float t) const override;
};

}  // namespace engine

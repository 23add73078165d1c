#pragma once
// The action kinds: timed changes of position, opacity, colour, scale, rotation and
// visibility, the instant ones, and the combinations (sequence, spawn, repeat).
//
// Values start from the target's state when the action starts (MoveBy moves from where the
// node is then, FadeIn fades from its current opacity). Moves stack: each step adds the
// move's own progress to wherever other actions or code put the node since its last step,
// so a drift and a bob on one node add up. MoveTo fixes its delta when it starts. Composites drive their parts by time:
// a sequence's parts run one after the other, the time left over by one going to the next,
// so a sequence ends on the frame its total time is reached and instant parts run in the
// frame their turn comes. Null entries in a sequence or spawn are skipped, so lists may end
// with the customary nullptr.
#include <functional>
#include <vector>

#include "engine/Action.h"
#include "engine/Types.h"

namespace engine {

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    DelayTime* clone() const override;
    void update(float) override {}

protected:
    DelayTime() = default;
};

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    bool initWithDuration(float duration, const Vec2& delta);
    MoveBy* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveBy() = default;
    Vec2 _start, _previous, _delta;
};

// A MoveBy whose delta is the way from the start position to the given one.
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);
    bool initWithDuration(float duration, const Vec2& position);
    MoveTo* clone() const override;
    void startWithTarget(Node* target) override;

protected:
    MoveTo() = default;
    Vec2 _end;
};

// From the target's opacity to the given one.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    bool initWithDuration(float duration, uint8_t opacity);
    FadeTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    FadeTo() = default;
    uint8_t _from = 0, _to = 0;
};

class FadeIn : public FadeTo {  // to 255
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;

protected:
    FadeIn() = default;
};

class FadeOut : public FadeTo {  // to 0
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;

protected:
    FadeOut() = default;
};

// From the target's colour to the given one; over 0 s it sets the colour on its first step.
class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, uint8_t red, uint8_t green, uint8_t blue);
    static TintTo* create(float duration, const Color3B& color);
    bool initWithDuration(float duration, const Color3B& color);
    TintTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    TintTo() = default;
    Color3B _from, _to;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool initWithDuration(float duration, float scaleX, float scaleY);
    ScaleTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ScaleTo() = default;
    float _startX = 1, _startY = 1, _endX = 1, _endY = 1;
};

// Multiplies the target's scale when it starts.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    ScaleBy* clone() const override;
    void startWithTarget(Node* target) override;

protected:
    ScaleBy() = default;
    float _byX = 1, _byY = 1;
};

// To an angle (degrees, clockwise) the short way round.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    bool initWithDuration(float duration, float degrees);
    RotateTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    RotateTo() = default;
    float _to = 0, _start = 0, _diff = 0;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    bool initWithDuration(float duration, float degrees);
    RotateBy* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    RotateBy() = default;
    float _delta = 0, _start = 0;
};

// Hides and shows the target `times` times; its visibility is restored when done or stopped.
class Blink : public ActionInterval {
public:
    static Blink* create(float duration, int times);
    bool initWithDuration(float duration, int times);
    Blink* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

protected:
    Blink() = default;
    int _times = 0;
    bool _originalVisible = true;
};

class Show : public ActionInstant {
public:
    static Show* create();
    Show* clone() const override;
    void update(float t) override;

protected:
    Show() = default;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    Hide* clone() const override;
    void update(float t) override;

protected:
    Hide() = default;
};

// Removes the target from its parent (with cleanup unless told otherwise).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    RemoveSelf* clone() const override;
    void update(float t) override;

protected:
    RemoveSelf() = default;
    bool _cleanup = true;
};

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(const std::function<void()>& fn);
    CallFunc* clone() const override;
    void update(float t) override;

protected:
    CallFunc() = default;
    std::function<void()> _fn;
};

// What Sequence and Spawn share: parts retained in order, nulls left out, and the
// customary creation forms (`create(a, b, ..., nullptr)`).
class ActionGroup : public ActionInterval {
public:
    ~ActionGroup() override;
    size_t getActionCount() const { return _actions.size(); }

protected:
    ActionGroup() = default;
    void setActions(const std::vector<FiniteTimeAction*>& actions);
    std::vector<FiniteTimeAction*> cloneActions() const;  // autoreleased copies
    std::vector<FiniteTimeAction*> _actions;               // retained
};

template <class Derived>
class ActionGroupOf : public ActionGroup {
public:
    template <class... Actions>
    static Derived* create(Actions... actions) {
        return Derived::createWithVector(std::vector<FiniteTimeAction*>{actions...});
    }
    static Derived* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
        return Derived::createWithVector({first, second});
    }
};

class Sequence : public ActionGroupOf<Sequence> {
public:
    static Sequence* createWithVector(const std::vector<FiniteTimeAction*>& actions);
    bool initWithActions(const std::vector<FiniteTimeAction*>& actions);
    Sequence* clone() const override { return createWithVector(cloneActions()); }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

protected:
    Sequence() = default;
    std::vector<float> _starts;  // start time of each part
    size_t _current = 0;         // the part that runs
    bool _currentStarted = false;
};

// Runs its parts together; it lasts as long as the longest.
class Spawn : public ActionGroupOf<Spawn> {
public:
    static Spawn* createWithVector(const std::vector<FiniteTimeAction*>& actions);
    bool initWithActions(const std::vector<FiniteTimeAction*>& actions);
    Spawn* clone() const override { return createWithVector(cloneActions()); }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

protected:
    Spawn() = default;
    std::vector<bool> _finished;
};

// Runs its action `times` times in a row.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned int times);
    bool initWithAction(FiniteTimeAction* action, unsigned int times);
    ~Repeat() override;

    Repeat* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    FiniteTimeAction* getInnerAction() const { return _inner; }

protected:
    Repeat() = default;
    FiniteTimeAction* _inner = nullptr;  // retained
    unsigned int _times = 0;
    unsigned int _count = 0;  // finished rounds
    bool _innerStarted = false;
};

// Runs its action again and again; never done. Time left over at the end of a round goes to
// the next one; a round of zero length runs once a frame.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);
    bool initWithAction(ActionInterval* action);
    ~RepeatForever() override;

    RepeatForever* clone() const override;
    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void update(float) override {}
    void stop() override;
    ActionInterval* getInnerAction() const { return _inner; }

protected:
    RepeatForever() = default;
    ActionInterval* _inner = nullptr;  // retained
};

}  // namespace engine

#pragma once
// Runs the actions of every node. The director schedules it with Scheduler::PRIORITY_SYSTEM,
// so actions advance before the nodes' own updates in each frame.
//
// Actions added during a frame's action pass make their first step in the next frame. A paused
// target's actions keep their state and wait. Actions are retained while they run; the target
// is retained while its actions step, so a node removing itself from inside its own action
// survives until the step returns. The manager does not keep targets alive otherwise: a node's
// destructor calls targetDestroyed().
#include <memory>

#include "engine/Ref.h"

namespace engine {

class Action;
class Node;

class ActionManager : public Ref {
public:
    ActionManager();
    ~ActionManager() override;

    // Starts the action on the target (startWithTarget is called at once). `paused`: the
    // target's paused state when it has no actions yet; otherwise its current state holds.
    void addAction(Action* action, Node* target, bool paused);

    // The remove functions stop() the actions they remove.
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);      // the first with the tag
    void removeAllActionsByTag(int tag, Node* target);
    // Forgets the target's actions without touching the target (its destructor is running).
    void targetDestroyed(Node* target);

    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfRunningActions() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(Node* target) const;

    // One frame: steps every action of every unpaused target, in order of arrival.
    void update(float dt);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine

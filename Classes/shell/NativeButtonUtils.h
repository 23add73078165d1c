#pragma once
// The device back key and the host's quit dialog. A screen arms the key when it has entered;
// a released back key then asks the host for its quit dialog once, until the host reports
// that the dialog was declined.
#include "Singleton.h"

namespace engine {
class EventListenerKeyboard;
class Node;
}  // namespace engine

namespace Qel {

class NativeButtonUtils : public Singleton<NativeButtonUtils> {
public:
    enum State : int {
        STATE_NONE = 0,     // no back key armed
        STATE_ARMED = 1,    // armed
        STATE_DIALOG = 2,   // the host's quit dialog is showing
    };

    NativeButtonUtils() = default;
    ~NativeButtonUtils();

    // Arms the back key with a listener bound to the node (it goes when the node goes),
    // replacing any listener armed before.
    void addBackKeyEvent(engine::Node* node);
    void removeBackKeyEvent();
    void createGameExitDialog();
    // The host's quit dialog was declined: the back key works again.
    void removeGameExitDialog();

    int getState() const { return state; }

private:
    void forgetListener();

    int state = STATE_NONE;
    // Retained while kept, so that a listener that went with its node is never touched
    // after it was freed.
    engine::EventListenerKeyboard* listener = nullptr;
};

}  // namespace Qel

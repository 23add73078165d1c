#pragma once
// The talk history's dialog, opened from the home screen at its modal depth: three buttons for
// the current stage's story, opening and lost-battle talks (the last one grey and inactive
// until the stage's man has won a battle against the girl). Each lays a TalkHistoryLayer over
// the screen, on the dialog's parent, and leaves the dialog open beneath it.
#include "SimpleDialogLayer.h"

class TalkHistoryDialog : public SimpleDialogLayer {
public:
    static constexpr int HISTORY_LAYER_DEPTH = 110001;
    static constexpr int BUTTON_COUNT = 3;

    static TalkHistoryDialog* create();

    bool init() override;
    void addUI() override;
    virtual void close();

    void addCloseButton();
    bool isTalkFailDisabled() const;

protected:
    TalkHistoryDialog() : SimpleDialogLayer(1) {}
    template <class T, class... Args>
    friend T* engine::createHelper(Args&&... args);
};

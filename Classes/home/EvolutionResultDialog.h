#pragma once
// Shows the girl the player's girl has just evolved into, with a share bar (rice reward).
// Every way out (its OK button or "notice_close_evolution_result_dialog", sent when a share
// reward is granted) runs close() once: "notice_resume_display", then
// MainGameModel::evolveFinished(), then the dialog goes.
#include <string>

#include "Girl.h"
#include "SimpleDialogLayer.h"

namespace engine {
class EventCustom;
}

class EvolutionResultDialog : public SimpleDialogLayer {
public:
    inline static const std::string NOTICE_CLOSE_EVOLUTION_RESULT_DIALOG = "notice_close_evolution_result_dialog";
    static constexpr int SNS_BAR_TAG = 0;

    static EvolutionResultDialog* create(const Girl& girl);

    bool init() override;
    void addUI() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    // The event argument is ignored and may be null; a second call does nothing.
    virtual void close(engine::EventCustom* event);

    // The text shown: the result, with the reward line when a share reward is offered.
    std::string getMessage() const;

protected:
    explicit EvolutionResultDialog(const Girl& girl);

private:
    Girl girl;
    bool is_closed = false;
};

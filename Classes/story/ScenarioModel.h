#pragma once
// The story scene's model: the current stage's script, played with the stage's name as its
// title. Its script ends with "notice_talk_end".
#include <string>

#include "Stages.h"
#include "TalkModelBase.h"

class ScenarioModel : public TalkModelBase {
public:
    ScenarioModel();
    ~ScenarioModel() override;

    // Loads the script and the stage of the player's current stage.
    void init() override;
    std::string getStageTitlte() const;

    const Stages& get_stage() const { return stage; }

private:
    Stages stage;
};

#pragma once
// The model half of a talk: the script being played and the two guards of the talk loop. A
// tap asks for the next line (or, past the last one, ends the script); while the scene is
// still laying out a line, further taps are ignored. Owned by GameDirector for the whole run
// and re-initialised by each talk scene when it is built.
#include <string>

#include "Scenario.h"
#include "ScenariosList.h"

class TalkModelBase {
public:
    inline static const std::string NOTICE_TALK_NEXT_MESSAGE = "notice_talk_next_message";
    inline static const std::string NOTICE_TALK_END = "notice_talk_end";

    TalkModelBase();
    virtual ~TalkModelBase();
    TalkModelBase(const TalkModelBase&) = delete;
    TalkModelBase& operator=(const TalkModelBase&) = delete;

    // Clears both guards; subclasses call it first and then load their script.
    virtual void init();
    // The next line (an empty one past the end).
    virtual Scenario getNextScenario();
    // The picture of the current stage's man.
    virtual std::string getMenImagePath();
    // One tap: ignored while a line is being shown, otherwise the next line or the end.
    virtual void touchDisplay();
    // The scene reports the line on screen.
    virtual void finishOutputScreen();
    // Announces the end once; later taps stay ignored.
    virtual void scenarioEnd();
    virtual bool get_doing_replacement() const { return doing_replacement; }
    virtual void set_doing_replacement(bool value) { doing_replacement = value; }

    bool get_doing_output() const { return doing_output; }

protected:
    static void dispatch(const std::string& eventName);
    // The tap of a model whose states 1 and 3 are its talks: it acts only there (0, 2 and 4
    // are the title, the animation and the end); another state is logged for `owner`.
    void touchDisplayWhileTalking(int state, const char* owner);

    ScenariosList scenarios_list;
    bool doing_output = false;
    bool doing_replacement = false;
};

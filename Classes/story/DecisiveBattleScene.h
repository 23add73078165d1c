#pragma once
// The decisive battle scene: a dark veil with the phone cut-in, the battle talk, the win or
// lose animation with its sounds, the result talk with the result music, then the clear bonus
// (leading to the ending after the last stage, else to the next stage's story) or, after a
// loss, the home screen at once.
#include <string>

#include "TalkSceneBase.h"

namespace engine {
class Scene;
}

class DecisiveBattleModel;

class DecisiveBattleScene : public TalkSceneBase {
public:
    inline static const std::string BGM = "kokuhakubgm-normal.mp3";
    inline static const std::string EFFECT_HEART = "heart1.mp3";
    inline static const std::string EFFECT_VIBRATION = "mobilephone-vibration.mp3";
    inline static const std::string CUT_IN_ANIMATION = "res/cutin_smaho/cutin_smaho";
    static constexpr int CUT_IN_TAG = 0;
    static constexpr int VEIL_TAG = 1;
    static constexpr float VEIL_FADE = 1.5f;

    static engine::Scene* createScene();
    static DecisiveBattleScene* create();

    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;

    void preloadSounds() override;
    void unloadSounds() override;
    void addTopBar() override;
    bool displayTouchEvent(engine::Touch* touch, engine::Event* event) override;
    void addEventListner() override;
    void removeEventListner() override;
    void showNextMessage(engine::EventCustom* event) override;
    // The battle never hears "notice_talk_end".
    void scenarioEnd(engine::EventCustom* event) override;
    void scrollFinish(engine::Node* node) override;

    void addDecisiveTitle();
    void animationAtDecisiveTitle();
    void animationAtTryEffect(engine::EventCustom* event);
    void resultSuccess(engine::EventCustom* event);
    void resultFail(engine::EventCustom* event);

protected:
    DecisiveBattleScene() = default;
    template <class T, class... Args>
    friend T* engine::createHelper(Args&&... args);

private:
    static DecisiveBattleModel* model();
    void cutInFinished();
    void tryEffectFinished();
};

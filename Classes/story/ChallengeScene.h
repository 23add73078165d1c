#pragma once
// The meat journey scene: the title veil with the journey's level and name, the try talk, the
// win or lose animation with a drum roll and the result sound, the result talk, and a dialog
// with the result whose button returns to the home screen.
#include <string>

#include "TalkSceneBase.h"

namespace engine {
class Scene;
}

class ChallengeModel;

class ChallengeScene : public TalkSceneBase {
public:
    inline static const std::string BGM = "nikunotabi.mp3";
    inline static const std::string EFFECT_DRUM_ROLL = "tympani-roll.mp3";
    inline static const std::string EFFECT_POINT_GET = "nikutabi-pointget.mp3";
    static constexpr int TITLE_TAG = 0;
    static constexpr float TITLE_DELAY = 1.5f;
    static constexpr float TITLE_FADE = 1.5f;

    static engine::Scene* createScene();
    static ChallengeScene* create();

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
    // Back to the home screen (the result dialog's button).
    void scenarioEnd(engine::EventCustom* event) override;
    void scrollFinish(engine::Node* node) override;

    void addChallengeTitle();
    void animationAtChallengeTitle();
    void animationAtTryEffect(engine::EventCustom* event);
    void showResultDialog(engine::EventCustom* event);

protected:
    ChallengeScene() = default;
    template <class T, class... Args>
    friend T* engine::createHelper(Args&&... args);

private:
    static ChallengeModel* model();
    void tryEffectFinished();
};

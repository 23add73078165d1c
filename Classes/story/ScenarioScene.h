#pragma once
// The story scene: the current stage's script under its title, one tap per line; after the
// last line (or on skip) the grill is filled and the home screen slides in.
#include <string>

#include "TalkSceneBase.h"

namespace engine {
class Scene;
namespace ui {
class Button;
}
}  // namespace engine

class ScenarioModel;

class ScenarioScene : public TalkSceneBase {
public:
    inline static const std::string BGM = "line-normal.mp3";
    static constexpr float END_DELAY = 1.0f;
    static constexpr int SKIP_BUTTON_TAG = 1;

    static engine::Scene* createScene();
    static ScenarioScene* create();

    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;

    void preloadSounds() override;
    void addTopBar() override;
    bool displayTouchEvent(engine::Touch* touch, engine::Event* event) override;
    void addEventListner() override;
    void removeEventListner() override;
    void showNextMessage(engine::EventCustom* event) override;
    void scenarioEnd(engine::EventCustom* event) override;
    void scrollFinish(engine::Node* node) override;

protected:
    ScenarioScene() = default;
    template <class T, class... Args>
    friend T* engine::createHelper(Args&&... args);

private:
    static ScenarioModel* model();
    void pushSkipButton(engine::ui::Button* button);
    static void returnToMainGame();
};

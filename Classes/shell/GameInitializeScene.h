#pragma once
// The boot scene, the first scene of every launch: it loads the common sprite sheets, shows
// the title under a waiting layer and drives the data initialisation (databases in place,
// first launch or returning player, registration, data, server time) until it opens the
// home screen or the story scene. Every network failure on the way shows a one-button
// dialog whose button repeats the failed step.
#include <string>

#include "ZOrderManager.h"
#include "engine/Layer.h"

namespace engine {
class Scene;
}
class UserWaitingLayer;

class GameInitializeScene : public engine::Layer {
public:
    static constexpr int WAITING_LAYER_TAG = 0;
    static constexpr int WAITING_TYPE = 4;
    static constexpr double RETRY_MINIMUM_SECONDS = 1.0;
    static constexpr float SCENE_CHANGE_DELAY = 1.5f;
    // Shown when the databases could not be put in place; the start-up stops there.
    inline static const std::string DATABASE_ERROR_MESSAGE =
        "データの準備に失敗しました\n端末の空き容量をご確認の上\nアプリを再起動してください";

    // Shown when the save database was found damaged (it is kept under another name); its
    // button starts a new game.
    inline static const std::string DAMAGED_SAVE_DATA_MESSAGE =
        "セーブデータが壊れていたため\n新しいゲームを始めます";

    static GameInitializeScene* create();
    static engine::Scene* createScene();

    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;

    void gameInitializeStart();

    void createPlayerSuccess();
    void createPlayerFail();
    void initTimerSuccess();
    void initTimerFail();
    void gameStart();
    void scenarioStart();

protected:
    GameInitializeScene() = default;
    template <class T, class... Args>
    friend T* engine::createHelper(Args&&... args);

private:
    void addWaitingLayer(double minimumSeconds);
    UserWaitingLayer* waitingLayer();
    void endWaitingLayer();
    // Ends the waiting layer and shows the message; the button (1 retry, 2 OK) shows the
    // waiting layer again and runs `next`.
    void showRetryDialog(const std::string& message, void (*next)(), int buttonType = 1);
    // A damaged save database is set aside for a fresh one; false when it could not be, or
    // when the save may not be written: the start must then stop.
    bool setAsideDamagedSaveData(bool& damaged);
    void showDatabaseError();
    void addListeners();
    void removeListeners();

    ZOrderManager z_order;
};

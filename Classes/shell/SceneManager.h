#pragma once
// The one place that replaces the running scene: one operation per destination, each with
// its fixed transition. The boot scene is not among them (the start-up runs it first).
//
// Destinations whose screens are not in the game yet open a stand-in: a scene whose main
// layer is named after the destination (for example "MainGameScene") and shows that name.
#include <string>

namespace engine {
class Scene;
}

class SceneManager {
public:
    SceneManager() = delete;

    static constexpr float SLIDE_DURATION = 0.5f;
    static constexpr float FADE_DURATION = 1.0f;

    static void replaceToScenario();
    static void replaceToMainGame();
    static void replaceToChallenge();
    static void replaceToDating();
    static void replaceToDecisiveBattle();
    static void replaceToUnlockMain();
    static void replaceToUnlockMeats();
    static void replaceToUnlockMeatsNum();
    static void replaceToUnlockMeatJourney();
    static void replaceToCollectionMain();
    static void replaceToCollectionGirls();
    static void replaceToCollectionMens();
    static void replaceToCollectionStorys();
    static void replaceToOption();
    static void replaceToEnding();

    // The stand-in for a destination that is not built yet.
    static engine::Scene* createStandInScene(const std::string& name);
};

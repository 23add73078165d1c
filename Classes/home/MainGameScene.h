#pragma once
// The home screen: the layer the player spends the game on. It draws the background, the
// bars with the girl's gauges and the points, the menu buttons, the grill with its net and
// fire, the girl, the meats, the television and the side buttons, and plays the screen's
// sequences (new meats, evolution, fever, the hand-over to a date, the grill change, a man's
// visit, rice, the tutorial highlights). It keeps no game rules: the numbers come from
// MainGameModel, PlayerState and TimeManager, and each tap calls the model or opens a screen
// or dialog.
//
// Nodes are found again by the fixed tags below; every depth comes from the ZOrderManager.
#include <string>
#include <vector>

#include "DeployedMeat.h"
#include "ZOrderManager.h"
#include "engine/Layer.h"

namespace engine {
class EventCustom;
class Label;
class ProgressTimer;
class Scene;
class Sprite;
}  // namespace engine
class GirlCutInDialog;

class MainGameScene : public engine::Layer {
public:
    // Node tags (the tutorial highlights and the sequences rely on them).
    static constexpr int EVOLUTION_RESULT_DIALOG_TAG = 1;
    static constexpr int UNLOCK_BUTTON_TAG = 2;
    static constexpr int COLLECTION_BUTTON_TAG = 3;
    static constexpr int JOURNEY_BUTTON_TAG = 4;
    static constexpr int GRILL_BASE_TAG = 5;
    static constexpr int FIRE_TAG = 6;  // under the grill base
    static constexpr int NET_TAG = 7;   // under the grill base; the meats are its children
    static constexpr int REPLACE_GRILL_BUTTON_TAG = 8;
    static constexpr int TELEVISION_TAG = 9;
    static constexpr int MENS_BUTTON_TAG = 10;
    static constexpr int SURVEY_BUTTON_TAG = 11;
    static constexpr int EVOLUTION_PARTICLE_TAG = 12;
    static constexpr int EVOLUTION_GLOW_TAG = 13;
    static constexpr int FEVER_INTRO_TAG = 14;
    static constexpr int FEVER_LOOP_TAG = 15;
    static constexpr int FEVER_LOOP_TIMELINE_TAG = 16;  // the loop's timeline action
    static constexpr int AMAZING_FEVER_BG_TAG = 17;
    static constexpr int GIRL_TAG = 18;
    static constexpr int CAMERA_BUTTON_TAG = 19;
    static constexpr int TUTORIAL_ARROW_TAG = 20;
    static constexpr int TOP_BAR_RIGHT_TAG = 21;
    static constexpr int BUILD_WAITING_TAG = 22;
    static constexpr int EVOLUTION_WAITING_TAG = 23;
    static constexpr int EXCLAMATION_TAG = 24;  // under the man button
    static constexpr int SCENARIO_LAYER_TAG = 25;
    static constexpr int RICE_TAG = 26;
    static constexpr int AMAZING_RICE_TAG = 27;

    inline static const std::string BGM_HOME_NORMAL = "home_normal.mp3";
    inline static const std::string BGM_HOME_FEVER = "home_fever.mp3";
    inline static const std::string EFFECT_EVOLUTION = "shinka.mp3";
    inline static const std::string EFFECT_EVOLUTION_AFTER = "shinka-after.mp3";
    inline static const std::string EFFECT_GRILL_CHANGE = "amichange.mp3";
    inline static const std::string EVOLUTION_MESSAGE = "！？……女子の姿が……";

    // Sequence timings.
    static constexpr float BATTLE_CUT_IN_TIME = 3.0f;
    static constexpr float BATTLE_SLIDE_OUT_TIME = 1.5f;

    static MainGameScene* create();
    static engine::Scene* createScene();
    ~MainGameScene() override;

    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    virtual void preloadSounds();
    virtual void unloadSounds();

    // Builders, in the order addUI runs them.
    void addUI();
    void addMenuBar();
    void addTopBar();
    void addStatusBar();
    engine::ProgressTimer* generateStatusBar(int column, int meterNumber, engine::Label*& label,
                                             const std::string& rankText);
    void addMenuButton();
    void addPointBar();
    void addGrill();
    void addTV();
    void addReplaceGrillButton();
    void addCameraButton();
    void addMensImage();
    void addOptionButton();
    void addSurveyButton();
    void addTalkHistoryButton();
    void addGirl(bool dark);
    void addMeats();
    void addMeat(const DeployedMeat& meat);
    bool existMeat(const DeployedMeat& meat) const;
    void addDifferenceMeats(engine::EventCustom* event);

    void showMensInfomationDialog();
    void showChallengeTryDialog();
    void addScenarioLayer();

    // Refreshes (the event argument is ignored and may be null).
    void refleshParameter(engine::EventCustom* event);
    void refleshWomenPower();
    void refleshAbilityScore();
    void refleshVirtualMoney(engine::EventCustom* event);
    void refleshNamePlate();
    void refleshOtosuLife(engine::EventCustom* event);
    void refleshGirl();

    // Listeners and the start of play.
    void addEventListner();
    void removeEventListner();
    // True when it reached MainGameModel::startGameLogic (and resumed the model); false when
    // a tutorial gate holds play back.
    bool gameStart(engine::EventCustom* event);

    // Event reactions.
    void gush(engine::EventCustom* event);
    void evolve(engine::EventCustom* event);
    void addRice(engine::EventCustom* event);
    void addAmazingRice(engine::EventCustom* event);
    void feverStart(engine::EventCustom* event);
    void amazingFeverStart(engine::EventCustom* event);
    void feverEnd(engine::EventCustom* event);
    void runDecisiveBattle(engine::EventCustom* event);
    void replaceGrill(engine::EventCustom* event);
    void visitMen(engine::EventCustom* event);
    void screenCaptureBefore(engine::EventCustom* event);
    void screenCaptureAfter(engine::EventCustom* event);
    void resumeAll(engine::EventCustom* event);
    void pauseAll();

    void fever(const std::string& intro, const std::string& loop);
    void runEvolutionAnimation();
    void runEvolutionEffects();
    void popupFinishedDialog(float delay);

    // Tutorial support.
    void createTutorialArrow();
    void removeTutorialArrow();
    void tutorialHiglightPower(engine::EventCustom* event);
    void tutorialHiglightUnlock(engine::EventCustom* event);
    void tutorialHiglightGrillChange(engine::EventCustom* event);
    void tutorialHiglightJourney(engine::EventCustom* event);
    void tutorialHiglightTv(engine::EventCustom* event);
    void tutorialHiglightDisable(engine::EventCustom* event);
    void addTutorialJourneyDialog();

    // Dialog openers.
    void displayVideoAdsDialog(engine::EventCustom* event);
    void addInsenticeVideoAdsDialog(engine::EventCustom* event);
    void addInvestRiceDialogNormal(engine::EventCustom* event);
    void addInvestRiceDialogAmazing(engine::EventCustom* event);
    void addReviewDialog(engine::EventCustom* event);

    // For tests and the tutorial: the widgets the scene keeps.
    engine::Label* getMoneyLabel() const { return money_label; }
    engine::Label* getWomenPowerLabel() const { return women_power_label; }
    engine::Label* getVitalityLabel() const { return vitality_label; }
    engine::Label* getIntelligenceLabel() const { return intelligence_label; }
    engine::Label* getBeautyLabel() const { return beauty_label; }
    engine::ProgressTimer* getWomenPowerGauge() const { return women_power_gauge; }
    engine::ProgressTimer* getVitalityGauge() const { return vitality_gauge; }
    engine::ProgressTimer* getIntelligenceGauge() const { return intelligence_gauge; }
    engine::ProgressTimer* getBeautyGauge() const { return beauty_gauge; }
    engine::Sprite* getNamePlate() const { return name_plate; }
    const engine::Vector<engine::Sprite*>& getLifeMarks() const { return life_marks; }
    engine::Node* getNet() const;

protected:
    MainGameScene() = default;
    template <class T, class... Args>
    friend T* engine::createHelper(Args&&... args);

private:
    using Reaction = void (MainGameScene::*)(engine::EventCustom*);
    struct Listened {
        const std::string* name;
        Reaction reaction;
    };
    static const std::vector<Listened>& listenedEvents();
    // "notice_main_game_start", the scenario's end.
    void startFromScenario(engine::EventCustom* event);
    // The highlighted widget is raised to the modal depth and the arrow placed at `arrowAt`.
    void showArrow(engine::Node* target, const engine::Vec2& arrowAt, bool upsideDown);
    void lowerHighlight(int tag, int depth, bool enable);

    engine::Sprite* top_bar = nullptr;
    engine::Sprite* status_bar = nullptr;
    engine::Sprite* menu_bar = nullptr;
    engine::Sprite* name_plate = nullptr;
    engine::Label* money_label = nullptr;
    engine::Label* women_power_label = nullptr;
    engine::Label* vitality_label = nullptr;
    engine::Label* intelligence_label = nullptr;
    engine::Label* beauty_label = nullptr;
    engine::ProgressTimer* women_power_gauge = nullptr;
    engine::ProgressTimer* vitality_gauge = nullptr;
    engine::ProgressTimer* intelligence_gauge = nullptr;
    engine::ProgressTimer* beauty_gauge = nullptr;
    engine::Vector<engine::Sprite*> life_marks;
    ZOrderManager z_order_manager;
    // Kept from the battle's start until it is hidden (retained).
    GirlCutInDialog* cut_in_dialog = nullptr;
};

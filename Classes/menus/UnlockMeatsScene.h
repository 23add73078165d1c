#pragma once
// The shop's meat list: a panel per category with its stat icons and its meats by rank, each
// higher rank shown once the rank below is bought. It also runs the shop tutorial: the
// screen dimmed but for the list, only the meat "004" reacting, until a meat is bought.
#include <string>

#include "UnlockItemSceneBase.h"

#include "MeatCategory.h"

namespace engine {
class Scene;
}

class UnlockMeatsScene : public UnlockItemSceneBase {
public:
    static UnlockMeatsScene* create(const std::string& panelFileName, float ratio);
    static engine::Scene* createScene(const std::string& panelFileName, float ratio);

    // The dark layer of the tutorial.
    static constexpr int TAG_TUTORIAL_LAYER = 0;
    // The panel the tutorial leaves bright.
    static constexpr int TUTORIAL_PANEL_INDEX = 1;

    bool init() override;
    void createItemList() override;
    void decorationItemPanel(engine::Sprite* panel, const MeatCategory& category);
    float getIconPositionPer(int count, int index) const;
    void showUnlockDialog(engine::EventCustom* event) override;
    // Only the category of the meat just bought is drawn again.
    void refleshItemPanel() override;
    void addEventListner() override;
    void removeEventListner() override;

    void addTutorialObject();
    void tutorialSetting();
    void doneTutorial(engine::EventCustom* event);

protected:
    UnlockMeatsScene(const std::string& panelFileName, float ratio);
};

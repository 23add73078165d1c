#pragma once
// The shop's journey list: a panel per journey with its level, name and price; a locked one
// can be tapped and bought.
#include <string>

#include "UnlockItemSceneBase.h"

#include "Challenge.h"

namespace engine {
class Scene;
}

class UnlockMeatJourneyScene : public UnlockItemSceneBase {
public:
    static UnlockMeatJourneyScene* create(const std::string& panelFileName, float ratio);
    static engine::Scene* createScene(const std::string& panelFileName, float ratio);

    void createItemList() override;
    void decorationItemPanel(engine::Sprite* panel, const Challenge& challenge);
    void showUnlockDialog(engine::EventCustom* event) override;
    void refleshItemPanel() override;

protected:
    UnlockMeatJourneyScene(const std::string& panelFileName, float ratio);
};

#pragma once
// The shop's meat-count list: a panel per step of the most meats on the grill; only the step
// right after the current count can be tapped and bought, later ones are greyed.
#include <string>

#include "UnlockItemSceneBase.h"

#include "MeatNumber.h"

namespace engine {
class Scene;
}

class UnlockMeatMaxNumberScene : public UnlockItemSceneBase {
public:
    static UnlockMeatMaxNumberScene* create(const std::string& panelFileName, float ratio);
    static engine::Scene* createScene(const std::string& panelFileName, float ratio);

    void createItemList() override;
    void decorationItemPanel(engine::Sprite* panel, const MeatNumber& step);
    void showUnlockDialog(engine::EventCustom* event) override;
    void refleshItemPanel() override;

protected:
    UnlockMeatMaxNumberScene(const std::string& panelFileName, float ratio);
};

#pragma once
// The girls list: every girl of the game, in colour once she has been evolved into (only
// those open their dialog), then the coming-soon panels.
#include <string>

#include "CollectionSceneBase.h"

class Girl;

class CollectionGirlScene : public CollectionSceneBase {
public:
    static engine::Scene* createScene(const std::string& frameName, float ratio);
    static CollectionGirlScene* create(const std::string& frameName, float ratio);

    void createItemList() override;
    void decorationItemPanel(engine::Sprite* panel, const Girl& girl);
    void decorationItemPanelToCommingSoon(engine::Sprite* panel);
    void showCollectionDialog() override;

protected:
    CollectionGirlScene(const std::string& frameName, float ratio);
};

#pragma once
// The men list: every man, in colour once won (only those open their dialog; a tap on a man
// not won yet is recorded and opens nothing), then the coming-soon panels.
#include <string>

#include "CollectionSceneBase.h"

class Men;

class CollectionMensScene : public CollectionSceneBase {
public:
    static engine::Scene* createScene(const std::string& frameName, float ratio);
    static CollectionMensScene* create(const std::string& frameName, float ratio);

    void createItemList() override;
    void decorationItemPanel(engine::Sprite* panel, const Men& men);
    void decorationItemPanelToCommingSoon(engine::Sprite* panel);
    void showCollectionDialog() override;

protected:
    CollectionMensScene(const std::string& frameName, float ratio);
};

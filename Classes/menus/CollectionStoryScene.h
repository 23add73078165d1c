#pragma once
// The story list, one column: each stage with its title and the pictures of its first
// success, in colour once the stage has been won by condition one (only those open their
// dialog), then the coming-soon panels.
#include <cstddef>
#include <string>

#include "CollectionSceneBase.h"

class StageImage;
class Stages;

class CollectionStoryScene : public CollectionSceneBase {
public:
    static engine::Scene* createScene(const std::string& frameName, float ratio);
    static CollectionStoryScene* create(const std::string& frameName, float ratio);

    void createItemList() override;
    void decorationItemPanel(engine::Sprite* panel, const Stages& stage);
    void decorationItemPanelToCommingSoon(engine::Sprite* panel);
    void showCollectionDialog() override;
    // One picture in the middle, a pair at 0.3 and 0.7 of the width (sequence 1 left).
    float getStageImagePositionX(size_t count, const StageImage& picture, engine::Sprite* panel);

protected:
    CollectionStoryScene(const std::string& frameName, float ratio);

private:
    // The stage label at the top of a panel; returns the y of the picture row under it.
    float addStageLabel(engine::Sprite* panel, const std::string& text);
};

#pragma once
// The base of the three collection lists: the background, the title bar and a vertical
// scroll view of equal panels, two columns (girls, men) or one (stories), filling the space
// between the title bar and a margin of 100 at the bottom. A panel button reacts to a tap,
// not to a drag: it acts only when the finger moved at most half a panel width.
#include <cstdint>
#include <string>
#include <vector>

#include "ZOrderManager.h"
#include "engine/Button.h"
#include "engine/Layer.h"
#include "engine/Ref.h"

namespace engine {
class Scene;
class Sprite;
namespace ui {
class ScrollView;
}
}  // namespace engine

class CollectionModel;
class CollectionSceneCommonUI;

class CollectionSceneBase : public engine::Layer {
public:
    static constexpr float BOTTOM_MARGIN = 100.0f;

    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;

    virtual void createItemList() {}
    virtual void showCollectionDialog() = 0;

    void addUI();
    void createItemListView();
    engine::Sprite* addItemPanel(int index);
    void insertItemPanelList(engine::Sprite* panel, int index);
    float getScrollViewHeight();
    float getItemListViewHeight();
    float getScrollViewPositionY();
    float getMaxViewSpaceY();
    float getItemPanelPositionX(int index);
    float getItemPanelPositionY(int index);

    const engine::Vector<engine::Sprite*>& getItemPanels() const { return item_panels; }
    CollectionSceneCommonUI* getCommonUI() const { return common_ui; }
    engine::ui::ScrollView* getItemListView() const { return item_list_view; }

protected:
    CollectionSceneBase(const std::string& frameName, float ratio);

    static CollectionModel* model();
    // The full (untrimmed) height of the panel frame.
    float getItemPanelHeight() const;
    // A touch that ended on the button counts as a tap when it moved at most half the
    // panel's width (a longer one was a scroll) and began and ended where the list shows.
    bool isTap(engine::Ref* sender, engine::ui::Widget::TouchEventType type, engine::Node* panel) const;
    // The list's view reaches 30 under the title bar; a touch there is on the bar, not on a
    // panel hidden under it.
    bool isInShownList(const engine::Vec2& point) const;
    // An image button of one frame for all three states that leaves the touch to the list too.
    static engine::ui::Button* createPanelButton(const std::string& frame);
    // The "p_comingsoon.png" button (no tap handler) and the "p_Unlock2.png" lock, at a point
    // of the panel.
    static void addComingSoonButton(engine::Sprite* panel, const engine::Vec2& at);
    static void addLockSprite(engine::Sprite* panel, const engine::Vec2& at);
    static engine::Vec2 centreOf(engine::Node* panel);
    // Adds the dialog at the modal depth.
    void openDialog(engine::Node* dialog);
    // A panel per item in list order, decorated, then the coming-soon panels, the index
    // running on.
    template <class Item, class Decorate, class DecorateSoon>
    void fillItemList(const std::vector<Item>& items, int32_t comingSoon, Decorate decorate, DecorateSoon soon) {
        int index = 0;
        for (const Item& item : items) decorate(addItemPanel(index++), item);
        for (int32_t n = 0; n < comingSoon; ++n) soon(addItemPanel(index++));
    }

    std::string item_frame_name;
    float item_space_ratio = 0.1f;
    float view_extra_height = 30.0f;
    ZOrderManager z_order;
    engine::Vector<engine::Sprite*> item_panels;
    CollectionSceneCommonUI* common_ui = nullptr;
    engine::ui::ScrollView* item_list_view = nullptr;
};

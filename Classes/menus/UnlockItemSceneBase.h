#pragma once
// The base of the shop's three list screens: the background, the shop header, a vertical
// scroll view of equal item panels stacked from the top, and the reactions to a tapped item
// (open its unlock dialog) and to a finished purchase (redraw, close the dialog, confirm).
#include <string>

#include "ZOrderManager.h"
#include "engine/Layer.h"
#include "engine/Ref.h"
#include "engine/ScrollView.h"

class AutostretchLabel;
class SimpleDialogLayer;
class UnlockSceneCommonUI;
namespace engine {
class EventCustom;
class Sprite;
}  // namespace engine

class UnlockItemSceneBase : public engine::Layer {
public:
    // The gap between two panels as a share of the panel height.
    static constexpr float SPACING_RATIO = 0.1f;
    // The list keeps clear of the bottom of the screen by this much.
    static constexpr float BOTTOM_MARGIN = 100.0f;
    inline static const std::string UNLOCKED_MESSAGE = "解放した！！";

    ~UnlockItemSceneBase() override;

    bool init() override;
    void addUI();
    void createItemListView();
    // A panel at the place of `index`, in the scroll view; inserted into the panel list at
    // `index` (insert) or appended.
    engine::Sprite* addItemPanel(int index, bool insert);
    void insertItemPanelList(engine::Sprite* panel, int index, bool insert);

    float getItemListViewHeight();
    float getMaxViewSpaceY() const;
    float getScrollViewHeight();
    float getScrollViewPositionY();
    // The centre of panel i in the inner container: panel 0 at the top.
    float getItemPanelPositionY(int index);
    float getPanelHeight() const;

    virtual void addEventListner();
    virtual void removeEventListner();
    virtual void createItemList() {}
    virtual void showUnlockDialog(engine::EventCustom* event) = 0;
    virtual void unlockFinish(engine::EventCustom* event);
    virtual void refleshItemPanel() = 0;

    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;

    UnlockSceneCommonUI* getHeader() const { return header; }
    engine::ui::ScrollView* getScrollView() const { return scroll_view; }
    const engine::Vector<engine::Sprite*>& getPanelList() const { return panel_list; }
    // The dialog opened last while it is still open on this screen, else null.
    SimpleDialogLayer* getOpenDialog();

protected:
    UnlockItemSceneBase(const std::string& panelFileName, float ratio);

    // Remembers the dialog and puts it on the screen at the modal depth.
    void openUnlockDialog(SimpleDialogLayer* dialog);
    // The whole list built again (journeys, meat counts).
    void rebuildItemList();
    // A standard label on a panel.
    static AutostretchLabel* addPanelLabel(engine::Node* panel, const std::string& text, float size,
                                           const engine::Vec2& anchor, const engine::Vec2& position,
                                           const engine::Color4B& color);

    std::string panel_file_name;
    float spacing_ratio;
    ZOrderManager z_order;
    engine::Vector<engine::Sprite*> panel_list;
    UnlockSceneCommonUI* header = nullptr;          // a child
    engine::ui::ScrollView* scroll_view = nullptr;  // a child
    // Retained, so that it never dangles; forgotten once it has left this screen.
    SimpleDialogLayer* open_dialog = nullptr;

private:
    void forgetOpenDialog();
};

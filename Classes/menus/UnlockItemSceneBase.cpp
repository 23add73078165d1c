/*
 * Builds a shop list screen and runs its purchase dialogs. init prepares the model, then addUI
 * lays out background, header, scroll view and panels; the header has to come first, because the
 * list's height and position are measured from its lower edge. A tap on a locked item arrives as a
 * model event that makes the subclass open a dialog through openUnlockDialog, and a finished
 * purchase arrives as a second event handled by unlockFinish. Both are heard only between the end
 * of the enter transition and the start of the exit transition.
 */
#include "UnlockItemSceneBase.h"

#include "AutostretchLabel.h"
#include "GameDirector.h"
#include "ImageUtils.h"
#include "NativeButtonUtils.h"
#include "SimpleDialogLayer.h"
#include "SingleButtonDialog.h"
#include "UiUtils.h"
#include "UnlockModel.h"
#include "UnlockSceneCommonUI.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"

namespace {

UnlockModel* model() { return GameDirector::getInstance().get_unlock_model(); }

float winWidth() { return engine::Director::getInstance()->getWinSize().width; }

}  // namespace

UnlockItemSceneBase::UnlockItemSceneBase(const std::string& panelFileName, float /*ratio*/)
    : panel_file_name(panelFileName), spacing_ratio(SPACING_RATIO) {}

UnlockItemSceneBase::~UnlockItemSceneBase() { forgetOpenDialog(); }

bool UnlockItemSceneBase::init() {
    if (!engine::Layer::init()) return false;
    // Comes before addUI, which asks the model for the background name and the number of items.
    model()->init();
    addUI();
    return true;
}

void UnlockItemSceneBase::addUI() {
    auto* director = engine::Director::getInstance();
    const engine::Size size = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();
    if (auto* bg = engine::Sprite::create(Qel::ImageUtils::getBgFilePath(model()->getBgFileName()))) {
        bg->setPosition(origin.x + size.width / 2, origin.y + size.height / 2);
        addChild(bg, z_order.getBgCurrent());
    }
    header = UnlockSceneCommonUI::create();
    addChild(header, z_order.getUiCurrent());
    createItemListView();
    createItemList();
}

void UnlockItemSceneBase::createItemListView() {
    scroll_view = engine::ui::ScrollView::create();
    scroll_view->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    scroll_view->setBounceEnabled(false);
    scroll_view->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_LEFT);
    // The view is the visible window and the inner container is the whole list; when the list
    // fits, both have the same height and there is nothing to scroll.
    scroll_view->setContentSize(engine::Size(winWidth(), getScrollViewHeight()));
    scroll_view->setInnerContainerSize(engine::Size(winWidth(), getItemListViewHeight()));
    scroll_view->setPosition(engine::Vec2(0, getScrollViewPositionY()));
    addChild(scroll_view, z_order.getZoneCurrent(1));
}

engine::Sprite* UnlockItemSceneBase::addItemPanel(int index, bool insert) {
    engine::Sprite* panel = engine::Sprite::createWithSpriteFrameName(panel_file_name);
    // With no sprite frame of that name an empty sprite takes the place, so that callers can go on
    // adding labels to the returned panel.
    if (!panel) panel = engine::Sprite::create();
    panel->setPosition(winWidth() / 2, getItemPanelPositionY(index));
    scroll_view->addChild(panel);
    insertItemPanelList(panel, index, insert);
    return panel;
}

// An index equal to the list size is still a valid insert, at the end. A negative or larger index
// falls back to appending; the sign is tested before the cast, since a negative int would turn
// into a huge size_t.
void UnlockItemSceneBase::insertItemPanelList(engine::Sprite* panel, int index, bool insert) {
    if (insert && index >= 0 && static_cast<size_t>(index) <= panel_list.size()) {
        panel_list.insert(static_cast<size_t>(index), panel);
    } else {
        panel_list.push_back(panel);
    }
}

// Read from the frame cache and not from a panel, because the scroll view is sized before the
// first panel exists. An unknown frame gives 0, which puts every panel at the same spot.
float UnlockItemSceneBase::getPanelHeight() const {
    auto* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(panel_file_name);
    return frame ? frame->getOriginalSize().height : 0.0f;
}

// n panels have n - 1 gaps between them. Three panels of height 200 at a ratio of 0.1 need 600 +
// 0.1 * 200 * 2 = 640.
float UnlockItemSceneBase::getItemListViewHeight() {
    const float n = static_cast<float>(model()->getItemListSize());
    const float h = getPanelHeight();
    return n * h + spacing_ratio * h * (n - 1);
}

float UnlockItemSceneBase::getMaxViewSpaceY() const { return header->getUiBottomY() - BOTTOM_MARGIN; }

// The smaller of the list's height and the room under the header. It has to use the same
// comparison as getScrollViewPositionY, or the view's top edge would leave the header.
float UnlockItemSceneBase::getScrollViewHeight() {
    const float list = getItemListViewHeight();
    const float space = getMaxViewSpaceY();
    return space > list ? list : space;
}

// Gives the lower edge such that the top edge meets the header in both cases. With the header's
// bottom at 1000 the room is 900: a list of 640 gets y = 360 and height 640, a list of 1500 gets y
// = 100 and height 900, and both end at 1000.
float UnlockItemSceneBase::getScrollViewPositionY() {
    const float list = getItemListViewHeight();
    if (getMaxViewSpaceY() > list) return header->getUiBottomY() - list;
    return BOTTOM_MARGIN;
}

// y grows upwards, so the panel is placed by d, the number of panels from the bottom up to and
// including this one. With three panels of 200 and gaps of 20, index 0 has d = 3 and its centre at
// 640 - 100 = 540, while index 2 has d = 1 and its centre at 100.
float UnlockItemSceneBase::getItemPanelPositionY(int index) {
    const float d = static_cast<float>(model()->getItemListSize() - index);
    const float h = getPanelHeight();
    return d * h + spacing_ratio * h * (d - 1) - h / 2;
}

void UnlockItemSceneBase::addEventListner() {
    auto* events = engine::Director::getInstance()->getEventDispatcher();
    events->addCustomEventListener(UnlockModel::NOTICE_TAP_LOCKED_ITEM,
                                   [this](engine::EventCustom* event) { showUnlockDialog(event); });
    events->addCustomEventListener(UnlockModel::NOTICE_UNLOCK_FINISH,
                                   [this](engine::EventCustom* event) { unlockFinish(event); });
    Qel::NativeButtonUtils::getInstance().addBackKeyEvent(this);
}

// Undoes addEventListner. The callbacks capture this, so they must not outlive the screen; removal
// goes by event name, not by single listener.
void UnlockItemSceneBase::removeEventListner() {
    Qel::NativeButtonUtils::getInstance().removeBackKeyEvent();
    auto* events = engine::Director::getInstance()->getEventDispatcher();
    events->removeCustomEventListeners(UnlockModel::NOTICE_TAP_LOCKED_ITEM);
    events->removeCustomEventListeners(UnlockModel::NOTICE_UNLOCK_FINISH);
}

// Redraws the list, then takes down the dialog if it is still on the screen, then shows the
// confirmation. The dialog pointer stays valid through its removal because this class still holds
// its own reference until forgetOpenDialog.
void UnlockItemSceneBase::unlockFinish(engine::EventCustom*) {
    refleshItemPanel();
    if (SimpleDialogLayer* dialog = getOpenDialog()) dialog->removeFromParentAndCleanup(true);
    forgetOpenDialog();
    if (auto* done = SingleButtonDialog::create(UNLOCKED_MESSAGE, 2)) addChild(done, z_order.getModalCurrent());
}

// The header registers first (it is a child), so that it redraws the points before this
// screen closes the dialog.
void UnlockItemSceneBase::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    addEventListner();
}

void UnlockItemSceneBase::onExitTransitionDidStart() {
    removeEventListner();
    engine::Layer::onExitTransitionDidStart();
}

// A dialog closes itself by leaving its parent and does not tell the screen, so the parent is
// compared here on each request and a stale dialog is released at that moment.
SimpleDialogLayer* UnlockItemSceneBase::getOpenDialog() {
    if (open_dialog && open_dialog->getParent() != this) forgetOpenDialog();
    return open_dialog;
}

// Takes the result of a dialog's create directly: a null from a failed creation changes nothing.
// An earlier dialog is only released here, not removed from the screen.
void UnlockItemSceneBase::openUnlockDialog(SimpleDialogLayer* dialog) {
    if (!dialog) return;
    forgetOpenDialog();
    dialog->retain();
    open_dialog = dialog;
    addChild(dialog, z_order.getModalCurrent());
}

// The item count and the heights are worked out anew. The pointer and the panel list are cleared
// first, so that neither refers to the old view while the new one is filled; the scroll offset is
// not carried over.
void UnlockItemSceneBase::rebuildItemList() {
    if (scroll_view) scroll_view->removeFromParentAndCleanup(true);
    scroll_view = nullptr;
    panel_list.clear();
    createItemListView();
    createItemList();
}

AutostretchLabel* UnlockItemSceneBase::addPanelLabel(engine::Node* panel, const std::string& text, float size,
                                                     const engine::Vec2& anchor, const engine::Vec2& position,
                                                     const engine::Color4B& color) {
    AutostretchLabel* label = Qel::UiUtils::createStandardLabel(text, size);
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    label->setTextColor(color);
    panel->addChild(label);
    return label;
}

// The one place that balances the retain in openUnlockDialog, also used by the destructor. The
// field is cleared before the release, so that code run by the release finds no dialog, and a
// second call does nothing.
void UnlockItemSceneBase::forgetOpenDialog() {
    if (!open_dialog) return;
    SimpleDialogLayer* dialog = open_dialog;
    open_dialog = nullptr;
    dialog->release();
}

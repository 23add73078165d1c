/*
 * Builds a collection list screen and answers where its panels go. init() refreshes the model,
 * then addUI() lays out the background, title bar, scroll view and panels in that order, as each
 * later part measures itself against an earlier one. All heights come from two figures: the
 * model's row count and the height of the panel frame. Subclasses fill the list through
 * createItemList() and pass their button touches through isTap() before acting on them.
 */
#include "CollectionSceneBase.h"

#include <cmath>

#include "CollectionModel.h"
#include "CollectionSceneCommonUI.h"
#include "GameDirector.h"
#include "ImageUtils.h"
#include "NativeButtonUtils.h"
#include "engine/Director.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"

// The ratio is ignored, so the gap between rows stays at item_space_ratio's default, a tenth of a
// panel's height.
CollectionSceneBase::CollectionSceneBase(const std::string& frameName, float /*ratio*/) : item_frame_name(frameName) {}

CollectionModel* CollectionSceneBase::model() { return GameDirector::getInstance().get_collection_model(); }

// The model reads the list for its current location, so a subclass must have set that location in
// its constructor. addUI() reaches the subclass's createItemList(), which works because init()
// runs after construction.
bool CollectionSceneBase::init() {
    if (!Layer::init()) return false;
    model()->init();
    addUI();
    return true;
}

void CollectionSceneBase::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    Qel::NativeButtonUtils::getInstance().addBackKeyEvent(this);
}

void CollectionSceneBase::onExitTransitionDidStart() {
    Qel::NativeButtonUtils::getInstance().removeBackKeyEvent();
    Layer::onExitTransitionDidStart();
}

void CollectionSceneBase::addUI() {
    auto* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();
    if (auto* bg = engine::Sprite::create(Qel::ImageUtils::getBgFilePath(model()->getBgFileName()))) {
        bg->setPosition(origin.x + visible.width / 2, origin.y + visible.height / 2);
        addChild(bg, z_order.getBgCurrent());
    }
    // The bar must exist before the list: getMaxViewSpaceY() reads its lower edge through
    // common_ui, which is null until here.
    common_ui = CollectionSceneCommonUI::create();
    addChild(common_ui, z_order.getUiCurrent());
    createItemListView();
    createItemList();
}

// Gives 0 when the frame is not in the cache; the list height and every panel's y then come out as
// 0 too.
float CollectionSceneBase::getItemPanelHeight() const {
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(item_frame_name);
    return frame ? frame->getOriginalSize().height : 0.0f;
}

// Rows plus the gaps between them: 3 rows of 200 make 600 + 2 * 20 = 640. Without the early
// return, no rows would give a negative height, -20 here.
float CollectionSceneBase::getItemListViewHeight() {
    const auto rows = static_cast<float>(model()->getItemListLineNumber());
    if (rows <= 0) return 0;
    const float h = getItemPanelHeight();
    return rows * h + item_space_ratio * h * (rows - 1);
}

float CollectionSceneBase::getMaxViewSpaceY() { return common_ui->getUiBottomY() - BOTTOM_MARGIN; }

// The smaller of list and space. With the bar's lower edge at 1000 the space is 900: a list of 640
// gets a view of 640, a list of 1500 one of 900 that scrolls.
float CollectionSceneBase::getScrollViewHeight() {
    const float list = getItemListViewHeight();
    const float space = getMaxViewSpaceY();
    return space > list ? list : space;
}

// A short list hangs from the bar, a long one stands on the bottom margin. With the bar at 1000, a
// list of 640 starts at 360 and one of 1500 at 100.
float CollectionSceneBase::getScrollViewPositionY() {
    const float list = getItemListViewHeight();
    return getMaxViewSpaceY() > list ? common_ui->getUiBottomY() - list : BOTTOM_MARGIN;
}

void CollectionSceneBase::createItemListView() {
    const float winWidth = engine::Director::getInstance()->getWinSize().width;
    item_list_view = engine::ui::ScrollView::create();
    item_list_view->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_LEFT);
    item_list_view->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    item_list_view->setBounceEnabled(false);
    // View and inner container grow by the same extra height, so the scroll range stays list
    // height minus shown height. Panels are placed from the bottom, which leaves the extra strip
    // above the top row.
    item_list_view->setContentSize(engine::Size(winWidth, getScrollViewHeight() + view_extra_height));
    item_list_view->setInnerContainerSize(engine::Size(winWidth, getItemListViewHeight() + view_extra_height));
    item_list_view->setPosition(engine::Vec2(0, getScrollViewPositionY()));
    addChild(item_list_view);
}

float CollectionSceneBase::getItemPanelPositionX(int index) {
    const float width = getContentSize().width;
    if (model()->get_location() == CollectionModel::STORIES) return 0.5f * width;
    return index % 2 == 0 ? 0.25f * width : 0.75f * width;
}

// The panel's centre, measured up from the bottom of the inner container, hence the reversed row.
// With panels of 200, row 1 lies at 200 - 100 = 100 and row 2 at 400 + 20 - 100 = 320.
float CollectionSceneBase::getItemPanelPositionY(int index) {
    const auto row = static_cast<float>(model()->getReverseLineNumber(static_cast<uint64_t>(index)));
    const float h = getItemPanelHeight();
    return row * h + item_space_ratio * h * (row - 1) - h / 2;
}

engine::Sprite* CollectionSceneBase::addItemPanel(int index) {
    engine::Sprite* panel = engine::Sprite::createWithSpriteFrameName(item_frame_name);
    // An empty sprite stands in for a missing frame, so the decorating callbacks get a panel they
    // can add children to.
    if (!panel) panel = engine::Sprite::create();
    panel->setPosition(getItemPanelPositionX(index), getItemPanelPositionY(index));
    item_list_view->addChild(panel);
    insertItemPanelList(panel, index);
    return panel;
}

// The index is not used: the order matches it because fillItemList() adds panels with a rising
// index from 0.
void CollectionSceneBase::insertItemPanelList(engine::Sprite* panel, int /*index*/) { item_panels.push_back(panel); }

bool CollectionSceneBase::isTap(engine::Ref* sender, engine::ui::Widget::TouchEventType type,
                                engine::Node* panel) const {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return false;
    auto* button = static_cast<engine::ui::Widget*>(sender);
    const engine::Vec2 began = button->getTouchBeganPosition();
    const engine::Vec2 ended = button->getTouchEndPosition();
    if (!isInShownList(began) || !isInShownList(ended)) return false;
    // Straight-line distance between the two ends of the touch, not the path taken. On a panel 300
    // wide, 150 still counts as a tap and 151 does not.
    const float distance = std::hypot(ended.x - began.x, ended.y - began.y);
    return distance <= panel->getContentSize().width / 2;
}

bool CollectionSceneBase::isInShownList(const engine::Vec2& point) const {
    // The touch is converted to this layer's space, where the view's position is given. Only y is
    // checked, as the view spans the full width.
    const engine::Vec2 local = convertToNodeSpace(point);
    return local.y >= item_list_view->getPositionY() && local.y <= common_ui->getUiBottomY();
}

engine::ui::Button* CollectionSceneBase::createPanelButton(const std::string& frame) {
    auto* button = engine::ui::Button::create(frame, frame, frame, engine::ui::TextureResType::PLIST);
    button->setSwallowTouches(false);
    return button;
}

void CollectionSceneBase::openDialog(engine::Node* dialog) {
    if (dialog) addChild(dialog, z_order.getModalCurrent());
}

void CollectionSceneBase::addComingSoonButton(engine::Sprite* panel, const engine::Vec2& at) {
    auto* button = createPanelButton("p_comingsoon.png");
    button->setPosition(at);
    panel->addChild(button);
}

void CollectionSceneBase::addLockSprite(engine::Sprite* panel, const engine::Vec2& at) {
    if (auto* lock = engine::Sprite::createWithSpriteFrameName("p_Unlock2.png")) {
        lock->setPosition(at);
        panel->addChild(lock);
    }
}

engine::Vec2 CollectionSceneBase::centreOf(engine::Node* panel) {
    const engine::Size size = panel->getContentSize();
    return engine::Vec2(size.width / 2, size.height / 2);
}

/*
 * Builds the home screen and keeps it in step with the model. init lays the nodes out in
 * dependency order, since many of them take their place from an earlier one found by its tag. Once
 * the entry transition is over, the listeners from one table are registered, and play starts
 * either at once or after the opening script. From then on the model's events drive the reactions
 * here, which change nodes and report back through calls such as setNextGushTime and
 * replaceGrillFinish. Evolution, fever, battle and visits run as action sequences on the nodes
 * concerned.
 */
#include "MainGameScene.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "AdsUtils.h"
#include "ArrowSprite.h"
#include "AutostretchLabel.h"
#include "CameraButton.h"
#include "CollectionMenDialog.h"
#include "CollectionModel.h"
#include "EntityManager.h"
#include "EvolutionResultDialog.h"
#include "GameDirector.h"
#include "Girl.h"
#include "GirlCutInDialog.h"
#include "GirlSprite.h"
#include "ImageUtils.h"
#include "InvestRiceDialog.h"
#include "MainGameModel.h"
#include "MainGameScenarioLayer.h"
#include "MainGameScenarioModel.h"
#include "MeatJurneyDialog.h"
#include "MeatSprite.h"
#include "MenSprite.h"
#include "MessageDialog.h"
#include "NativeButtonUtils.h"
#include "PlayerState.h"
#include "PurchaseDialog.h"
#include "ReviewDialog.h"
#include "RiceSprite.h"
#include "SceneManager.h"
#include "SingleButtonDialog.h"
#include "SoundUtils.h"
#include "StringUtils.h"
#include "TalkHistoryDialog.h"
#include "TelevisionSprite.h"
#include "TimeManager.h"
#include "UnlockModel.h"
#include "UiUtils.h"
#include "UserWaitingLayer.h"
#include "VideoAdsDialog.h"
#include "engine/Actions.h"
#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/NodeAnimation.h"
#include "engine/ParticleSystem.h"
#include "engine/ProgressTimer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

namespace {


const std::string STAGE_TUTORIAL = "002";
const std::string STATUS_FONT = "fonts/Marker Felt.ttf";
constexpr float STATUS_FONT_SIZE = 28;
constexpr float MONEY_FONT_SIZE = 30;
// The girl's standing line, as a share of the grill base's height above its centre.
constexpr float GIRL_STAND_LINE = 0.48f;

using engine::ui::Button;
using engine::ui::Widget;
using TouchType = engine::ui::Widget::TouchEventType;

// Fetched anew on each use, so the scene holds no pointer to the model.
MainGameModel* model() { return GameDirector::getInstance().get_main_game_model(); }
PlayerState* player() { return EntityManager::getInstance().get_player_state(); }
Qel::SoundUtils& sound() { return Qel::SoundUtils::getInstance(); }

engine::Size visibleSize() { return engine::Director::getInstance()->getVisibleSize(); }
engine::Vec2 visibleOrigin() { return engine::Director::getInstance()->getVisibleOrigin(); }

engine::Sprite* frameSprite(const std::string& name) { return engine::Sprite::createWithSpriteFrameName(name); }

// An image button whose pictures are frames of the cache (the pressed one doubles as the
// disabled one, as the home screen's buttons have it).
Button* frameButton(const std::string& normal, const std::string& pressed = "") {
    // With no pressed picture the normal one serves all three states, so a disabled button then
    // looks like an enabled one.
    const std::string other = pressed.empty() ? normal : pressed;
    return Button::create(normal, other, other, engine::ui::TextureResType::PLIST);
}

// Runs `action` on a finished tap only.
void onTap(Button* button, std::function<void(Button*)> action) {
    // Moves, cancelled touches and the first contact are ignored. The button pointer is captured
    // raw, which holds because the listener belongs to that very button.
    button->addTouchEventListener([button, action = std::move(action)](engine::Ref*, TouchType type) {
        if (type == TouchType::ENDED) action(button);
    });
}

engine::Label* statusLabel(const std::string& text) {
    engine::Label* label = engine::Label::createWithSystemFont(text, STATUS_FONT, STATUS_FONT_SIZE);
    if (!label) return nullptr;
    // Anchored at the right edge, so a longer text grows to the left and its end stays put.
    label->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
    label->enableOutline(engine::Color4B::BLACK, 2);
    return label;
}

engine::ProgressTimer* barGauge(const std::string& frame) {
    engine::Sprite* sprite = frameSprite(frame);
    if (!sprite) return nullptr;
    engine::ProgressTimer* gauge = engine::ProgressTimer::create(sprite);
    if (!gauge) return nullptr;
    gauge->setType(engine::ProgressTimer::Type::BAR);
    // The gauge changes in width only and fills from the left, since its midpoint is at x = 0.
    gauge->setBarChangeRate(engine::Vec2(1, 0));
    gauge->setMidpoint(engine::Vec2(0, 0));
    return gauge;
}

engine::Vec2 worldAnchor(const engine::Node* node) {
    // A missing node gives the point (0, 0), so callers need no test of their own.
    return node ? node->convertToWorldSpace(node->getAnchorPointInPoints()) : engine::Vec2();
}

std::string decimal(int64_t value) { return Qel::StringUtils::toString(static_cast<long long>(value)); }

}  // namespace

MainGameScene* MainGameScene::create() { return engine::createHelper<MainGameScene>(); }

engine::Scene* MainGameScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    MainGameScene* layer = create();
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

MainGameScene::~MainGameScene() {
    // Balances the retain in runDecisiveBattle; the pointer is null when no battle was announced.
    if (cut_in_dialog) cut_in_dialog->release();
}

bool MainGameScene::init() {
    if (!Layer::init()) return false;
    setName("MainGameScene");
    // Covers the screen while it is being built. onEnterTransitionDidFinish finds it by its tag
    // and ends it.
    if (UserWaitingLayer* waiting = UserWaitingLayer::create(2, 1.0)) {
        waiting->setTag(BUILD_WAITING_TAG);
        addChild(waiting);  // keeps its own depth, above everything on the layer
        waiting->start();
    }
    // The shop and the collection start their music again on their next visit.
    GameDirector::getInstance().get_unlock_model()->exitUnlocks();
    GameDirector::getInstance().get_collection_model()->exitCollections();
    sound().stopBackgroundMusic();
    preloadSounds();
    // Comes before the building, because the bars, buttons and meats below read their values from
    // the model.
    model()->initStart();
    addUI();
    // The frames have to be in the cache before the girl's sprite is made from them.
    model()->getCurrentGirl().loadSpriteFrame();
    addGirl(false);
    // Last, because a meat needs the net as its parent and takes the world positions of the gauges
    // and the money label.
    addMeats();
    return true;
}

void MainGameScene::preloadSounds() {
    sound().preloadBackgroundMusic(BGM_HOME_NORMAL);
    sound().preloadBackgroundMusic(BGM_HOME_FEVER);
    sound().preloadEffect(EFFECT_EVOLUTION);
    sound().preloadEffect(EFFECT_GRILL_CHANGE);
}

void MainGameScene::unloadSounds() {
    sound().stopBackgroundMusic();
    sound().unloadEffect(EFFECT_EVOLUTION);
    sound().unloadEffect(EFFECT_GRILL_CHANGE);
}

// ---------------------------------------------------------------------------------------------
// Building

void MainGameScene::addUI() {
    const engine::Size size = visibleSize();
    const engine::Vec2 origin = visibleOrigin();
    if (engine::Sprite* background = engine::Sprite::create(Qel::ImageUtils::getBgFilePath("bg_001.png"))) {
        background->setPosition(origin.x + size.width / 2, origin.y + size.height / 2);
        addChild(background, z_order_manager.getBgCurrent());
    }
    addMenuBar();
    addGrill();
    addTV();
    addReplaceGrillButton();
    addCameraButton();
    addMensImage();
    addOptionButton();
    addSurveyButton();
    addTalkHistoryButton();
}

// Each bar is placed under the one before it. The refresh comes last, once the gauges and labels
// exist, because the refresh methods skip those that are null.
void MainGameScene::addMenuBar() {
    addTopBar();
    addStatusBar();
    addMenuButton();
    addPointBar();
    refleshParameter(nullptr);
}

// Lays the top row out as two sprites side by side. The right one, which holds the women's power
// gauge, has its own tag so that the tutorial can raise it alone.
void MainGameScene::addTopBar() {
    const engine::Size size = visibleSize();
    const engine::Vec2 origin = visibleOrigin();
    top_bar = frameSprite("p_topbar1.png");
    if (!top_bar) return;
    const engine::Size bar = top_bar->getContentSize();
    top_bar->setPosition(origin.x + bar.width / 2, origin.y + size.height - bar.height / 2);
    addChild(top_bar, z_order_manager.getUiCurrent());

    name_plate = frameSprite(EntityManager::getInstance().get_girl()->getNamePlateFileName());
    if (name_plate) {
        name_plate->setPosition(bar.width / 2, bar.height / 2);
        top_bar->addChild(name_plate);
    }

    engine::Sprite* right = frameSprite("p_topbar2.png");
    if (!right) return;
    const engine::Size rightSize = right->getContentSize();
    right->setPosition(top_bar->getPositionX() + bar.width / 2 + rightSize.width / 2, top_bar->getPositionY());
    addChild(right, z_order_manager.getUiCurrent(), TOP_BAR_RIGHT_TAG);

    engine::Sprite* meter = frameSprite("p_meter2.png");
    if (!meter) return;
    meter->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
    meter->setPosition(0.95f * rightSize.width, rightSize.height / 2);
    right->addChild(meter);
    const engine::Size meterSize = meter->getContentSize();

    women_power_gauge = barGauge("p_meter3.png");
    if (women_power_gauge) {
        // Anchored at its lower left corner, unlike the three ability gauges. addMeat makes up for
        // this when it works out the gauge's centre.
        women_power_gauge->setAnchorPoint(engine::Vec2(0, 0));
        women_power_gauge->setPosition(0, 0);
        meter->addChild(women_power_gauge);
    }
    women_power_label = statusLabel(model()->getWomenPowerString());
    if (women_power_label) {
        women_power_label->setTextColor(engine::Color4B::WHITE);
        women_power_label->setPosition(meterSize.width, meterSize.height / 2);
        meter->addChild(women_power_label);
    }
    refleshWomenPower();
}

void MainGameScene::addStatusBar() {
    const engine::Size size = visibleSize();
    const engine::Vec2 origin = visibleOrigin();
    status_bar = frameSprite("p_topbar3.png");
    if (!status_bar) return;
    // Without a top bar the status bar moves up to the edge of the visible area.
    const float topBarBottom =
        top_bar ? top_bar->getPositionY() - top_bar->getContentSize().height / 2 : origin.y + size.height;
    status_bar->setPosition(origin.x + size.width / 2, topBarBottom - status_bar->getContentSize().height / 2);
    addChild(status_bar, z_order_manager.getUiCurrent());
    // Columns 1, 3 and 5 are counted in sixths of the bar, which gives the centres of three equal
    // parts: 100, 300 and 500 on a bar 600 wide.
    vitality_gauge = generateStatusBar(1, 4, vitality_label, model()->getVitalityRankString());
    intelligence_gauge = generateStatusBar(3, 5, intelligence_label, model()->getIntelligenceRankString());
    beauty_gauge = generateStatusBar(5, 6, beauty_label, model()->getBeautyRankString());
}

engine::ProgressTimer* MainGameScene::generateStatusBar(int column, int meterNumber, engine::Label*& label,
                                                        const std::string& rankText) {
    // Cleared first, so an early return or a missing cover leaves the caller's label null and
    // never unset.
    label = nullptr;
    if (!status_bar) return nullptr;
    const engine::Size bar = status_bar->getContentSize();
    const engine::Vec2 point(bar.width / 6 * static_cast<float>(column), bar.height / 2);
    const std::string number = decimal(meterNumber);

    // The layers go on from back to front: the empty frame, the gauge, then the cover with the
    // rank text. The label is a child of the cover, so without a cover there is no text, while the
    // gauge is still returned.
    if (engine::Sprite* frame = frameSprite("p_meter1.png")) {
        frame->setPosition(point);
        status_bar->addChild(frame);
    }
    engine::ProgressTimer* gauge = barGauge("p_meter" + number + ".png");
    if (gauge) {
        gauge->setPosition(point);
        status_bar->addChild(gauge);
    }
    if (engine::Sprite* cover = frameSprite("p_meter" + number + "_1.png")) {
        cover->setPosition(point);
        status_bar->addChild(cover);
        label = statusLabel(rankText);
        if (label) {
            const engine::Size coverSize = cover->getContentSize();
            label->setPosition(0.9f * coverSize.width, coverSize.height / 2);
            cover->addChild(label);
        }
    }
    return gauge;
}

void MainGameScene::addMenuButton() {
    const engine::Size size = visibleSize();
    const engine::Vec2 origin = visibleOrigin();
    menu_bar = frameSprite("p_topbar4.png");
    if (!menu_bar) return;
    // Falls back to the top of the visible area when there is no status bar.
    const float statusBottom = status_bar ? status_bar->getPositionY() - status_bar->getContentSize().height / 2
                                          : origin.y + size.height;
    const engine::Size bar = menu_bar->getContentSize();
    menu_bar->setPosition(origin.x + size.width / 2, statusBottom - bar.height / 2);
    addChild(menu_bar, z_order_manager.getUiCurrent());

    // Journey, unlock and collection stand in a row, each placed from the one before. When one
    // cannot be created, the method returns and the rest of the row is left out.
    Button* journey = frameButton("button_kokuhaku1.png");
    if (!journey) return;
    const engine::Size journeySize = journey->getContentSize();
    journey->setPosition(menu_bar->getPositionX() - bar.width / 2 + journeySize.width / 2, menu_bar->getPositionY());
    addChild(journey, z_order_manager.getUiCurrent(), JOURNEY_BUTTON_TAG);
    // The empty marks are all added before the full ones, which lie at the same places and cover
    // them when visible. On a button 200 wide they stand at 50, 100 and 150.
    for (const float share : {0.25f, 0.5f, 0.75f}) {
        if (engine::Sprite* empty = frameSprite("button_tabiniku2.png")) {
            empty->setPosition(share * journeySize.width, journeySize.height / 2);
            journey->addChild(empty);
        }
    }
    for (const float share : {0.25f, 0.5f, 0.75f}) {
        if (engine::Sprite* full = frameSprite("button_tabiniku1.png")) {
            full->setPosition(share * journeySize.width, journeySize.height / 2);
            full->setVisible(false);
            journey->addChild(full);
            // The order of this list is the order in which lives light up, from left to right.
            life_marks.push_back(full);
        }
    }
    refleshOtosuLife(nullptr);
    onTap(journey, [this](Button*) {
        sound().playEffect(Qel::SoundUtils::EFFECT_OPEN);
        showChallengeTryDialog();
    });
    // Hidden but still created, because the next button takes its position from this one.
    if (!model()->isJourneyButtonVisible()) {
        journey->setEnabled(false);
        journey->setVisible(false);
    }

    Button* unlock = frameButton("button_nikuman1.png");
    if (!unlock) return;
    // The step is this button's own width, measured from centre to centre, so the two touch
    // without a gap when they are equally wide.
    unlock->setPosition(journey->getPositionX() + unlock->getContentSize().width, journey->getPositionY());
    addChild(unlock, z_order_manager.getUiCurrent(), UNLOCK_BUTTON_TAG);
    onTap(unlock, [](Button* button) {
        // Disabled at once, so a second tap cannot ask for another scene change while the first is
        // under way.
        button->setEnabled(false);
        sound().playEffect(Qel::SoundUtils::EFFECT_OPEN);
        SceneManager::replaceToUnlockMain();
    });
    if (!model()->isUnlockButtonVisible()) {
        unlock->setEnabled(false);
        unlock->setVisible(false);
    }

    Button* collection = frameButton("button_zukan1.png");
    if (!collection) return;
    collection->setPosition(unlock->getPositionX() + collection->getContentSize().width, unlock->getPositionY());
    addChild(collection, z_order_manager.getUiCurrent(), COLLECTION_BUTTON_TAG);
    onTap(collection, [](Button* button) {
        button->setEnabled(false);
        sound().playEffect(Qel::SoundUtils::EFFECT_OPEN);
        SceneManager::replaceToCollectionMain();
    });
}

void MainGameScene::addPointBar() {
    if (!menu_bar) return;
    Button* point = frameButton("button_point1.png");
    if (!point) return;
    const engine::Size bar = menu_bar->getContentSize();
    const engine::Size button = point->getContentSize();
    point->setPosition(bar.width - button.width / 2, bar.height / 2);
    menu_bar->addChild(point);
    onTap(point, [this](Button*) {
        if (PurchaseDialog* dialog = PurchaseDialog::create()) addChild(dialog, z_order_manager.getModalCurrent());
    });

    // The amount is a child of the point button and moves with it. Its right edge is fixed at
    // three quarters of the button's width.
    money_label = Qel::UiUtils::createStandardLabel(decimal(player()->get_virtual_money()), MONEY_FONT_SIZE);
    if (money_label) {
        money_label->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
        money_label->setPosition(0.75f * button.width, button.height / 2);
        money_label->setTextColor(engine::Color4B::BLACK);
        point->addChild(money_label);
    }
}

void MainGameScene::addGrill() {
    const engine::Size size = visibleSize();
    const engine::Vec2 origin = visibleOrigin();
    engine::Sprite* base = frameSprite(model()->getGrillBaseFileName());
    if (!base) return;
    const engine::Size baseSize = base->getContentSize();
    // The base stands on the lower edge of the visible area, so its height above the origin is
    // also its top edge. The buttons beside it rely on that.
    base->setPosition(origin.x + size.width / 2, origin.y + baseSize.height / 2);
    addChild(base, z_order_manager.getZoneCurrent(3), GRILL_BASE_TAG);

    engine::Sprite* net = frameSprite(model()->getGrillFileName());
    if (!net) return;
    const engine::Size netSize = net->getContentSize();
    // The net's top lies level with the base's top. With a base 400 high and a net 300 high, its
    // centre is at 400 - 150 = 250, and the fire below is put at 400 - 0.55 * 300 = 235.
    net->setPosition(baseSize.width / 2, baseSize.height - netSize.height / 2);
    // The net is a child of the base, so getNet goes through the base, and whatever lies on the
    // net moves with it.
    base->addChild(net, z_order_manager.getUiCurrent(), NET_TAG);

    if (engine::ParticleSystem* fire =
            engine::ParticleSystemQuad::create(Qel::ImageUtils::getParticleFilePath("fire.plist"))) {
        fire->setPosition(net->getPositionX(), baseSize.height - 0.55f * netSize.height);
        fire->setDuration(engine::ParticleSystem::DURATION_INFINITY);
        fire->setAutoRemoveOnFinish(true);
        base->addChild(fire, z_order_manager.getZoneCurrent(3), FIRE_TAG);
    }
}

void MainGameScene::addTV() {
    if (!menu_bar) return;
    TelevisionSprite* television = TelevisionSprite::create();
    if (!television) return;
    const engine::Size size = visibleSize();
    const engine::Vec2 origin = visibleOrigin();
    // Anchored at its upper right corner: x is the screen's right edge, and y leaves a gap of a
    // fifth of its height under the menu bar. tutorialHiglightTv counts on this anchor.
    television->setAnchorPoint(engine::Vec2(1, 1));
    const float menuBottom = menu_bar->getPositionY() - menu_bar->getContentSize().height / 2;
    television->setPosition(origin.x + size.width, menuBottom - 0.2f * television->getContentSize().height);
    addChild(television, z_order_manager.getZoneCurrent(1), TELEVISION_TAG);
}

void MainGameScene::addReplaceGrillButton() {
    engine::Node* base = getChildByTag(GRILL_BASE_TAG);
    Button* button = frameButton("button_amichange1.png", "button_amichange2.png");
    if (!button || !base) return;
    const engine::Size size = visibleSize();
    const engine::Vec2 origin = visibleOrigin();
    const engine::Size own = button->getContentSize();
    // Anchored at its lower right corner. addCameraButton and tutorialHiglightGrillChange reckon
    // with that, so changing the anchor shifts both.
    button->setAnchorPoint(engine::Vec2(1, 0));
    button->setPosition(origin.x + size.width - 0.2f * own.width,
                        origin.y + base->getContentSize().height + 0.2f * own.height);
    addChild(button, z_order_manager.getZoneCurrent(3), REPLACE_GRILL_BUTTON_TAG);
    onTap(button, [](Button*) { model()->pushReplaceGrillButton(); });
}

void MainGameScene::addCameraButton() {
    engine::Node* grillChange = getChildByTag(REPLACE_GRILL_BUTTON_TAG);
    CameraButton* camera = CameraButton::create(1);
    if (!camera || !grillChange) return;
    const engine::Size own = camera->getContentSize();
    const engine::Size other = grillChange->getContentSize();
    camera->setAnchorPoint(engine::Vec2(1, 0));
    // Half the difference in width brings both centres onto one vertical line. With the grill
    // button 100 wide and its right edge at 600, a camera 80 wide gets its right edge at 590, and
    // both are centred on 550.
    camera->setPosition(grillChange->getPositionX() + (own.width - other.width) / 2,
                        grillChange->getPositionY() + other.height + 0.2f * own.height);
    addChild(camera, z_order_manager.getZoneCurrent(3), CAMERA_BUTTON_TAG);
}

void MainGameScene::addMensImage() {
    if (!menu_bar) return;
    Button* mens = frameButton("button_targetmens.png");
    if (!mens) return;
    const engine::Size own = mens->getContentSize();
    mens->setAnchorPoint(engine::Vec2(0, 1));
    // Sits in the upper left corner under the menu bar, anchored at its own upper left, which
    // addSurveyButton uses to hang the next button below.
    mens->setPosition(visibleOrigin().x, menu_bar->getPositionY() - menu_bar->getContentSize().height / 2);
    addChild(mens, z_order_manager.getZoneCurrent(1), MENS_BUTTON_TAG);
    if (engine::Sprite* icon = frameSprite(model()->getMensIconFileName())) {
        icon->setPosition(own.width / 2, own.height / 2);
        mens->addChild(icon);
    }
    PlayerState* p = player();
    // The exclamation mark blinks, half a second on and half a second off, until the button is
    // tapped.
    if (p->get_has_updated_men_information()) {
        if (engine::Sprite* mark = frameSprite("p_exclamation.png")) {
            mark->setAnchorPoint(engine::Vec2(1, 1));
            mark->setPosition(own.width, own.height);
            mens->addChild(mark, 0, EXCLAMATION_TAG);
            mark->runAction(engine::RepeatForever::create(
                engine::Sequence::create(engine::DelayTime::create(0.5f), engine::Hide::create(),
                                         engine::DelayTime::create(0.5f), engine::Show::create(), nullptr)));
        }
        // A run-time flag: the mark shows on the first home screen built after it was raised.
        p->set_has_updated_men_information(false);
    }
    onTap(mens, [this](Button* button) {
        showMensInfomationDialog();
        // Looking the mark up by tag also covers the case where none was added.
        button->removeChildByTag(EXCLAMATION_TAG);
    });
}

void MainGameScene::addOptionButton() {
    engine::Node* collection = getChildByTag(COLLECTION_BUTTON_TAG);
    if (!collection) return;
    Button* option = frameButton("button_option.png");
    if (!option) return;
    // Half of each width is added, so the two buttons touch even when their sizes differ.
    option->setPosition(collection->getPositionX() + collection->getContentSize().width / 2 +
                            option->getContentSize().width / 2,
                        collection->getPositionY());
    addChild(option, z_order_manager.getUiCurrent());
    onTap(option, [](Button* button) {
        button->setEnabled(false);
        sound().playEffect(Qel::SoundUtils::EFFECT_OPEN);
        SceneManager::replaceToOption();
    });
}

void MainGameScene::addSurveyButton() {
    engine::Node* mens = getChildByTag(MENS_BUTTON_TAG);
    Button* survey = frameButton("button_enquete.png");
    if (!mens || !survey) return;
    const engine::Size own = survey->getContentSize();
    survey->setAnchorPoint(engine::Vec2(0, 1));
    survey->setPosition(mens->getPositionX() + 0.1f * own.width,
                        mens->getPositionY() - mens->getContentSize().height - 0.1f * own.height);
    addChild(survey, z_order_manager.getZoneCurrent(1), SURVEY_BUTTON_TAG);
    onTap(survey, [this](Button* button) {
        // When a review request is not possible now, the tap has no effect and the button stays
        // enabled.
        if (!Qel::UiUtils::canReviewRequest()) return;
        button->setEnabled(false);
        addReviewDialog(nullptr);
        button->setEnabled(true);
    });
}

void MainGameScene::addTalkHistoryButton() {
    engine::Node* base = getChildByTag(GRILL_BASE_TAG);
    Button* history = frameButton("button_rireki1.png", "button_rireki2.png");
    if (!base || !history) return;
    const engine::Size own = history->getContentSize();
    const engine::Vec2 origin = visibleOrigin();
    history->setAnchorPoint(engine::Vec2(0, 0));
    // Stands on the left at the height of the grill base's top, opposite the grill change button.
    history->setPosition(origin.x + 0.05f * own.width, origin.y + base->getContentSize().height + 0.2f * own.height);
    addChild(history, z_order_manager.getUiCurrent());
    onTap(history, [this](Button* button) {
        // Off only while the dialog is being made; afterwards it can be tapped again, since the
        // scene stays.
        button->setEnabled(false);
        sound().playEffect(Qel::SoundUtils::EFFECT_OPEN);
        if (TalkHistoryDialog* dialog = TalkHistoryDialog::create()) {
            addChild(dialog, z_order_manager.getModalCurrent());
        }
        button->setEnabled(true);
    });
}

// Puts the girl on the grill base with her feet on the standing line. With dark set she starts
// invisible, for refleshGirl to fade her in.
void MainGameScene::addGirl(bool dark) {
    GirlSprite* girl = GirlSprite::create();
    if (!girl) return;
    const engine::Size size = visibleSize();
    const engine::Vec2 origin = visibleOrigin();
    girl->setAnchorPoint(engine::Vec2(0.5f, 0));
    float standLine = origin.y;
    if (engine::Node* base = getChildByTag(GRILL_BASE_TAG)) {
        // Measured from the base's centre: a base 400 high centred at 200 gives 200 + 0.48 * 400 =
        // 392, just under its top at 400.
        standLine = base->getPositionY() + GIRL_STAND_LINE * base->getContentSize().height;
    }
    girl->setPosition(origin.x + size.width / 2, standLine);
    // A girl taller than the room under the menu bar is shrunk to stand just under it.
    if (menu_bar) {
        const float menuBottom = menu_bar->getPositionY() - menu_bar->getContentSize().height / 2;
        const float height = girl->getContentSize().height;
        // With the line at 392 and the menu bar's lower edge at 900, a girl 600 high would reach
        // 992, so she is scaled to 508 / 600, about 0.85. The other two tests keep the division
        // from a zero height and the scale from zero or below.
        if (height > 0 && standLine + height > menuBottom && menuBottom > standLine) {
            girl->setScale((menuBottom - standLine) / height);
        }
    }
    if (dark) girl->setOpacity(0);
    addChild(girl, z_order_manager.getZoneCurrent(2), GIRL_TAG);
}

void MainGameScene::addMeats() {
    for (const DeployedMeat& meat : model()->getDeployedMeatsList()) addMeat(meat);
}

// Null when either the base or the net is missing; callers test for that and do nothing.
engine::Node* MainGameScene::getNet() const {
    engine::Node* base = getChildByTag(GRILL_BASE_TAG);
    return base ? base->getChildByTag(NET_TAG) : nullptr;
}

// Shows one meat on the net and starts its cooking. The sprite also gets the world positions of
// the gauges and the money label, since those nodes lie outside the net's own coordinates.
void MainGameScene::addMeat(const DeployedMeat& meat) {
    engine::Node* net = getNet();
    if (!net) return;
    MeatSprite* sprite = MeatSprite::create(meat);
    if (!sprite) return;
    // The position is stored relative to the net's size, so the same meat fits a net of another
    // size.
    sprite->setPosition(meat.getRelativePoint(net->getContentSize()));
    // This gauge is anchored at its corner, so half its size is added to reach the middle. The
    // other targets are taken at their own anchors.
    engine::Vec2 womenPower = worldAnchor(women_power_gauge);
    if (women_power_gauge) {
        const engine::Size gauge = women_power_gauge->getContentSize();
        womenPower = womenPower + engine::Vec2(gauge.width / 2, gauge.height / 2);
    }
    sprite->setProgressPosition(womenPower, worldAnchor(vitality_gauge), worldAnchor(intelligence_gauge),
                                worldAnchor(beauty_gauge), worldAnchor(money_label));
    net->addChild(sprite);

    // The state is changed on both the deployed meat and the meat definition, so the two agree
    // when the meat is taken. The raw sprite pointer is good because the action runs on that
    // sprite.
    const auto roasted = engine::CallFunc::create([sprite] {
        sprite->get_deployed_meat()->roasted();
        sprite->get_meat_definition()->roasted();
        sprite->addSmoke();
    });
    const auto burnt = engine::CallFunc::create([sprite] {
        sprite->get_deployed_meat()->burnt();
        sprite->get_meat_definition()->burnt();
        sprite->changeSmoke();
    });
    const float roastedTime = static_cast<float>(DeployedMeat::ROASTED_TIME);
    // The second wait is the rest of the time, so the meat burns BURNT_TIME after the sequence
    // began and not ROASTED_TIME later than that.
    const float burntAfter = static_cast<float>(DeployedMeat::BURNT_TIME - DeployedMeat::ROASTED_TIME);
    // Three stages follow each other: a slow tint up to roasted; the roasted change at once, with
    // the wait beside it; then the dark tint and the burnt change together. While the sprite is
    // paused, its cooking stands still too.
    sprite->runAction(engine::Sequence::create(
        engine::TintTo::create(roastedTime, 255, 200, 160),
        engine::Spawn::create(roasted, engine::DelayTime::create(burntAfter), nullptr),
        engine::Spawn::create(engine::TintTo::create(0, 128, 128, 128), burnt, nullptr), nullptr));
}

// A meat is recognised by its relative position alone, so two meats at exactly the same place
// count as one.
bool MainGameScene::existMeat(const DeployedMeat& meat) const {
    engine::Node* net = getNet();
    if (!net) return false;
    for (engine::Node* child : net->getChildren()) {
        // The net may have children of other kinds; they are skipped.
        auto* sprite = dynamic_cast<MeatSprite*>(child);
        if (!sprite) continue;
        const DeployedMeat* shown = sprite->get_deployed_meat();
        if (shown->get_relative_percentage_x() == meat.get_relative_percentage_x() &&
            shown->get_relative_percentage_y() == meat.get_relative_percentage_y()) {
            return true;
        }
    }
    return false;
}

// Adds the meats of the model's list that have no sprite yet. Sprites already shown are kept, so
// their running cooking is not started again.
void MainGameScene::addDifferenceMeats(engine::EventCustom*) {
    if (!getNet()) return;
    for (const DeployedMeat& meat : model()->getDeployedMeatsList()) {
        if (!existMeat(meat)) addMeat(meat);
    }
}

// ---------------------------------------------------------------------------------------------
// Openers

void MainGameScene::showMensInfomationDialog() {
    if (CollectionMenDialog* dialog = CollectionMenDialog::create(model()->getStageMen())) {
        addChild(dialog, z_order_manager.getModalCurrent());
    }
}

void MainGameScene::showChallengeTryDialog() {
    if (MeatJurneyDialog* dialog = MeatJurneyDialog::create()) addChild(dialog, z_order_manager.getModalCurrent());
}

void MainGameScene::addScenarioLayer() {
    engine::Node* base = getChildByTag(GRILL_BASE_TAG);
    // Half the height above the centre is the base's top edge, which becomes the top of the
    // balloon column.
    const float top = base ? base->getPositionY() + base->getContentSize().height / 2 : visibleOrigin().y;
    if (MainGameScenarioLayer* layer = MainGameScenarioLayer::create(top)) {
        addChild(layer, z_order_manager.getModalCurrent(), SCENARIO_LAYER_TAG);
    }
}

// ---------------------------------------------------------------------------------------------
// Refreshes

void MainGameScene::refleshParameter(engine::EventCustom* event) {
    refleshWomenPower();
    refleshAbilityScore();
    refleshVirtualMoney(event);
}

// The gauge and the text are tested separately, since either may be missing after a partial build.
void MainGameScene::refleshWomenPower() {
    if (women_power_gauge) women_power_gauge->setPercentage(model()->getWomensPowerPercentage());
    if (women_power_label) women_power_label->setString(model()->getWomenPowerString());
}

void MainGameScene::refleshAbilityScore() {
    MainGameModel* m = model();
    if (vitality_gauge) vitality_gauge->setPercentage(m->getVitalityPercentage());
    if (intelligence_gauge) intelligence_gauge->setPercentage(m->getIntelligencePercentage());
    if (beauty_gauge) beauty_gauge->setPercentage(m->getBeautyPercentage());
    if (vitality_label) vitality_label->setString(m->getVitalityRankString());
    if (intelligence_label) intelligence_label->setString(m->getIntelligenceRankString());
    if (beauty_label) beauty_label->setString(m->getBeautyRankString());
}

// Plays the point sound on each call, also when it is reached through refleshParameter and the
// amount has not changed.
void MainGameScene::refleshVirtualMoney(engine::EventCustom*) {
    sound().playEffect(Qel::SoundUtils::EFFECT_POINTGET);
    if (money_label) money_label->setString(decimal(player()->get_virtual_money()));
}

void MainGameScene::refleshNamePlate() {
    if (!name_plate) return;
    name_plate->setSpriteFrame(EntityManager::getInstance().get_girl()->getNamePlateFileName());
}

// Mark i shows when i is below the number of lives: 2 lives light the first two marks, 0 lights
// none, and a count above the number of marks lights them all.
void MainGameScene::refleshOtosuLife(engine::EventCustom*) {
    const int64_t lives = EntityManager::getInstance().get_time_manager()->getLifeCount();
    for (size_t i = 0; i < life_marks.size(); ++i) life_marks.at(i)->setVisible(static_cast<int64_t>(i) < lives);
}

// Second half of the evolution: swaps the girl's sprite, frees the old pictures, fades the new
// girl in and opens the result. runEvolutionAnimation calls it once the old girl has faded out, or
// at once when there is none.
void MainGameScene::refleshGirl() {
    // The old girl goes first: her listeners leave by name and must not take the new girl's.
    if (auto* old = dynamic_cast<GirlSprite*>(getChildByTag(GIRL_TAG))) {
        old->removeClippingNode();
        removeChild(old, true);
    }
    addGirl(true);
    Girl previous = model()->getPreviousGirl();
    // With equal codes both girls use the same frames, and removing them would take away the
    // pictures of the girl just added.
    if (previous.get_code() != model()->getCurrentGirl().get_code()) previous.removeSpriteFrame();

    auto* girl = dynamic_cast<GirlSprite*>(getChildByTag(GIRL_TAG));
    if (!girl) {
        // No picture for the new girl: the result still opens, so the evolution can end.
        popupFinishedDialog(0);
        return;
    }
    // The result opens 0.5 + 1.5 + 0.5 + 1.0 = 3.5 seconds from here, and the white clipping ends
    // one second before it.
    girl->clippingWhite();
    // The result dialog opens from the girl's own sequence: the layer is paused until it closes.
    girl->runAction(engine::Sequence::create(engine::DelayTime::create(0.5f), engine::FadeIn::create(1.5f),
                                             engine::DelayTime::create(0.5f),
                                             engine::CallFunc::create([girl] { girl->removeClippingNode(); }),
                                             engine::DelayTime::create(1.0f),
                                             engine::CallFunc::create([this] { popupFinishedDialog(1.0f); }), nullptr));
}

// ---------------------------------------------------------------------------------------------
// Entry, listeners, the start of play and exit

void MainGameScene::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    Qel::AdsUtils::getInstance().enableBannerAds();
    sound().playBackgroundMusic(BGM_HOME_NORMAL);
    // Registered before play or the script starts, so that events sent from there are not lost.
    addEventListner();
    if (model()->isScenarioMode()) {
        // The pause comes before the script layer is added, so that layer is not among the nodes
        // paused and can run its own fade.
        pauseAll();
        addScenarioLayer();
    } else {
        gameStart(nullptr);
    }
    // The cover from init goes only now, when the screen can be used.
    if (auto* waiting = dynamic_cast<UserWaitingLayer*>(getChildByTag(BUILD_WAITING_TAG))) waiting->end();
}

// The model is stopped first and the listeners leave next, so no event reaches the scene while it
// is being torn down.
void MainGameScene::onExitTransitionDidStart() {
    model()->endGameLogic();
    removeEventListner();
    unloadSounds();
    Layer::onExitTransitionDidStart();
}

// The custom events the screen listens to, in the order they are registered.
const std::vector<MainGameScene::Listened>& MainGameScene::listenedEvents() {
    // One table serves both registering and removing, so the two cannot drift apart. Built on the
    // first call, it holds pointers to the names and to member functions that return nothing and
    // take the event.
    static const std::vector<Listened> table = {
        {&MainGameModel::NOTICE_LIFE_CNT_UPDATE, &MainGameScene::refleshOtosuLife},
        {&MainGameModel::NOTICE_GUSH_IS_RUN, &MainGameScene::gush},
        {&MainGameModel::NOTICE_EVOLVE, &MainGameScene::evolve},
        {&MainGameModel::NOTICE_ADD_RICE, &MainGameScene::addRice},
        {&MainGameModel::NOTICE_ADD_AMAZING_RICE, &MainGameScene::addAmazingRice},
        {&MainGameModel::NOTICE_ADD_INCENTIVE_DIALOG_NORMAL, &MainGameScene::addInvestRiceDialogNormal},
        {&MainGameModel::NOTICE_ADD_INCENTIVE_DIALOG_AMAZING, &MainGameScene::addInvestRiceDialogAmazing},
        {&MainGameModel::NOTICE_FEVER_START, &MainGameScene::feverStart},
        {&MainGameModel::NOTICE_AMAZING_FEVER_START, &MainGameScene::amazingFeverStart},
        {&MainGameModel::NOTICE_FEVER_END, &MainGameScene::feverEnd},
        {&MainGameModel::NOTICE_RUN_DECISIVE_BATTLE, &MainGameScene::runDecisiveBattle},
        {&MainGameModel::NOTICE_REPLACE_GRILL, &MainGameScene::replaceGrill},
        {&MainGameModel::NOTICE_REFLESH_PARAM, &MainGameScene::refleshParameter},
        {&MainGameModel::NOTICE_RESUME_DISPLAY, &MainGameScene::resumeAll},
        {&MainGameModel::NOTICE_VISIT_MEN, &MainGameScene::visitMen},
        {&MainGameModel::NOTICE_SHOW_VIDEO_ADS_DIALOG, &MainGameScene::displayVideoAdsDialog},
        {&MainGameModel::NOTICE_REFLECT_TIME_COURSE_TO_MEAT, &MainGameScene::addDifferenceMeats},
        {&MainGameModel::NOTICE_REVIEW_REQUEST, &MainGameScene::addReviewDialog},
        {&MainGameScenarioModel::NOTICE_TUTORIAL_HIGHLIGHT_DISABLE, &MainGameScene::tutorialHiglightDisable},
        {&MainGameScenarioModel::NOTICE_TUTORIAL_HIGHLIGHT_POWER, &MainGameScene::tutorialHiglightPower},
        {&MainGameScenarioModel::NOTICE_TUTORIAL_HIGHLIGHT_UNLOCK, &MainGameScene::tutorialHiglightUnlock},
        {&MainGameScenarioModel::NOTICE_TUTORIAL_HIGHLIGHT_GRILL_CHANGE, &MainGameScene::tutorialHiglightGrillChange},
        {&MainGameScenarioModel::NOTICE_MAIN_GAME_START, &MainGameScene::startFromScenario},
        {&CameraButton::NOTICE_SCREEN_CAPTURE_BEFORE, &MainGameScene::screenCaptureBefore},
        {&CameraButton::NOTICE_SCREEN_CAPTURE_AFTER, &MainGameScene::screenCaptureAfter},
        {&PurchaseDialog::NOTICE_PURCHASE_SUCCESS, &MainGameScene::refleshVirtualMoney},
        {&VideoAdsDialog::NOTICE_VIDEO_ADS_COMPLETE, &MainGameScene::addInsenticeVideoAdsDialog},
        {&TelevisionSprite::NOTICE_TUTORIAL_HIGHLIGHT_TV, &MainGameScene::tutorialHiglightTv},
    };
    return table;
}

// Needed because gameStart returns a bool and so does not fit the table's function type.
void MainGameScene::startFromScenario(engine::EventCustom* event) { gameStart(event); }

void MainGameScene::addEventListner() {
    auto* events = engine::Director::getInstance()->getEventDispatcher();
    for (const Listened& entry : listenedEvents()) {
        // Copied out of the table, so the listener carries the function pointer itself and calls
        // it on this scene.
        const Reaction reaction = entry.reaction;
        events->addCustomEventListener(*entry.name,
                                       [this, reaction](engine::EventCustom* event) { (this->*reaction)(event); });
    }
    Qel::NativeButtonUtils::getInstance().addBackKeyEvent(this);
}

void MainGameScene::removeEventListner() {
    Qel::NativeButtonUtils::getInstance().removeBackKeyEvent();
    auto* events = engine::Director::getInstance()->getEventDispatcher();
    // Removal by name drops all listeners of that name, also those registered elsewhere.
    for (const Listened& entry : listenedEvents()) events->removeCustomEventListeners(*entry.name);
}

// Decides whether play may begin, and returns false when a tutorial step holds it back. It can run
// more than once per visit: with the unlock step done and the journey step open, the first call
// opens the journey dialog, whose callback calls again; that second call ends the scenario mode
// and starts the model.
bool MainGameScene::gameStart(engine::EventCustom*) {
    MainGameModel* m = model();
    const PlayerState* p = player();
    const bool tutorialStage = p->get_current_stage() == STAGE_TUTORIAL;
    if (m->isScenarioMode()) {
        // The scenario mode is deliberately still on when this returns, so the repeated call comes
        // through this branch again and then resumes the nodes.
        if (p->get_tutorial_journey_done() == 0 && tutorialStage) {
            addTutorialJourneyDialog();
            return false;
        }
        m->endScenarioMode();
        // Undoes the pauseAll made when the script began; without it meats, fire and rice would
        // stay frozen.
        resumeAll(nullptr);
    }
    if (p->get_tutorial_unlock_done() == 0 && tutorialStage) {
        // Play waits for the shop: the highlighted unlock button is the only way on, and the
        // model stays stopped behind the dialog.
        if (SingleButtonDialog* dialog =
                SingleButtonDialog::create(Qel::StringUtils::loadText("tutorial_introduce_unlock"), 0)) {
            addChild(dialog, z_order_manager.getModalCurrent());
        }
        tutorialHiglightUnlock(nullptr);
        return false;
    }
    // This registers the model's step, and resume then lets it run.
    m->startGameLogic();
    m->resume();
    return true;
}

void MainGameScene::addTutorialJourneyDialog() {
    SingleButtonDialog* dialog =
        SingleButtonDialog::create(Qel::StringUtils::loadText("tutorial_journey_dialog"), 2, [this] {
            // The highlight goes first, which also enables the journey button again, and then the
            // start is tried anew.
            tutorialHiglightDisable(nullptr);
            gameStart(nullptr);
        });
    if (dialog) addChild(dialog, z_order_manager.getModalCurrent());
    tutorialHiglightJourney(nullptr);
    // Recorded while the dialog is still open, long before its callback runs gameStart, which
    // would otherwise open the same dialog again.
    player()->doneJourneyTutorial();
}

// ---------------------------------------------------------------------------------------------
// Event reactions

void MainGameScene::gush(engine::EventCustom*) {
    const DeployedMeat meat = model()->getAddedMeat();
    addMeat(meat);
    model()->setNextGushTime();
}

// Starts the evolution: everything on the grill is frozen, a message stands for two seconds, then
// the animation runs. A waiting layer stays up until popupFinishedDialog finds it by its tag and
// aborts it.
void MainGameScene::evolve(engine::EventCustom*) {
    pauseAll();
    if (MessageDialog* message = MessageDialog::create(EVOLUTION_MESSAGE, 0, engine::Vec2(0.5f, 0.5f),
                                                       engine::Vec2(0.5f, 0.5f), engine::Color4B::BLACK)) {
        addChild(message, z_order_manager.getModalCurrent());
        // Runs on the message, because the layer's own actions are paused. Without a message the
        // animation begins at once.
        message->runAction(engine::Sequence::create(engine::DelayTime::create(2.0f),
                                                    engine::CallFunc::create([this] { runEvolutionAnimation(); }),
                                                    engine::RemoveSelf::create(), nullptr));
    } else {
        runEvolutionAnimation();
    }
    if (UserWaitingLayer* waiting = UserWaitingLayer::create(3)) {
        waiting->setTag(EVOLUTION_WAITING_TAG);
        addChild(waiting);
        waiting->start();
    }
}

void MainGameScene::runEvolutionAnimation() {
    runEvolutionEffects();
    sound().playEffect(EFFECT_EVOLUTION);
    auto* girl = dynamic_cast<GirlSprite*>(getChildByTag(GIRL_TAG));
    // With no girl to fade, the change is made directly, so the evolution still gets as far as its
    // result dialog.
    if (!girl) {
        refleshNamePlate();
        refleshGirl();
        return;
    }
    girl->clippingWhite();
    // The old girl is gone after 0.3 + 1.5 seconds and is replaced at 2.8, when the name plate
    // changes as well. With the 3.5 seconds of refleshGirl the result opens 6.3 seconds after this
    // point.
    girl->runAction(engine::Sequence::create(engine::DelayTime::create(0.3f), engine::FadeOut::create(1.5f),
                                             engine::DelayTime::create(1.0f), engine::CallFunc::create([this] {
                                                 refleshNamePlate();
                                                 refleshGirl();
                                             }),
                                             nullptr));
}

// Adds particles and a glow around the girl. The glow's own sequence, 5.3 seconds long, removes
// both by their tags, so it outlasts the exchange of the girls at 2.8 seconds.
void MainGameScene::runEvolutionEffects() {
    engine::Node* girl = getChildByTag(GIRL_TAG);
    if (!girl) return;
    const engine::Vec2 at(girl->getPositionX(), girl->getPositionY() + girl->getContentSize().height / 2);
    if (engine::ParticleSystem* particles =
            engine::ParticleSystemQuad::create(Qel::ImageUtils::getParticleFilePath("shinka.plist"))) {
        // Takes the girl's scale, so the effect fits her when she was shrunk to fit under the menu
        // bar.
        particles->setScale(girl->getScale());
        particles->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        particles->setPosition(at);
        particles->setAutoRemoveOnFinish(true);
        addChild(particles, z_order_manager.getUiCurrent(), EVOLUTION_PARTICLE_TAG);
    }
    engine::Sprite* glow = frameSprite("p_shinka.png");
    if (!glow) return;
    glow->setScale(girl->getScale());
    glow->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    glow->setPosition(at);
    addChild(glow, z_order_manager.getBgCurrent(), EVOLUTION_GLOW_TAG);
    glow->runAction(engine::Sequence::create(engine::DelayTime::create(0.3f), engine::FadeIn::create(1.5f),
                                             engine::DelayTime::create(1.5f), engine::FadeOut::create(1.5f),
                                             engine::DelayTime::create(0.5f), engine::CallFunc::create([this] {
                                                 removeChildByTag(EVOLUTION_PARTICLE_TAG);
                                                 removeChildByTag(EVOLUTION_GLOW_TAG);
                                             }),
                                             nullptr));
}

// Called at the end of the fade-in, and directly when the new girl has no sprite. The float
// argument is not used.
void MainGameScene::popupFinishedDialog(float) {
    if (EvolutionResultDialog* dialog = EvolutionResultDialog::create(model()->getCurrentGirl())) {
        addChild(dialog, z_order_manager.getModalCurrent(), EVOLUTION_RESULT_DIALOG_TAG);
    }
    // Takes away the layer that evolve put up, so that the result dialog can be touched.
    if (auto* waiting = dynamic_cast<UserWaitingLayer*>(getChildByTag(EVOLUTION_WAITING_TAG))) waiting->abort();
    sound().playEffect(EFFECT_EVOLUTION_AFTER);
}

namespace {

// A rice just off the screen's right edge at half height, where its crossing starts.
RiceSprite* riceOffRightEdge(RiceSprite::RiceType type) {
    RiceSprite* rice = RiceSprite::create(type);
    if (!rice) return nullptr;
    const engine::Size size = visibleSize();
    const engine::Vec2 origin = visibleOrigin();
    // One full rice width beyond the edge: on a screen 640 wide a rice 80 wide starts at 720, with
    // nothing of it in view.
    rice->setPosition(origin.x + size.width + rice->getContentSize().width, origin.y + size.height / 2);
    return rice;
}

}  // namespace

void MainGameScene::addRice(engine::EventCustom*) {
    if (RiceSprite* rice = riceOffRightEdge(RiceSprite::NORMAL)) {
        addChild(rice, z_order_manager.getUiCurrent(), RICE_TAG);
    }
}

void MainGameScene::addAmazingRice(engine::EventCustom*) {
    if (RiceSprite* rice = riceOffRightEdge(RiceSprite::AMAZING)) {
        addChild(rice, z_order_manager.getUiCurrent(), AMAZING_RICE_TAG);
    }
}

// Plays the intro animation once and then its loop until feverEnd. The music changes first, so it
// plays even when the animation cannot be loaded.
void MainGameScene::fever(const std::string& intro, const std::string& loop) {
    sound().playBackgroundMusic(BGM_HOME_FEVER);
    engine::Node* node = engine::NodeAnimationLoader::createNode(intro);
    engine::ActionTimeline* timeline = engine::NodeAnimationLoader::createTimeline(intro);
    if (!node || !timeline) return;
    addChild(node, z_order_manager.getUiCurrent(), FEVER_INTRO_TAG);
    // Runs on the intro's last frame. If the loop cannot be loaded, the intro is still removed and
    // the fever goes on without a picture.
    timeline->setLastFrameCallFunc([this, loop] {
        engine::Node* loopNode = engine::NodeAnimationLoader::createNode(loop);
        engine::ActionTimeline* loopTimeline = engine::NodeAnimationLoader::createTimeline(loop);
        if (loopNode && loopTimeline) {
            addChild(loopNode, z_order_manager.getUiCurrent(), FEVER_LOOP_TAG);
            // The tag lets feverLoopTimeline find this action again when the screen is paused or
            // resumed.
            loopTimeline->setTag(FEVER_LOOP_TIMELINE_TAG);
            loopNode->runAction(loopTimeline);
            loopTimeline->gotoFrameAndPlay(0, true);
        }
        // Last on purpose: removing the intro may release the timeline that owns this callback,
        // and with it the captured loop name.
        removeChildByTag(FEVER_INTRO_TAG);
    });
    node->runAction(timeline);
    timeline->gotoFrameAndPlay(0, false);
}

void MainGameScene::feverStart(engine::EventCustom*) { fever("res/rice_fever/rice_fever", "res/fever/fever"); }

void MainGameScene::amazingFeverStart(engine::EventCustom*) {
    // The same course as a normal fever with other animations, plus a looping background that
    // starts together with the intro.
    fever("res/rice_fever/rice_fever_2", "res/fever/fever2");
    const std::string background = "res/rice_fever/rice_feverBG";
    engine::Node* node = engine::NodeAnimationLoader::createNode(background);
    engine::ActionTimeline* timeline = engine::NodeAnimationLoader::createTimeline(background);
    if (!node || !timeline) return;
    addChild(node, z_order_manager.getBgCurrent(), AMAZING_FEVER_BG_TAG);
    node->runAction(timeline);
    timeline->gotoFrameAndPlay(0, true);
}

void MainGameScene::feverEnd(engine::EventCustom*) {
    sound().playBackgroundMusic(BGM_HOME_NORMAL);
    // The intro first, so that its loop never starts.
    removeChildByTag(FEVER_INTRO_TAG);
    // Removing by tag also works when the fever ends during the intro, before the loop exists.
    removeChildByTag(FEVER_LOOP_TAG);
    removeChildByTag(AMAZING_FEVER_BG_TAG);
}

// Leaves for the dating scene: the model stops, the cut-in is shown, the girl slides out to the
// right, and the scene is replaced after BATTLE_CUT_IN_TIME + BATTLE_SLIDE_OUT_TIME.
void MainGameScene::runDecisiveBattle(engine::EventCustom*) {
    model()->pause();
    engine::Node* girl = getChildByTag(GIRL_TAG);
    // Stops whatever the girl was doing, so that no older action moves her or calls back during
    // the slide.
    if (girl) girl->cleanup();
    // Gives up an earlier dialog's reference before the pointer is overwritten.
    if (cut_in_dialog) {
        cut_in_dialog->release();
        cut_in_dialog = nullptr;
    }
    if ((cut_in_dialog = GirlCutInDialog::create())) {
        // The extra reference keeps the pointer valid for hideCutIn even if the dialog has left
        // the layer by then. The destructor gives it back.
        cut_in_dialog->retain();
        addChild(cut_in_dialog, z_order_manager.getModalCurrent());
    }
    // The cut-in is hidden, not removed: the dating scene takes over the screen.
    auto hideCutIn = engine::CallFunc::create([this] {
        if (cut_in_dialog) cut_in_dialog->setVisible(false);
    });
    auto toDating = engine::CallFunc::create([] { SceneManager::replaceToDating(); });
    if (girl) {
        girl->runAction(engine::Sequence::create(engine::DelayTime::create(BATTLE_CUT_IN_TIME), hideCutIn,
                                                 engine::MoveBy::create(BATTLE_SLIDE_OUT_TIME,
                                                                        engine::Vec2(getContentSize().width, 0)),
                                                 toDating, nullptr));
    } else {
        // Without a girl the layer runs the same timing itself, with a plain wait in place of the
        // slide.
        runAction(engine::Sequence::create(engine::DelayTime::create(BATTLE_CUT_IN_TIME), hideCutIn,
                                           engine::DelayTime::create(BATTLE_SLIDE_OUT_TIME), toDating, nullptr));
    }
}

// Sends the net out to the right and back in one second, then tells the model that the change is
// over.
void MainGameScene::replaceGrill(engine::EventCustom*) {
    engine::Node* net = getNet();
    if (!net) return;
    // The meats go with their running actions, so none of them can turn roasted or burnt during
    // the change.
    net->removeAllChildrenWithCleanup(true);
    // Read before the move begins, since the way back needs the exact place and not a second
    // relative step.
    const engine::Vec2 home = net->getPosition();
    const float width = visibleSize().width;
    // The first half moves the net one and a half screen widths away, out of sight. The change
    // sound plays at the start and again as the net turns back.
    net->runAction(engine::Sequence::create(
        engine::MoveBy::create(0.5f, engine::Vec2(1.5f * width, 0)),
        engine::Spawn::create(engine::MoveTo::create(0.5f, home),
                              engine::CallFunc::create([] { sound().playEffect(EFFECT_GRILL_CHANGE); }), nullptr),
        engine::CallFunc::create([] { model()->replaceGrillFinish(); }), nullptr));
    sound().playEffect(EFFECT_GRILL_CHANGE);
}

// A man walks in from the left to the girl's side, stays while her rice balloon shows, and leaves
// on the right: 1.0 + 2.5 + 0.5 = 4 seconds in all, after which he removes himself.
void MainGameScene::visitMen(engine::EventCustom*) {
    engine::Node* girl = getChildByTag(GIRL_TAG);
    engine::Node* base = getChildByTag(GRILL_BASE_TAG);
    if (!girl || !base) return;
    MenSprite* man = MenSprite::create();
    if (!man) return;
    const engine::Size size = visibleSize();
    const engine::Vec2 origin = visibleOrigin();
    // The same line as in addGirl, so both stand on one level, and he takes her scale as well.
    const float y = base->getPositionY() + GIRL_STAND_LINE * base->getContentSize().height;
    const float manWidth = man->getContentSize().width;
    man->setScale(girl->getScale());
    man->setAnchorPoint(engine::Vec2(0.5f, 0));
    man->setPosition(origin.x - manWidth, y);
    addChild(man, z_order_manager.getZoneCurrent(1));
    // The girl is looked up at each step: an evolution may have replaced her meanwhile.
    auto balloonOn = engine::CallFunc::create([this] {
        if (auto* current = dynamic_cast<GirlSprite*>(getChildByTag(GIRL_TAG))) current->addRiceBalloon();
    });
    auto balloonOff = engine::CallFunc::create([this] {
        if (auto* current = dynamic_cast<GirlSprite*>(getChildByTag(GIRL_TAG))) current->removeRiceBalloon();
    });
    // The goal beside the girl is worked out once, at the start of the walk.
    man->runAction(engine::Sequence::create(
        engine::MoveTo::create(1.0f, engine::Vec2(girl->getPositionX() + girl->getContentSize().width / 2, y)),
        balloonOn, engine::DelayTime::create(2.5f), balloonOff,
        engine::MoveTo::create(0.5f, engine::Vec2(origin.x + size.width + manWidth, y)), engine::RemoveSelf::create(),
        nullptr));
}

// Hides the two controls that stand beside the grill so that they are not in the picture;
// screenCaptureAfter has to follow to bring them back.
void MainGameScene::screenCaptureBefore(engine::EventCustom*) {
    if (engine::Node* camera = getChildByTag(CAMERA_BUTTON_TAG)) camera->setVisible(false);
    if (engine::Node* grillChange = getChildByTag(REPLACE_GRILL_BUTTON_TAG)) grillChange->setVisible(false);
}

void MainGameScene::screenCaptureAfter(engine::EventCustom*) {
    if (engine::Node* camera = getChildByTag(CAMERA_BUTTON_TAG)) camera->setVisible(true);
    if (engine::Node* grillChange = getChildByTag(REPLACE_GRILL_BUTTON_TAG)) grillChange->setVisible(true);
}

namespace {

// Null when no fever loop is showing, also while the intro is still playing; the callers then
// leave the animation alone.
engine::ActionTimeline* feverLoopTimeline(engine::Node* layer) {
    engine::Node* loop = layer->getChildByTag(MainGameScene::FEVER_LOOP_TAG);
    if (!loop) return nullptr;
    return dynamic_cast<engine::ActionTimeline*>(loop->getActionByTag(MainGameScene::FEVER_LOOP_TIMELINE_TAG));
}

}  // namespace

// Pauses the layer, and then one by one the rice, the meats and the fire, because pausing a node
// does not reach its children. The girl is left running, since the evolution plays on her. The
// model is not touched; its step has its own pause and resume.
void MainGameScene::pauseAll() {
    pause();
    if (engine::Node* rice = getChildByTag(RICE_TAG)) rice->pause();
    if (engine::Node* rice = getChildByTag(AMAZING_RICE_TAG)) rice->pause();
    if (engine::Node* net = getNet()) {
        for (engine::Node* meat : net->getChildren()) meat->pause();
    }
    if (engine::Node* base = getChildByTag(GRILL_BASE_TAG)) {
        if (engine::Node* fire = base->getChildByTag(FIRE_TAG)) fire->pause();
    }
    // The loop goes back to its first frame and stands there, and resumeAll plays it again from
    // that frame.
    if (engine::ActionTimeline* timeline = feverLoopTimeline(this)) timeline->gotoFrameAndPause(0);
}

// The counterpart of pauseAll: a node added to one of them has to be added to the other too, or it
// stays frozen. The layer itself resumes last.
void MainGameScene::resumeAll(engine::EventCustom*) {
    if (engine::Node* base = getChildByTag(GRILL_BASE_TAG)) {
        if (engine::Node* fire = base->getChildByTag(FIRE_TAG)) fire->resume();
    }
    if (engine::ActionTimeline* timeline = feverLoopTimeline(this)) timeline->gotoFrameAndPlay(0, true);
    if (engine::Node* net = getNet()) {
        for (engine::Node* meat : net->getChildren()) meat->resume();
    }
    if (engine::Node* rice = getChildByTag(AMAZING_RICE_TAG)) rice->resume();
    if (engine::Node* rice = getChildByTag(RICE_TAG)) rice->resume();
    resume();
}

// ---------------------------------------------------------------------------------------------
// Tutorial

void MainGameScene::createTutorialArrow() {
    // Two highlights in a row must not leave the first arrow behind.
    while (getChildByTag(TUTORIAL_ARROW_TAG)) removeChildByTag(TUTORIAL_ARROW_TAG);
    ArrowSprite* arrow = ArrowSprite::create(0, 1);
    if (!arrow) return;
    // Invisible until showArrow has placed it, so it never flashes up in a wrong spot.
    arrow->setVisible(false);
    addChild(arrow, z_order_manager.getModalCurrent(), TUTORIAL_ARROW_TAG);
}

void MainGameScene::removeTutorialArrow() { removeChildByTag(TUTORIAL_ARROW_TAG); }

void MainGameScene::showArrow(engine::Node* target, const engine::Vec2& arrowAt, bool upsideDown) {
    // Raised to the depth at which the script layer and the dialogs are added, so it is not left
    // behind them. tutorialHiglightDisable lowers it again, so a new target needs an entry there.
    target->setLocalZOrder(z_order_manager.getModalCurrent());
    createTutorialArrow();
    auto* arrow = dynamic_cast<engine::Sprite*>(getChildByTag(TUTORIAL_ARROW_TAG));
    if (!arrow) return;
    // The picture points up; an arrow placed above its target is turned over to point down.
    arrow->setFlippedY(upsideDown);
    arrow->setPosition(arrowAt);
    arrow->setVisible(true);
}

namespace {

float arrowHeight() {
    // The arrow's own size, read from its first picture.
    engine::Sprite* probe = engine::Sprite::createWithSpriteFrameName(ArrowSprite::getArrowFilename(1, 0));
    return probe ? probe->getContentSize().height : 0;
}

// Just under the widget's centre, the arrow pointing up at it.
engine::Vec2 arrowUnder(const engine::Node* target) {
    const float h = target->getContentSize().height;
    // For a widget centred at 500 and 80 high, with an arrow 60 high, the arrow's centre is 500 -
    // 40 - 30 = 430, so its tip touches the widget's lower edge. The target has to be anchored at
    // its centre.
    return engine::Vec2(target->getPositionX(), target->getPositionY() - h / 2 - arrowHeight() / 2);
}

}  // namespace

void MainGameScene::tutorialHiglightPower(engine::EventCustom*) {
    if (engine::Node* target = getChildByTag(TOP_BAR_RIGHT_TAG)) showArrow(target, arrowUnder(target), false);
}

// The button stays enabled, unlike the journey and grill change buttons, because tapping it is the
// way on.
void MainGameScene::tutorialHiglightUnlock(engine::EventCustom*) {
    if (engine::Node* target = getChildByTag(UNLOCK_BUTTON_TAG)) showArrow(target, arrowUnder(target), false);
}

void MainGameScene::tutorialHiglightJourney(engine::EventCustom*) {
    auto* target = dynamic_cast<Button*>(getChildByTag(JOURNEY_BUTTON_TAG));
    if (!target) return;
    // Shown but not to be tapped yet; tutorialHiglightDisable enables it again.
    target->setEnabled(false);
    showArrow(target, arrowUnder(target), false);
}

void MainGameScene::tutorialHiglightGrillChange(engine::EventCustom*) {
    auto* target = dynamic_cast<Button*>(getChildByTag(REPLACE_GRILL_BUTTON_TAG));
    if (!target) return;
    target->setEnabled(false);
    const engine::Size size = target->getContentSize();
    // The button is anchored at its lower right corner, so half its width leads back to its centre
    // and its full height up to its top. With the corner at (600, 420), a size of 100 by 80 and an
    // arrow 60 high, the arrow is at (550, 530).
    showArrow(target,
              engine::Vec2(target->getPositionX() - size.width / 2,
                           target->getPositionY() + size.height + arrowHeight() / 2),
              true);
}

void MainGameScene::tutorialHiglightTv(engine::EventCustom*) {
    engine::Node* target = getChildByTag(TELEVISION_TAG);
    if (!target) return;
    const engine::Size size = target->getContentSize();
    // The television is anchored at its upper right corner, so y is already its top edge and only
    // half the arrow's height is added.
    showArrow(target, engine::Vec2(target->getPositionX() - size.width / 2, target->getPositionY() + arrowHeight() / 2),
              true);
}

// Gives a highlighted node the depth passed in, and on request enables it if it is a button. A
// target that was not built is passed over.
void MainGameScene::lowerHighlight(int tag, int depth, bool enable) {
    engine::Node* target = getChildByTag(tag);
    if (!target) return;
    target->setLocalZOrder(depth);
    if (!enable) return;
    if (auto* button = dynamic_cast<Button*>(target)) button->setEnabled(true);
}

// Clears whichever highlight is on without needing to know which. It runs for each tutorial line
// that has no highlight of its own, so it must do no harm when nothing is raised.
void MainGameScene::tutorialHiglightDisable(engine::EventCustom*) {
    removeTutorialArrow();
    lowerHighlight(TOP_BAR_RIGHT_TAG, z_order_manager.getUiCurrent(), false);
    lowerHighlight(UNLOCK_BUTTON_TAG, z_order_manager.getUiCurrent(), false);
    lowerHighlight(JOURNEY_BUTTON_TAG, z_order_manager.getUiCurrent(), true);
    lowerHighlight(REPLACE_GRILL_BUTTON_TAG, z_order_manager.getUiCurrent(), true);
    lowerHighlight(TELEVISION_TAG, z_order_manager.getZoneCurrent(1), false);
}

// ---------------------------------------------------------------------------------------------
// Dialogs

void MainGameScene::displayVideoAdsDialog(engine::EventCustom*) {
    if (VideoAdsDialog* dialog = VideoAdsDialog::create()) addChild(dialog, z_order_manager.getModalCurrent());
}

void MainGameScene::addInsenticeVideoAdsDialog(engine::EventCustom*) {
    // The same dialog as for the amazing share reward below; the second argument, 1 here and 0
    // there, tells the two apart.
    if (InvestRiceDialog* dialog = InvestRiceDialog::create(1, 1)) addChild(dialog, z_order_manager.getModalCurrent());
}

void MainGameScene::addInvestRiceDialogNormal(engine::EventCustom*) {
    if (InvestRiceDialog* dialog = InvestRiceDialog::create(0, 0)) addChild(dialog, z_order_manager.getModalCurrent());
}

void MainGameScene::addInvestRiceDialogAmazing(engine::EventCustom*) {
    if (InvestRiceDialog* dialog = InvestRiceDialog::create(1, 0)) addChild(dialog, z_order_manager.getModalCurrent());
}

// Reached both by the model's review event and directly from the survey button with a null event,
// so the event must not be read. The button tests canReviewRequest itself before calling; no test
// is made here.
void MainGameScene::addReviewDialog(engine::EventCustom*) {
    if (ReviewDialog* dialog = ReviewDialog::create()) addChild(dialog, z_order_manager.getModalCurrent());
}

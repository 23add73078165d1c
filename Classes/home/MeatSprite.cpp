/*
 * Turns a touch on a grilled meat into a single prey on the home model, with its eating effect and
 * the gains flying to the gauges. The touch listener feeds judgeForTouch, which lets one touch
 * through and then sets is_taken for good. The eating effect runs on the sprite itself and ends by
 * removing it, while icons and gain texts live on the grill's layer. preyMeatAnimation stops the
 * sprite's running actions, so it has to come before addParamAnimation, which may queue a new one.
 * The positions from setProgressPosition must be in place before a touch arrives.
 */
#include "MeatSprite.h"

#include <new>

#include "AutostretchLabel.h"
#include "GameDirector.h"
#include "HomeSpriteFrames.h"
#include "ImageUtils.h"
#include "MainGameModel.h"
#include "UiUtils.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/ParticleSystem.h"
#include "engine/Touch.h"

namespace {

// Times are in seconds. This one counts twice, once for each eating frame, so a taken meat lives
// 0.2 + 0.2 + 1.0 = 1.4 s.
constexpr float EAT_EFFECT_TIME = 0.2f;
constexpr float FADE_OUT_TIME = 1.0f;
constexpr float ICON_INTERVAL = 0.05f;
constexpr float ICON_FIRST_DELAY = 0.01f;
constexpr float ICON_FLIGHT_TIME = 0.8f;
// Has to stay below those 1.4 s: the delay runs on the meat itself, and a removed meat would never
// show the text.
constexpr float BURNT_TEXT_DELAY = 0.2f;
constexpr float TEXT_TIME = 1.25f;
constexpr float TEXT_RISE = 20.0f;
constexpr float TEXT_SIZE = 36.0f;

// The end colour has alpha 0, so dark smoke thins out to nothing instead of vanishing at once.
const engine::Color4F DARK_SMOKE_START(0.08f, 0.08f, 0.08f, 0.9f);
const engine::Color4F DARK_SMOKE_END(0.2f, 0.2f, 0.2f, 0.0f);

MainGameModel* model() { return GameDirector::getInstance().get_main_game_model(); }

void dispatch(const std::string& eventName) {
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(eventName);
}

}  // namespace

// The sprite keeps its own DeployedMeat. A later change of cook state has to go through
// get_deployed_meat(), because the touch and icon code read this member and not the caller's
// object.
MeatSprite::MeatSprite(const DeployedMeat& deployed)
    : deployed_meat(deployed), meat_definition(deployed.get_code()) {}

MeatSprite::~MeatSprite() = default;

// The frame is looked up before anything is built, so a missing picture gives null and callers
// must check for it.
MeatSprite* MeatSprite::create(const DeployedMeat& deployed) {
    engine::SpriteFrame* frame = HomeSpriteFrames::find(deployed.getObjectFileName());
    if (!frame) return nullptr;
    return engine::initOrDelete(new (std::nothrow) MeatSprite(deployed), &MeatSprite::initWithSpriteFrame, frame);
}

bool MeatSprite::initWithSpriteFrame(engine::SpriteFrame* frame) {
    if (!engine::Sprite::initWithSpriteFrame(frame)) return false;
    addTouchEvent();
    return true;
}

// The smoke is a child node with its own updates, so the pause is handed on to it explicitly;
// resume does the same in reverse order.
void MeatSprite::pause() {
    if (engine::Node* smoke = getChildByTag(SMOKE_TAG)) smoke->pause();
    engine::Sprite::pause();
}

void MeatSprite::resume() {
    engine::Sprite::resume();
    if (engine::Node* smoke = getChildByTag(SMOKE_TAG)) smoke->resume();
}

// World coordinates, converted to the grill layer's space when a gain is shown. Nothing else here
// writes these fields.
void MeatSprite::setProgressPosition(const engine::Vec2& womenPower, const engine::Vec2& vitality,
                                     const engine::Vec2& intelligence, const engine::Vec2& beauty,
                                     const engine::Vec2& money) {
    women_power_position = womenPower;
    vitality_position = vitality;
    intelligence_position = intelligence;
    beauty_position = beauty;
    money_position = money;
}

// The smoke lasts until the meat is taken, whatever the file's own duration, so that the
// burning meat still has a smoke to darken.
void MeatSprite::addSmoke() {
    // One smoke at most: a second call leaves the present one as it is, including colours already
    // darkened by changeSmoke.
    if (getChildByTag(SMOKE_TAG)) return;
    engine::ParticleSystem* smoke =
        engine::ParticleSystemQuad::create(Qel::ImageUtils::getParticleFilePath("smoke.plist"));
    if (!smoke) return;
    smoke->setDuration(engine::ParticleSystem::DURATION_INFINITY);
    const engine::Size& size = getContentSize();
    smoke->setPosition(size.width / 2, size.height / 2);
    smoke->setAutoRemoveOnFinish(true);
    smoke->setStartColor(engine::Color4F::WHITE);
    smoke->setEndColor(engine::Color4F::GRAY);
    addChild(smoke, smoke->getLocalZOrder(), SMOKE_TAG);
}

// Recolours the smoke that addSmoke made. With no smoke under the tag, the cast of null gives null
// and nothing happens.
void MeatSprite::changeSmoke() {
    auto* smoke = dynamic_cast<engine::ParticleSystem*>(getChildByTag(SMOKE_TAG));
    if (!smoke) return;
    smoke->setStartColor(DARK_SMOKE_START);
    smoke->setEndColor(DARK_SMOKE_END);
}

void MeatSprite::removeSmoke() { removeChildByTag(SMOKE_TAG, true); }

void MeatSprite::addTouchEvent() {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    // Touches are not swallowed, so one finger can reach several meats and whatever lies below
    // them.
    listener->setSwallowTouches(false);
    // Returns true even when the touch misses the meat. Otherwise the moves of that finger would
    // not be delivered, and sliding onto the meat could not take it.
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
        judgeForTouch(touch);
        return true;
    };
    listener->onTouchMoved = [this](engine::Touch* touch, engine::Event*) { judgeForTouch(touch); };
    listener->onTouchEnded = [this](engine::Touch* touch, engine::Event*) { judgeForTouch(touch); };
    listener->onTouchCancelled = [](engine::Touch*, engine::Event*) {};
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

// The order of the steps matters: the gains are read and the animations started while the meat
// still has its parents, and only then is the model told, as that can remove the whole screen.
void MeatSprite::judgeForTouch(engine::Touch* touch) {
    // A refused touch leaves is_taken alone, so the same meat can be taken once the model allows
    // touches again.
    if (model()->isDisableMeatTouch()) return;
    if (is_taken) return;
    engine::Node* parent = getParent();
    // The bounding box is in the parent's coordinates, so the touch is converted to the parent's
    // space and not to the meat's own.
    if (!parent || !getBoundingBox().containsPoint(parent->convertToNodeSpace(touch->getLocation()))) return;
    // Set before any effect starts: the listener stays active during the 1.4 s of the animation,
    // and further moves of the same finger would prey again.
    is_taken = true;
    removeSmoke();
    preyMeatAnimation();
    addParamAnimation();
    // prey may evolve the girl or start the battle, and remove this meat with the screen.
    engine::RefGuard keepAlive(this);
    model()->prey(meat_definition, deployed_meat);
    if (deployed_meat.get_cook_state() == 2) dispatch(NOTICE_GIRL_SWEATING);
}

void MeatSprite::preyMeatAnimation() {
    // Ends whatever the meat was doing, so that no earlier action competes with the eating effect.
    stopAllActions();
    const engine::Size& size = getContentSize();
    const engine::Vec2 centre(size.width / 2, size.height / 2);
    engine::Sprite* first = engine::Sprite::createWithSpriteFrameName("p_eateff1.png");
    engine::Sprite* second = engine::Sprite::createWithSpriteFrameName("p_eateff2.png");
    if (first) {
        first->setPosition(centre);
        addChild(first);
    }
    if (second) {
        second->setPosition(centre);
        second->setVisible(false);
        addChild(second);
    }
    // The frames may be null when their pictures are not found; the sequence still runs, so the
    // meat fades and is removed either way.
    auto* toSecond = engine::CallFunc::create([first, second] {
        if (first) first->setVisible(false);
        if (second) second->setVisible(true);
    });
    auto* hideSecond = engine::CallFunc::create([second] {
        if (second) second->setVisible(false);
    });
    runAction(engine::Sequence::create(engine::DelayTime::create(EAT_EFFECT_TIME), toSecond,
                                       engine::DelayTime::create(EAT_EFFECT_TIME), hideSecond,
                                       engine::FadeOut::create(FADE_OUT_TIME), engine::RemoveSelf::create(true), nullptr));
}

// Women power is asked for without a check, as gainAnimation itself drops a kind with no icons.
// The fever is tested here before prey is called, so the points icon follows the state at the
// touch.
void MeatSprite::addParamAnimation() {
    gainAnimation(WOMEN_POWER);
    if (meat_definition.get_vitality() >= 1) gainAnimation(VITALITY);
    if (meat_definition.get_intelligence() >= 1) gainAnimation(INTELLIGENCE);
    if (meat_definition.get_beauty() >= 1) gainAnimation(BEAUTY);
    if (model()->doingAmazingFever()) gainAnimation(MONEY);
}

// Two ways to show a gain. In cook state 2 the three listed kinds get only a delayed text. The
// rest send icons, and the last icon to land brings the text. In state 2 women power has a count
// of 0 and shows nothing, while points still send their one icon.
void MeatSprite::gainAnimation(const StatusType& kind) {
    const StatusType shown = kind;
    if (deployed_meat.get_cook_state() == 2 && (kind == VITALITY || kind == INTELLIGENCE || kind == BEAUTY)) {
        // Capturing this is fine here because the action belongs to the meat: if the meat is
        // removed first, the callback goes with it.
        auto* text = engine::CallFunc::create([this, shown] {
            gainParamTextAnimation(shown);
            dispatch(MainGameModel::NOTICE_REFLESH_PARAM);
        });
        runAction(engine::Sequence::create(engine::DelayTime::create(BURNT_TEXT_DELAY), text, nullptr));
        return;
    }
    const int64_t count = getIconCount(kind);
    engine::Node* layer = getGrillLayer();
    // No icons means no text and no refresh event from this kind either.
    if (count <= 0 || !layer) return;
    engine::SpriteFrame* frame = HomeSpriteFrames::find(getIconFileName(kind));
    if (!frame) return;
    // The meat's anchor point, taken through world space into the layer's space, so the icons
    // start where the meat stands.
    const engine::Vec2 start = layer->convertToNodeSpace(convertToWorldSpace(getAnchorPointInPoints()));
    const engine::Vec2 target = layer->convertToNodeSpace(getTargetPosition(kind));
    // The icons outlive the meat (it is gone 1.4 s after the touch): the last one's text is
    // made from values taken now.
    const std::string text = getParamString(kind);
    const bool minus = isMinusParam(kind);
    for (int64_t i = 0; i < count; ++i) {
        engine::Sprite* icon = engine::Sprite::createWithSpriteFrame(frame);
        icon->setPosition(start);
        icon->setVisible(false);
        layer->addChild(icon, ICON_DEPTH);
        const bool last = i == count - 1;
        // Captures the layer and ready-made values, not this: with 30 icons the last one lands 29
        // * 0.05 + 0.01 + 0.8 = 2.26 s after the touch, when the meat is gone.
        engine::CallFunc* arrival = engine::CallFunc::create([layer, target, text, minus, last] {
            if (last) addGainText(layer, target, text, minus);
            dispatch(MainGameModel::NOTICE_REFLESH_PARAM);
        });
        // Icons leave one after another. For a vitality of 3 in cook state 1 there are 6: the
        // first starts at 0.01 s, the last at 0.26 s, landing at 1.06 s. Each landing sends a
        // refresh event.
        icon->runAction(engine::Sequence::create(
            engine::DelayTime::create(static_cast<float>(i) * ICON_INTERVAL + ICON_FIRST_DELAY), engine::Show::create(),
            engine::MoveTo::create(ICON_FLIGHT_TIME, target), arrival, engine::RemoveSelf::create(true), nullptr));
    }
}

void MeatSprite::gainParamTextAnimation(const StatusType& kind) {
    engine::Node* layer = getGrillLayer();
    if (!layer) return;
    addGainText(layer, layer->convertToNodeSpace(getTargetPosition(kind)), getParamString(kind), isMinusParam(kind));
}

// Positive and zero values are red and drift up 20 units, negative ones are blue and drift down.
// The position must already be in the layer's space.
void MeatSprite::addGainText(engine::Node* layer, const engine::Vec2& position, const std::string& text, bool minus) {
    AutostretchLabel* label = Qel::UiUtils::createStandardLabel(text, TEXT_SIZE);
    label->setPosition(position);
    label->setTextColor(minus ? engine::Color4B::BLUE : engine::Color4B::RED);
    layer->addChild(label, ICON_DEPTH);
    const float rise = minus ? -TEXT_RISE : TEXT_RISE;
    auto* drift = engine::Spawn::create(engine::MoveBy::create(TEXT_TIME, engine::Vec2(0, rise)),
                                        engine::FadeOut::create(TEXT_TIME), nullptr);
    label->runAction(engine::Sequence::create(drift, engine::RemoveSelf::create(true), nullptr));
}

// The count comes from the plain stat times a factor: 1 in cook state 0, 2 in state 1, 0
// otherwise. A beauty of 4 gives 4, 8 or 0 icons. The text uses the corrected value instead, so
// the number shown need not match the icons. Points are one icon in any state.
int64_t MeatSprite::getIconCount(const StatusType& kind) {
    int64_t m = 0;
    switch (deployed_meat.get_cook_state()) {
        case 0: m = 1; break;
        case 1: m = 2; break;
        default: m = 0; break;
    }
    switch (kind) {
        case VITALITY: return meat_definition.get_vitality() * m;
        case INTELLIGENCE: return meat_definition.get_intelligence() * m;
        case BEAUTY: return meat_definition.get_beauty() * m;
        case WOMEN_POWER: return meat_definition.get_power() * m;
        case MONEY: return 1;
    }
    return 0;
}

std::string MeatSprite::getIconFileName(const StatusType& kind) {
    switch (kind) {
        case INTELLIGENCE: return "p_chiryoku.png";
        case BEAUTY: return "p_biyou.png";
        case WOMEN_POWER: return "p_jyoshi.png";
        case MONEY: return "p_point.png";
        // Vitality has no case of its own and is served here.
        default: return "p_tairyoku.png";
    }
}

engine::Vec2 MeatSprite::getTargetPosition(const StatusType& kind) {
    switch (kind) {
        case VITALITY: return vitality_position;
        case INTELLIGENCE: return intelligence_position;
        case BEAUTY: return beauty_position;
        case WOMEN_POWER: return women_power_position;
        case MONEY: return money_position;
    }
    return engine::Vec2::ZERO;
}

int64_t MeatSprite::getParamValue(const StatusType& kind) {
    switch (kind) {
        case VITALITY: return meat_definition.getCorrectedVitality();
        case INTELLIGENCE: return meat_definition.getCorrectedIntelligence();
        case BEAUTY: return meat_definition.getCorrectedBeauty();
        case WOMEN_POWER: return meat_definition.getCorrectedPower();
        case MONEY: return MainGameModel::AMAZING_FEVEER_PREY_MONEY;
    }
    return 0;
}

// 5 gives "+5" and -5 gives "-5", where to_string already writes the sign. Zero gives an empty
// text, and a kind outside the enum a single space.
std::string MeatSprite::getParamString(const StatusType& kind) {
    if (kind < VITALITY || kind > MONEY) return " ";
    const int64_t value = getParamValue(kind);
    if (value > 0) return "+" + std::to_string(value);
    if (value < 0) return std::to_string(value);
    return "";
}

bool MeatSprite::isMinusParam(const StatusType& kind) { return getParamValue(kind) < 0; }

// Icons and texts go on this layer so that the meat's removal does not take them along. If a link
// in the chain is absent they are skipped, but the meat is still preyed.
engine::Node* MeatSprite::getGrillLayer() const {
    engine::Node* net = getParent();
    engine::Node* base = net ? net->getParent() : nullptr;
    return base ? base->getParent() : nullptr;
}

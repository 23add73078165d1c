/*
 * Plays the script as a round of events: a tap goes to the model, its next-message event brings
 * showNextMessage, and that lays one line as a balloon or a picture. The model refuses taps while
 * a line is being laid, so the paths through selectTarget, showText and showImage end in
 * finishOutputScreen, directly or through scrollFinish. balloon_bottom carries the column's
 * position from one balloon to the next; once it reaches the lower limit, the older balloons move
 * up instead. scenarioEnd fades everything and hands over to the game.
 */
#include "MainGameScenarioLayer.h"

#include <cstdint>

#include "AutostretchLabel.h"
#include "SoundUtils.h"
#include "UiUtils.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/Log.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"

namespace {

constexpr float LABEL_FONT_SIZE = 28;
constexpr float FADE_IN_SECONDS = 2.5f;
constexpr uint8_t DIMMED_OPACITY = 128;
constexpr float END_DELAY_SECONDS = 0.7f;
constexpr float END_FADE_SECONDS = 1.5f;

// The names to unregister on exit. An event registered in onEnterTransitionDidFinish must also
// stand here, or its lambda would keep a pointer to a layer that is gone.
const std::string* const LISTENED_EVENTS[] = {
    &MainGameScenarioModel::NOTICE_MAIN_GAME_SCENARIO_NEXT_MESSAGE,
    &MainGameScenarioModel::NOTICE_MAIN_GAME_SCENARIO_END,
    &MainGameScenarioModel::NOTICE_TUTORIAL_GRAYOUT_SCENARIOS,
};

}  // namespace

MainGameScenarioLayer* MainGameScenarioLayer::create(float topY) {
    return engine::initOrDelete(new (std::nothrow) MainGameScenarioLayer(topY));
}

bool MainGameScenarioLayer::init() {
    if (!LayerColor::initWithColor(engine::Color4B(0, 0, 0, 255))) return false;
    preloadSounds();
    // Starts transparent although the colour is opaque black; the fade after the transition raises
    // it to DIMMED_OPACITY, about half of 255.
    setOpacity(0);
    scenario_model.init();
    return true;
}

void MainGameScenarioLayer::onEnterTransitionDidFinish() {
    LayerColor::onEnterTransitionDidFinish();
    auto* events = engine::Director::getInstance()->getEventDispatcher();
    events->addCustomEventListener(MainGameScenarioModel::NOTICE_MAIN_GAME_SCENARIO_NEXT_MESSAGE,
                                   [this](engine::EventCustom* e) { showNextMessage(e); });
    events->addCustomEventListener(MainGameScenarioModel::NOTICE_MAIN_GAME_SCENARIO_END,
                                   [this](engine::EventCustom* e) { scenarioEnd(e); });
    events->addCustomEventListener(MainGameScenarioModel::NOTICE_TUTORIAL_GRAYOUT_SCENARIOS,
                                   [this](engine::EventCustom* e) { scenarioGrayout(e); });

    // Bound to the layer: it then comes before every button drawn beneath it.
    auto* touch = engine::EventListenerTouchOneByOne::create();
    touch->setSwallowTouches(true);
    touch->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return displayTouchEvent(t, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, this);
    touch->setPriority(-1);

    // Taps during these 2.5 seconds are swallowed but have no effect, because the model is started
    // at the end of the fade.
    runAction(engine::Sequence::create(engine::FadeTo::create(FADE_IN_SECONDS, DIMMED_OPACITY),
                                       engine::CallFunc::create([this] {
                                           // start() has to come first: the model ignores
                                           // touchDisplay until then.
                                           scenario_model.start();
                                           scenario_model.touchDisplay();  // the first line needs no tap
                                       })));
}

void MainGameScenarioLayer::onExitTransitionDidStart() {
    LayerColor::onExitTransitionDidStart();
    auto* events = engine::Director::getInstance()->getEventDispatcher();
    for (const std::string* name : LISTENED_EVENTS) events->removeCustomEventListeners(*name);
    unloadSounds();
}

void MainGameScenarioLayer::preloadSounds() {
    Qel::SoundUtils::getInstance().preloadEffect(Qel::SoundUtils::EFFECT_TALK);
}

void MainGameScenarioLayer::unloadSounds() {
    Qel::SoundUtils::getInstance().unloadEffect(Qel::SoundUtils::EFFECT_TALK);
}

// Returns true even when the model ignores the tap, because the return value claims the touch and
// so keeps it from the widgets beneath.
bool MainGameScenarioLayer::displayTouchEvent(engine::Touch*, engine::Event*) {
    scenario_model.touchDisplay();
    return true;
}

void MainGameScenarioLayer::showNextMessage(engine::EventCustom*) {
    // A picture lasts for one line, whereas balloons stay in the column.
    removeImage();
    Qel::SoundUtils::getInstance().playEffect(Qel::SoundUtils::EFFECT_TALK);
    Scenario line = scenario_model.getNextScenario();
    selectTarget(line);
}

void MainGameScenarioLayer::selectTarget(Scenario& line) {
    switch (static_cast<int8_t>(line.get_effect())) {
        case 0:
            showText(line);
            break;
        case 1:
            showImage(line);
            break;
        default:
            engine::log("[MainGameScenarioLayer::selectTarget()] unkown case!");
            // Nothing is laid for it; count it as shown, or no tap would ever go on.
            scenario_model.finishOutputScreen();
            break;
    }
}

// Builds the balloon hidden and in a fixed order: height, column position, icon, scrolling. Each
// step reads what an earlier one has set.
void MainGameScenarioLayer::showText(Scenario& line) {
    auto* balloon = engine::ui::Scale9Sprite::createWithSpriteFrameName(line.getBalloonFileName());
    if (!balloon) {
        engine::log("[MainGameScenarioLayer::showText()] no balloon frame %s: line %d shown without it",
                    line.getBalloonFileName().c_str(), line.get_sequence());
        scenario_model.finishOutputScreen();
        return;
    }
    AutostretchLabel* label = Qel::UiUtils::createStandardLabel(line.get_sentence(), LABEL_FONT_SIZE);
    const engine::Size picture = balloon->getOriginalSize();
    const float w = picture.width;
    const float h = picture.height;
    // The middle 40 percent stretches and the borders keep their shape: a 200 by 100 frame gives
    // the rectangle 60, 30, 80, 40.
    balloon->setCapInsets(engine::Rect(0.3f * w, 0.3f * h, 0.4f * w, 0.4f * h));
    // The height comes from the label as laid, before it is fitted to the balloon's width.
    balloon->setContentSize(engine::Size(w, label->getContentSize().height + 0.5f * h));

    // A label 60 high in a frame 100 high gives 60 + 50 = 110.
    const float height = balloon->getContentSize().height;
    // Both calls set balloon_bottom, which getMessagePosition adds to the line's own offset below.
    if (!first_balloon_placed) {
        initBalloonBottom(height);
    } else {
        nextBalloonBottom(height);
    }
    balloon->setAnchorPoint(line.getAnchorPoint());
    balloon->setPosition(getMessagePosition(line.getBalloonPosition()));
    // Hidden until scrollFinish, so that it does not overlap older balloons that are still moving
    // up.
    balloon->setVisible(false);
    // Lets the label and the icon fade with the balloon when it scrolls off or the script ends.
    balloon->setCascadeOpacityEnabled(true);
    addChild(balloon);

    const engine::Size size = balloon->getContentSize();
    label->enableAutostretchToWidth(size.width * 0.9f);
    label->setAnchorPoint(engine::Vec2(0, 0.5f));
    label->setHorizontalAlignment(engine::TextHAlignment::LEFT);
    label->setTextColor(engine::Color4B::BLACK);
    label->setPosition(size.width * 0.05f, size.height * 0.55f);
    balloon->addChild(label);

    // Must come before scrollTextLayer, which counts the new balloon among those kept.
    balloons.push_back(balloon);
    addIcon(balloon, line);
    scrollTextLayer(balloon);
}

void MainGameScenarioLayer::addIcon(engine::Node* balloon, Scenario& line) {
    if (line.get_role() != 2) return;
    auto* icon = engine::Sprite::createWithSpriteFrameName(line.getIconFileName());
    if (!icon) {
        engine::log("[MainGameScenarioLayer::addIcon()] no icon frame %s", line.getIconFileName().c_str());
        return;
    }
    icon->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_LEFT);
    // A child is placed relative to its balloon, so the balloon's x is taken off: icon 40 and
    // balloon 150 give -110. The balloon must already have its position.
    icon->setPosition(line.getIconPosition().x - balloon->getPositionX(), 0);
    balloon->addChild(icon);
}

void MainGameScenarioLayer::showImage(Scenario& line) {
    auto* picture = engine::Sprite::createWithSpriteFrameName(line.get_image_path());
    if (!picture) {
        engine::log("[MainGameScenarioLayer::showImage()] no picture frame %s: line %d shown without it",
                    line.get_image_path().c_str(), line.get_sequence());
        scenario_model.finishOutputScreen();
        return;
    }
    picture->setAnchorPoint(line.getAnchorPoint());
    // balloon_bottom is read but not changed: a picture takes no room in the column, and the next
    // balloon follows the last balloon.
    picture->setPosition(getMessagePosition(line.getBalloonPosition()));
    picture->setVisible(false);
    addChild(picture);
    image = picture;
    scrollFinish(picture);
}

void MainGameScenarioLayer::removeImage() {
    if (!image) return;
    image->removeFromParentAndCleanup(true);
    // Cleared because the removal can free the sprite, and the next message calls this method
    // again.
    image = nullptr;
}

engine::Vec2 MainGameScenarioLayer::getMessagePosition(const engine::Vec2& point) const {
    return engine::Vec2(point.x, point.y + balloon_bottom);
}

void MainGameScenarioLayer::initBalloonBottom(float height) {
    first_balloon_placed = true;
    // The value is the balloon's lower edge: top_y 900 and height 110 give 790.
    balloon_bottom = top_y - height;
}

void MainGameScenarioLayer::nextBalloonBottom(float height) {
    // From 790, a balloon 150 high gets 790 - 150 - 20 = 620, still above the line at 100, so
    // nothing scrolls.
    balloon_bottom = balloon_bottom - height - BALLOON_GAP;
    if (balloon_bottom > BALLOON_BOTTOM_LINE) return;
    // From 200, a height of 150 gives 30: the older balloons rise by 70 and the new one rests at
    // 100. The flag can stay set, since from 100 any further balloon ends below the line.
    scrolling = true;
    scroll_distance = BALLOON_BOTTOM_LINE - balloon_bottom;
    balloon_bottom = BALLOON_BOTTOM_LINE;
}

void MainGameScenarioLayer::scrollTextLayer(engine::ui::Scale9Sprite* balloon) {
    if (!scrolling) {
        scrollFinish(balloon);
        return;
    }
    const engine::Vec2 up(0, scroll_distance);
    // Walk a copy: the oldest balloons leave the list on the way.
    const engine::Vector<engine::ui::Scale9Sprite*> older = balloons;
    for (engine::ui::Scale9Sprite* old : older) {
        if (old == balloon) continue;
        // size() includes the new balloon: with four in the list the oldest leaves and the other
        // two just move. If more short balloons filled the column, the oldest go until three are
        // left.
        if (balloons.size() > BALLOONS_KEPT) {
            balloons.eraseObject(old);
            old->runAction(engine::Sequence::create(
                engine::Spawn::create(engine::MoveBy::create(SCROLL_SECONDS, up), engine::FadeOut::create(SCROLL_SECONDS)),
                engine::RemoveSelf::create()));
        } else {
            old->runAction(engine::MoveBy::create(SCROLL_SECONDS, up));
        }
    }
    // Waits exactly as long as the moves take; until scrollFinish runs, the model goes on refusing
    // taps.
    balloon->runAction(engine::Sequence::create(engine::DelayTime::create(SCROLL_SECONDS),
                                                engine::CallFunc::create([this, balloon] { scrollFinish(balloon); })));
}

void MainGameScenarioLayer::scrollFinish(engine::Node* node) {
    node->setVisible(true);
    scenario_model.finishOutputScreen();
}

void MainGameScenarioLayer::scenarioGrayout(engine::EventCustom*) {
    for (engine::ui::Scale9Sprite* balloon : balloons) balloon->setColor(engine::Color3B::GRAY);
}

void MainGameScenarioLayer::scenarioEnd(engine::EventCustom*) {
    runAction(engine::Sequence::create(
        engine::DelayTime::create(END_DELAY_SECONDS), engine::FadeOut::create(END_FADE_SECONDS),
        engine::CallFunc::create([this] {
            // A listener of the start event may itself remove this layer. The guard keeps the
            // object alive to the end of the lambda, and the getParent() check then prevents a
            // second removal.
            engine::RefGuard keepAlive(this);
            engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(
                MainGameScenarioModel::NOTICE_MAIN_GAME_START);
            if (getParent()) removeFromParentAndCleanup(true);
        })));
    // The balloons get their own fade with the same delay and duration as the layer's, so that
    // both vanish together; change the timings in step.
    for (engine::ui::Scale9Sprite* balloon : balloons) {
        balloon->runAction(engine::Sequence::create(engine::DelayTime::create(END_DELAY_SECONDS),
                                                    engine::FadeOut::create(END_FADE_SECONDS)));
    }
}

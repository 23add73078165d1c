/*
 * Runs the start-up as a chain of model steps whose outcomes come back as custom events.
 * gameInitializeStart first checks the save and puts the databases in place, then picks the first
 * model step. A success handler starts the next step, a failure handler shows a dialog that
 * repeats the failed one, and the last event changes the scene. The listeners must be in place
 * before the first step, and no player data may be read before the databases are ready.
 */
#include "GameInitializeScene.h"

#include <filesystem>
#include <system_error>

#include "AdsUtils.h"
#include "DataManipulationModel.h"
#include "DatabaseUtils.h"
#include "EntityManager.h"
#include "GameDirector.h"
#include "ImageUtils.h"
#include "PlayerState.h"
#include "SceneManager.h"
#include "SingleButtonDialog.h"
#include "TimeManager.h"
#include "UserWaitingLayer.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

namespace {

const char* const SPRITE_SHEETS[] = {"bg_01.plist",    "meat_01.plist", "parts_01.plist", "parts_02.plist",
                                     "boys_01.plist", "talk.plist",    "success.plist"};
const char* const TITLE_PICTURE = "bg_title.png";

DataManipulationModel* model() { return GameDirector::getInstance().get_data_manipulation_model(); }

// Paired by position with the handlers in addListeners, so both lists must change together.
// Holding addresses means the strings are read only when listeners are added or removed, not while
// this table is being initialised.
const std::string* const LISTENED_EVENTS[] = {
    &PlayerState::NOTICE_CREATE_PLAYER_SUCCESS,
    &PlayerState::NOTICE_CREATE_PLAYER_FAIL,
    &TimeManager::NOTICE_INIT_TIMER_SUCCESS,
    &TimeManager::NOTICE_INIT_TIMER_FAIL,
    &DataManipulationModel::NOTICE_INIT_FINISHED_AND_GAME_START,
    &DataManipulationModel::NOTICE_INIT_FINISHED_AND_SCENARIO_START,
};

}  // namespace

GameInitializeScene* GameInitializeScene::create() { return engine::createHelper<GameInitializeScene>(); }

engine::Scene* GameInitializeScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    GameInitializeScene* layer = create();
    // The caller starts the scene only when the result is not null.
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

bool GameInitializeScene::init() {
    if (!Layer::init()) return false;
    for (const char* sheet : SPRITE_SHEETS) Qel::ImageUtils::loadSpriteFrames(sheet);
    addWaitingLayer(0);
    // The title is optional: without its picture the start-up goes on.
    if (auto* title = engine::Sprite::create(Qel::ImageUtils::getBgFilePath(TITLE_PICTURE))) {
        const engine::Size size = engine::Director::getInstance()->getVisibleSize();
        const engine::Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
        title->setPosition(origin.x + size.width / 2, origin.y + size.height / 2);
        addChild(title, z_order.getBgCurrent());
    }
    return true;
}

void GameInitializeScene::addWaitingLayer(double minimumSeconds) {
    UserWaitingLayer* waiting = UserWaitingLayer::create(WAITING_TYPE, minimumSeconds);
    if (!waiting) return;
    // The tag is the only link to the waiting layer; no pointer is kept, so a layer that has
    // already gone is simply not found.
    waiting->setTag(WAITING_LAYER_TAG);
    addChild(waiting);  // keeps its own depth above everything on the layer
    waiting->start();
}

UserWaitingLayer* GameInitializeScene::waitingLayer() {
    // Null when no child has the tag or the child is of another type, so callers must test the
    // result.
    return dynamic_cast<UserWaitingLayer*>(getChildByTag(WAITING_LAYER_TAG));
}

void GameInitializeScene::endWaitingLayer() {
    if (auto* waiting = waitingLayer()) waiting->end();
}

void GameInitializeScene::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    // Listeners come first: an event sent by a step before they exist would be lost and the
    // start-up would wait forever.
    addListeners();
    gameInitializeStart();
}

void GameInitializeScene::onExitTransitionDidStart() {
    Layer::onExitTransitionDidStart();
    // The listeners hold a bare pointer to this layer, so they must be gone before it is
    // destroyed.
    removeListeners();
    Qel::AdsUtils::getInstance().showBannerAds();
}

void GameInitializeScene::addListeners() {
    auto* events = engine::Director::getInstance()->getEventDispatcher();
    using Handler = void (GameInitializeScene::*)();
    const Handler handlers[] = {&GameInitializeScene::createPlayerSuccess, &GameInitializeScene::createPlayerFail,
                                &GameInitializeScene::initTimerSuccess,    &GameInitializeScene::initTimerFail,
                                &GameInitializeScene::gameStart,           &GameInitializeScene::scenarioStart};
    for (size_t i = 0; i < std::size(handlers); ++i) {
        const Handler handler = handlers[i];
        // Index 3, for example, ties NOTICE_INIT_TIMER_FAIL to initTimerFail.
        events->addCustomEventListener(*LISTENED_EVENTS[i], [this, handler](engine::EventCustom*) { (this->*handler)(); });
    }
}

void GameInitializeScene::removeListeners() {
    auto* events = engine::Director::getInstance()->getEventDispatcher();
    for (const std::string* name : LISTENED_EVENTS) events->removeCustomEventListeners(*name);
}

void GameInitializeScene::gameInitializeStart() {
    // Must be asked before initDatabases, which puts the save file in place and would make a first
    // launch look like a returning player.
    bool returning = Qel::DatabaseUtils::isExistMovedResourcesSaveData();
    bool damaged = false;
    // A folder in the file's place is looked at too: no copy could ever take its name. The path
    // is taken as the copy and SQLite take it (the engine's folder test would put the resource
    // root before a relative one).
    std::error_code error;
    // The overload with an error code does not throw; a path that cannot be examined counts as no
    // folder.
    const bool inPlace = returning || std::filesystem::is_directory(Qel::DatabaseUtils::getMovedSaveDataPath(), error);
    if (inPlace && !setAsideDamagedSaveData(damaged)) {
        showDatabaseError();
        return;
    }
    // With the old save moved away, the rest of the start must treat this as a first launch.
    if (damaged) returning = false;
    if (!Qel::DatabaseUtils::initDatabases()) {
        // No database may be opened now: the start-up stops here, and says so.
        engine::log("[GameInitializeScene::gameInitializeStart()] the databases could not be put in place");
        showDatabaseError();
        return;
    }
    if (damaged) {
        // One word to the player, then a first launch.
        showRetryDialog(DAMAGED_SAVE_DATA_MESSAGE, [] { model()->firstInitGameData(); }, 2);
        return;
    }
    if (!returning) {
        model()->firstInitGameData();
        return;
    }
    // Reached only with a save that was already there and stayed in place. A local object is
    // asked, so the choice does not depend on the shared player state, which is not loaded yet.
    PlayerState probe;
    if (probe.firstInitializeIsSucceed()) {
        model()->initGameData();
    } else if (Qel::DatabaseUtils::isExistPlayerStateSaveData()) {
        model()->firstInitGameDataAtRetry();  // a row without a server id: register its uuid
    } else {
        model()->firstInitGameData();  // no row at all: as at a first launch
    }
}

// True means the start may go on. A sound or unchecked save returns true with damaged false, a
// damaged one returns true only after it was moved aside, and an unwritable one returns false. The
// caller must look at the result before damaged, which is also set when the move failed.
bool GameInitializeScene::setAsideDamagedSaveData(bool& damaged) {
    using State = Qel::DatabaseUtils::SaveDataState;
    std::string reason;
    const State state = Qel::DatabaseUtils::checkMovedSaveData(&reason);
    damaged = state == State::DAMAGED;
    switch (state) {
    case State::SOUND:
        // A save can be usable and still come with a remark; anything but "ok" is logged and the
        // start continues.
        if (reason != "ok") engine::log("[GameInitializeScene::gameInitializeStart()] save data %s", reason.c_str());
        return true;
    case State::UNCHECKED:
        // Perhaps sound: left as it is; the game's own reads report what goes wrong.
        engine::log("[GameInitializeScene::gameInitializeStart()] the save data could not be checked: %s",
                    reason.c_str());
        return true;
    case State::UNWRITABLE:
        // Progress played on it would be lost: the start stops, and the log says why.
        engine::log("[GameInitializeScene::gameInitializeStart()] the save data %s cannot be used: %s",
                    Qel::DatabaseUtils::getMovedSaveDataPath().c_str(), reason.c_str());
        return false;
    case State::DAMAGED:
        break;
    }
    const std::string kept = Qel::DatabaseUtils::setAsideMovedSaveData();
    // An empty name means the damaged file is still in place, so a new game could not get a fresh
    // database there.
    if (kept.empty()) {
        engine::log("[GameInitializeScene::gameInitializeStart()] damaged save data (%s) could not be moved aside",
                    reason.c_str());
        return false;
    }
    engine::log("[GameInitializeScene::gameInitializeStart()] damaged save data (%s) kept as %s; a new game starts",
                reason.c_str(), kept.c_str());
    return true;
}

void GameInitializeScene::showDatabaseError() {
    // No retry is offered here: the dialog gets no callback, and with no model step started no
    // event will move the scene on.
    if (auto* waiting = waitingLayer()) waiting->abort();
    if (auto* dialog = SingleButtonDialog::create(DATABASE_ERROR_MESSAGE, 0)) {
        addChild(dialog, z_order.getModalCurrent());
    }
}

// From here the chain is initGameData, the server-time request, initTimerSuccess, initFinished,
// and then gameStart or scenarioStart.
void GameInitializeScene::createPlayerSuccess() { model()->initGameData(); }

void GameInitializeScene::initTimerSuccess() { model()->initFinished(); }

void GameInitializeScene::createPlayerFail() {
    // The message comes from the model's own player state, the one that made the registration. The
    // retry sends the uuid already saved instead of creating another player.
    showRetryDialog(model()->get_player_state()->get_create_player_response().message,
                    [] { model()->firstInitGameDataAtRetry(); });
}

void GameInitializeScene::initTimerFail() {
    TimeManager* clock = EntityManager::getInstance().get_time_manager();
    // Only the time request is repeated; the data loaded by initGameData stays as it is.
    showRetryDialog(clock->getServerResponse(TimeManager::INIT_TIMER).message,
                    [] { EntityManager::getInstance().get_time_manager()->initTimer(); });
}

// next is a plain function pointer, so the lambdas passed in cannot capture anything and look up
// the model or the clock when they run.
void GameInitializeScene::showRetryDialog(const std::string& message, void (*next)(), int buttonType) {
    endWaitingLayer();
    SingleButtonDialog* dialog = SingleButtonDialog::create(message, buttonType, [this, next] {
        // The new waiting layer goes up before next() runs, so a step that fails at once still
        // finds a layer to end before the next dialog.
        addWaitingLayer(RETRY_MINIMUM_SECONDS);
        next();
    });
    if (dialog) addChild(dialog, z_order.getModalCurrent());
}

void GameInitializeScene::gameStart() {
    // Run as an action of this layer, so the callback and its pointer to the layer do not outlive
    // it. The scene changes 1.5 seconds after the event.
    runAction(engine::Sequence::create(engine::DelayTime::create(SCENE_CHANGE_DELAY), engine::CallFunc::create([this] {
        if (auto* waiting = waitingLayer()) waiting->abort();
        SceneManager::replaceToMainGame();
    })));
}

// The same delay as in gameStart, but the waiting layer is not touched here and stays until the
// scene is replaced.
void GameInitializeScene::scenarioStart() {
    runAction(engine::Sequence::create(engine::DelayTime::create(SCENE_CHANGE_DELAY),
                                       engine::CallFunc::create([] { SceneManager::replaceToScenario(); })));
}

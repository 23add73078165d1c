/*
 * Builds the collection's top menu and hands control to one of three list scenes when a button is
 * tapped. The constructor marks the model as being on the top menu, which the title bar later
 * reads to decide where its back button leads. Music is preloaded while the layer is built and
 * started once the entry transition is over, both under the same model flag, so coming back from a
 * list leaves the running music alone.
 */
#include "CollectionScene.h"

#include "CollectionModel.h"
#include "CollectionSceneCommonUI.h"
#include "GameDirector.h"
#include "ImageUtils.h"
#include "NativeButtonUtils.h"
#include "SceneManager.h"
#include "SceneWrap.h"
#include "SoundUtils.h"
#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/Sprite.h"

namespace {

CollectionModel* model() { return GameDirector::getInstance().get_collection_model(); }

}  // namespace

CollectionScene::CollectionScene() {
    setName("CollectionScene");
    model()->set_location(CollectionModel::TOP);
}

engine::Scene* CollectionScene::createScene() { return wrapInScene(create()); }

CollectionScene* CollectionScene::create() { return engine::createHelper<CollectionScene>(); }

bool CollectionScene::init() {
    if (!Layer::init()) return false;
    preloadSounds();
    addUI();
    return true;
}

void CollectionScene::addUI() {
    auto* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();
    const engine::Vec2 centre(origin.x + visible.width / 2, origin.y + visible.height / 2);

    if (auto* bg = engine::Sprite::create(Qel::ImageUtils::getBgFilePath("bg_003.png"))) {
        bg->setPosition(centre);
        addChild(bg, z_order.getBgCurrent());
    }

    struct Entry {
        const char* frame;
        int tag;
        int row;  // button heights above the centre
        void (*open)();
    };
    // Row 0 sits at the centre, 1 one button height above it and -1 one below: with the centre at
    // 480 and buttons 100 high, the three stand at 480, 580 and 380.
    const Entry entries[] = {
        {"button_shinagaki_004.png", MENS_BUTTON_TAG, 0, &SceneManager::replaceToCollectionMens},
        {"button_shinagaki_005.png", GIRLS_BUTTON_TAG, 1, &SceneManager::replaceToCollectionGirls},
        {"button_shinagaki_006.png", STORIES_BUTTON_TAG, -1, &SceneManager::replaceToCollectionStorys},
    };
    for (const Entry& entry : entries) {
        auto* button = engine::ui::Button::create(entry.frame, entry.frame, entry.frame, engine::ui::TextureResType::PLIST);
        button->setPosition(engine::Vec2(centre.x, centre.y + entry.row * button->getContentSize().height));
        // The function pointer is copied out because the listener outlives both the entry and its
        // local array.
        void (*open)() = entry.open;
        button->addTouchEventListener([open](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
            if (type != engine::ui::Widget::TouchEventType::ENDED) return;
            // Disabled before the scene change, so that a second tap during the transition can't
            // start another one.
            static_cast<engine::ui::Button*>(sender)->setEnabled(false);
            Qel::SoundUtils::getInstance().playEffect(Qel::SoundUtils::EFFECT_ITEM_SELECT);
            open();
        });
        addChild(button, z_order.getZoneCurrent(1), entry.tag);
    }

    if (auto* ui = CollectionSceneCommonUI::create()) addChild(ui, z_order.getUiCurrent(), COMMON_UI_TAG);
}

// The back key is registered only when the transition has finished and is given up as soon as the
// exit begins, so it can't fire between two scenes.
void CollectionScene::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    if (model()->canCallPlayBackgroundMusic()) {
        Qel::SoundUtils::getInstance().playBackgroundMusic(BGM_COLLECTION);
        // Set right after the music starts; without it each return from a list would restart the
        // track.
        model()->admissionCollections();
    }
    Qel::NativeButtonUtils::getInstance().addBackKeyEvent(this);
}

void CollectionScene::onExitTransitionDidStart() {
    Qel::NativeButtonUtils::getInstance().removeBackKeyEvent();
    unloadSounds();
    Layer::onExitTransitionDidStart();
}

void CollectionScene::preloadSounds() {
    if (model()->canCallPlayBackgroundMusic()) Qel::SoundUtils::getInstance().preloadBackgroundMusic(BGM_COLLECTION);
}

void CollectionScene::unloadSounds() {}

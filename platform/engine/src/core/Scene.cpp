/*
 * Builds the root node of a tree at window size, positioned by its bottom-left corner, and gives
 * it a default camera as an ordinary child.
 */
#include "engine/Scene.h"

#include "engine/Director.h"

namespace engine {

Camera* Camera::create() { return createHelper<Camera>(); }

Scene* Scene::create() { return createHelper<Scene>(); }

bool Scene::init() {
    if (!Node::init()) return false;
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(Director::getInstance()->getWinSize());
    _defaultCamera = Camera::create();
    if (!_defaultCamera) return false;
    addChild(_defaultCamera);
    return true;
}

}  // namespace engine

#pragma once
// Each screen's second factory: a new engine scene holding a new layer of the screen.
#include <string>

#include "engine/Scene.h"

// The layer in a new scene; null when either is missing.
inline engine::Scene* wrapInScene(engine::Node* layer) {
    engine::Scene* scene = engine::Scene::create();
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

// A new layer of the screen, named after it (so logs and tests can tell the screens apart).
template <class Layer>
engine::Scene* wrapInScene(const std::string& name) {
    Layer* layer = Layer::create();
    if (layer) layer->setName(name);
    return wrapInScene(layer);
}

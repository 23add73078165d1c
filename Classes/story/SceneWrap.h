#pragma once
// Each screen's second factory: a new engine scene holding a new layer of the screen, the
// layer named after the screen (so logs and tests can tell the screens apart).
#include <string>

#include "engine/Scene.h"

template <class Layer>
engine::Scene* wrapInScene(const std::string& name) {
    engine::Scene* scene = engine::Scene::create();
    Layer* layer = Layer::create();
    if (!scene || !layer) return nullptr;
    layer->setName(name);
    scene->addChild(layer);
    return scene;
}

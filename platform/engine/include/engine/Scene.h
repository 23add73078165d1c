#pragma once
// A scene: the root of what the director runs. It covers the design area, positions its
// bottom-left corner, and its first child is its default camera, so the first thing the game
// adds (its main layer) is child index 1.
#include "engine/Node.h"

namespace engine {

// The default camera: a plain node marking the scene's view (the design area); it draws nothing.
class Camera : public Node {
public:
    static Camera* create();

protected:
    Camera() = default;
    template <class T, class... Args>
    friend T* createHelper(Args&&... args);
};

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    Camera* getDefaultCamera() const { return _defaultCamera; }

protected:
    Scene() = default;
    template <class T, class... Args>
    friend T* createHelper(Args&&... args);

private:
    Camera* _defaultCamera = nullptr;  // owned as a child
};

}  // namespace engine

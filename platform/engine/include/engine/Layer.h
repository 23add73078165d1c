#pragma once
// Layers: full-screen containers. A LayerColor fills its content size with its colour and
// opacity (displayed values, so cascading parents apply).
#include "engine/Node.h"

namespace engine {

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;  // content size: the design size; bottom-left corner positioned

protected:
    Layer() = default;
    template <class T, class... Args>
    friend T* createHelper(Args&&... args);
};

class LayerColor : public Layer {
public:
    static LayerColor* create();  // transparent black
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override;
    virtual bool initWithColor(const Color4B& color);  // full-screen
    virtual bool initWithColor(const Color4B& color, float width, float height);

    void draw(Renderer* renderer, const AffineTransform& toWorld) override;

protected:
    LayerColor() = default;
    template <class T, class... Args>
    friend T* createHelper(Args&&... args);
};

}  // namespace engine

#pragma once
// Draws its children only inside its stencil. The stencil (usually a sprite) is not drawn; it
// follows the clipping node's life cycle and is placed in the clipping node's space.
//
// The clip is the stencil's bounding box in world space (Renderer::pushClip); the alpha
// threshold is kept for renderers that can test pixels, the rectangle is what every renderer
// applies. Without a stencil the children are drawn unclipped.
#include "engine/Node.h"

namespace engine {

class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);
    ~ClippingNode() override;

    Node* getStencil() const { return _stencil; }
    void setStencil(Node* stencil);
    float getAlphaThreshold() const { return _alphaThreshold; }
    void setAlphaThreshold(float threshold) { _alphaThreshold = threshold; }
    // The clip in world space (empty when there is no stencil).
    Rect getClipRect() const;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;
    void visit(Renderer* renderer, const AffineTransform& parentToWorld) override;

protected:
    ClippingNode() = default;
    template <class T, class... Args>
    friend T* createHelper(Args&&... args);
    Node* _stencil = nullptr;
    float _alphaThreshold = 1;
};

}  // namespace engine

#pragma once
// Draws its children only inside its stencil. The stencil (usually a sprite) is not drawn; it
// follows the clipping node's life cycle and is placed in the clipping node's space.
//
// With an alpha threshold below 1 the children are drawn only over the stencil's pixels whose
// alpha is above the threshold (a sprite's outline), on renderers that support stencils (the
// window's and the software canvas). At 1 (the default), or on a renderer without stencils,
// the clip is the stencil's bounding box in world space (Renderer::pushClip). Without a
// stencil the children are drawn unclipped. The stencil is drawn as it is (visible, with its
// own children), but only to make the mask.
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

/*
 * Draws a node's content clipped by another node, the stencil. The stencil is retained but is not
 * a child, so enter, exit and cleanup are passed on to it by hand. At draw time visit uses the
 * stencil's shape if the renderer supports that and the alpha threshold is below 1, and otherwise
 * its bounding rectangle.
 */
#include "engine/ClippingNode.h"

#include "engine/Renderer.h"

namespace engine {

ClippingNode* ClippingNode::create() { return create(nullptr); }

ClippingNode* ClippingNode::create(Node* stencil) {
    ClippingNode* node = createHelper<ClippingNode>();
    if (node) node->setStencil(stencil);
    return node;
}

ClippingNode::~ClippingNode() {
    if (_stencil) _stencil->release();
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == _stencil) return;
    // The new stencil is retained before the old one is released, since releasing the old one
    // could drop the last reference to it.
    if (stencil) stencil->retain();
    if (_stencil) {
        if (_stencil->isRunning()) {
            _stencil->onExitTransitionDidStart();
            _stencil->onExit();
        }
        _stencil->release();
    }
    _stencil = stencil;
    // On a running node the new stencil has missed the enter calls, so it gets them here; the old
    // one got its exit calls above.
    if (_stencil && isRunning()) {
        _stencil->onEnter();
        _stencil->onEnterTransitionDidFinish();
    }
}

// The rectangle is in world space. Rect::ZERO stands for having no stencil, in which case visit
// does not clip.
Rect ClippingNode::getClipRect() const {
    if (!_stencil) return Rect::ZERO;
    return getNodeToWorldTransform().apply(_stencil->getBoundingBox());
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (_stencil) _stencil->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (_stencil) _stencil->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart() {
    if (_stencil) _stencil->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
    if (_stencil) _stencil->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (_stencil) _stencil->cleanup();
    Node::cleanup();
}

void ClippingNode::visit(Renderer* renderer, const AffineTransform& parentToWorld) {
    if (!_stencil || !isVisible() || !renderer) {
        Node::visit(renderer, parentToWorld);
        return;
    }
    // The stencil is placed in this node's space, so it needs the node's own transform too.
    // Node::visit below still takes parentToWorld.
    AffineTransform toWorld = getNodeToParentTransform().concat(parentToWorld);
    if (_alphaThreshold < 1 && renderer->supportsStencil()) {
        // What is drawn between beginStencil and endStencil forms the mask. The content follows
        // while the mask is in force, and popStencil ends it.
        renderer->beginStencil(_alphaThreshold);
        _stencil->visit(renderer, toWorld);
        renderer->endStencil();
        Node::visit(renderer, parentToWorld);
        renderer->popStencil();
        return;
    }
    renderer->pushClip(toWorld.apply(_stencil->getBoundingBox()));
    Node::visit(renderer, parentToWorld);
    renderer->popClip();
}

}  // namespace engine

/*
 * Maps a part of a sprite's picture to its place in the texture and draws it stretched over a
 * rectangle of the node.
 */
#include "FrameParts.h"

#include "engine/Renderer.h"

namespace engine {

Rect framePartRect(const Rect& frameRect, bool rotated, const Rect& part) {
    if (!rotated) {
        return Rect(frameRect.origin.x + part.origin.x, frameRect.origin.y + part.origin.y,
                    part.size.width, part.size.height);
    }
    // Turned clockwise, the picture's (x, y) is stored at (height - y, x).
    float h = frameRect.size.height;
    // With h = 20, a part at (2,3) of size 10 by 5 starts at offset (12,2). The size stays
    // unrotated; the rotated flag tells the renderer about the turn.
    return Rect(frameRect.origin.x + h - part.origin.y - part.size.height, frameRect.origin.y + part.origin.x,
                part.size.width, part.size.height);
}

void drawFramePart(Renderer* renderer, const Texture2D* texture, const Rect& frameRect, bool rotated,
                   const Rect& part, const Rect& dest, const AffineTransform& toWorld, const Color4B& tint) {
    if (part.size.width <= 0 || part.size.height <= 0 || dest.size.width <= 0 || dest.size.height <= 0) return;
    // The offset is applied in node space, before toWorld. The stretching comes from passing
    // dest.size.
    AffineTransform place;
    place.tx = dest.origin.x;
    place.ty = dest.origin.y;
    renderer->drawTexture(texture, framePartRect(frameRect, rotated, part), rotated, dest.size, place.concat(toWorld),
                          tint, false, false);
}

}  // namespace engine

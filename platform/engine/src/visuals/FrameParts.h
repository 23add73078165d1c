#pragma once
// Drawing a part of a sprite's picture (nine-slice pieces, progress bars). Internal.
#include "engine/Types.h"

namespace engine {

class Renderer;
class Texture2D;

// The texture rectangle of `part` (in the unrotated picture, top-left origin) of a frame at
// `frameRect` (unrotated size) that may be stored turned 90 degrees clockwise.
Rect framePartRect(const Rect& frameRect, bool rotated, const Rect& part);

// Draws `part` of the frame's picture stretched over `dest` (node space, origin bottom-left).
void drawFramePart(Renderer* renderer, const Texture2D* texture, const Rect& frameRect, bool rotated,
                   const Rect& part, const Rect& dest, const AffineTransform& toWorld, const Color4B& tint);

}  // namespace engine

#pragma once
// Small PNG fixtures written on the fly.
#include <string>

namespace testing_support {

// An opaque white square of `size` pixels with a fully transparent square `hole` pixels wide
// in its middle: the stencil that shows whether clipping follows a picture's alpha.
bool writeSquareWithHole(const std::string& path, int size, int hole);

}  // namespace testing_support

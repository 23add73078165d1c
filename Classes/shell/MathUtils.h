#pragma once

namespace Qel {

class MathUtils {
public:
    MathUtils() = delete;

    // a + b, or 0 when the sum is negative: parameters and points never go below zero.
    template <class T>
    static T sumAndMinusToZero(T a, T b) {
        const T sum = a + b;
        return sum < 0 ? T(0) : sum;
    }
};

}  // namespace Qel

#pragma once
#include <random>
#include <vector>

namespace Qel {

class AlgorithmUtils {
public:
    AlgorithmUtils() = delete;

    // A copy of one element chosen uniformly, from a generator seeded afresh by the random
    // device on every call. An empty list gives a default-constructed element.
    template <class T>
    static T randomSampling(const std::vector<T>& list) {
        if (list.empty()) return T();
        std::random_device device;
        std::mt19937_64 engine(device());
        std::uniform_int_distribution<size_t> index(0, list.size() - 1);
        return list[index(engine)];
    }
};

}  // namespace Qel

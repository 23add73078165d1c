#pragma once
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

namespace Qel {

class AlgorithmUtils {
public:
    AlgorithmUtils() = delete;

    // Where random seeds come from: a function answering one 32-bit seed per call.
    using SeedSource = std::function<uint32_t()>;

    // One 32-bit seed from the platform's random device, or from the installed source.
    static uint32_t randomSeed();
    // Installs a seed source so that random draws can be repeated (tests); an empty function
    // goes back to the random device. Main thread only.
    static void setSeedSource(SeedSource source);

    // A copy of one element chosen uniformly, from a generator seeded afresh by randomSeed()
    // on every call. An empty list gives a default-constructed element.
    template <class T>
    static T randomSampling(const std::vector<T>& list) {
        if (list.empty()) return T();
        std::mt19937_64 engine(randomSeed());
        std::uniform_int_distribution<size_t> index(0, list.size() - 1);
        return list[index(engine)];
    }

private:
    static SeedSource& seedSource();
};

}  // namespace Qel

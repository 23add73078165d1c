/*
 * Supplies random seeds from the installed function if there is one, otherwise from the standard
 * random device.
 */
#include "AlgorithmUtils.h"

#include <utility>

namespace Qel {

AlgorithmUtils::SeedSource& AlgorithmUtils::seedSource() {
    // Built on first use, so a source can be installed even during static initialisation.
    static SeedSource source;
    return source;
}

uint32_t AlgorithmUtils::randomSeed() {
    const SeedSource& source = seedSource();
    if (source) return source();
    std::random_device device;
    return static_cast<uint32_t>(device());
}

void AlgorithmUtils::setSeedSource(SeedSource source) { seedSource() = std::move(source); }

}  // namespace Qel

#include "CryptUtils.h"

#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid_io.hpp>

namespace Qel {

std::string CryptUtils::generateUuid() {
    // Boost's own generator draws all 122 random bits from the operating system; a generator
    // seeded with one 32-bit value could only ever make 2^32 distinct player uuids.
    boost::uuids::random_generator generator;
    return boost::uuids::to_string(generator());
}

}  // namespace Qel

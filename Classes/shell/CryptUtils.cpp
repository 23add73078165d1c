#include "CryptUtils.h"

#include <random>

#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid_io.hpp>

namespace Qel {

std::string CryptUtils::generateUuid() {
    std::random_device device;
    std::mt19937 engine(device());
    boost::uuids::basic_random_generator<std::mt19937> generator(engine);
    return boost::uuids::to_string(generator());
}

}  // namespace Qel

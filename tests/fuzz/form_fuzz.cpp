// The game server's form reader and its log escaping: a body the checks call well formed
// decodes into as many pairs as it has, with non-empty keys that are distinct as written
// (two spellings of one name, "+a" and "%20a", pass here: the registration counts decoded
// names and refuses the repeat); the escaped log text
// is printable ASCII; percent decoding never grows a text.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "Validation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    using namespace gameserver;

    const auto pairs = decodeForm(body);
    if (isWellFormedForm(body)) {
        std::set<std::string_view> written;
        size_t separators = 0;
        for (char c : body) separators += c == '&' ? 1 : 0;
        FUZZ_CHECK(pairs.size() <= separators + 1);
        for (const auto& [key, value] : pairs) FUZZ_CHECK(!key.empty());
        for (size_t start = 0; !body.empty() && start <= body.size();) {
            size_t end = body.find('&', start);
            if (end == std::string_view::npos) end = body.size();
            const std::string_view pair = body.substr(start, end - start);
            FUZZ_CHECK(written.insert(pair.substr(0, pair.find('='))).second);
            start = end + 1;
        }
    }
    FUZZ_CHECK(decodePercent(body).size() <= body.size());
    FUZZ_CHECK(decodePercent(body, true).size() <= body.size());

    for (bool keepBlanks : {false, true}) {
        for (unsigned char c : escapeForLog(body, keepBlanks)) FUZZ_CHECK(c >= 0x20 && c < 0x7f);
    }
    if (isStandardUuid(body)) FUZZ_CHECK(body.size() == 36 && isCleanText(body));
    (void)toLowerAscii(std::string(body));
    (void)uuidTag(body);
    return 0;
}

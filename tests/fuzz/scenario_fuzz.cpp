// A script line as the talks lay it out: any role, effect and sentence give a known balloon
// picture, an anchor inside the unit square and a sentence whose "/" became line breaks.
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzCheck.h"
#include "Scenario.h"
#include "StringUtils.h"
#include "engine/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogSink([](const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 8) return 0;
    int32_t role = 0;
    int32_t effect = 0;
    std::memcpy(&role, data, 4);
    std::memcpy(&effect, data + 4, 4);
    const std::string sentence(reinterpret_cast<const char*>(data + 8), size - 8);

    Scenario line;
    line.set_role(role);
    line.set_effect(effect);
    line.set_sentence(Qel::StringUtils::replaceByNewline(sentence, Qel::StringUtils::NEW_LINE_STR));
    FUZZ_CHECK(line.get_sentence().find('/') == std::string::npos);

    const std::string balloon = line.getBalloonFileName();
    FUZZ_CHECK(balloon == "p_talk01.png" || balloon == "p_talk02.png" || balloon == "p_talk03.png" ||
               balloon == "p_talk04.png");
    const engine::Vec2 anchor = line.getAnchorPoint();
    FUZZ_CHECK(anchor.x >= 0 && anchor.x <= 1 && anchor.y >= 0 && anchor.y <= 1);
    // Role 3's icon asks the content database for the stage's man: the talks' own tests
    // cover it; every other role names its icon without one.
    if (static_cast<int8_t>(role) != 3) {
        const std::string icon = line.getIconFileName();
        FUZZ_CHECK(icon.empty() || icon == "p_talkIcon_000.png");
    }
    return 0;
}

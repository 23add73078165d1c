// The game server's reply as the game reads it: any body, failed or not, gives a reply whose
// flags agree, and only a plain decimal (around white space) that fits 64 bits is usable.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "WebUtils.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"

namespace {

// Spelled out instead of std::isspace, which depends on the locale and is undefined for negative
// char values.
bool isAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogSink([](const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte is the transport flag, so an empty input has nothing to read; an input of one
    // byte tests an empty body.
    if (size == 0) return 0;
    const bool transportOk = (data[0] & 1) != 0;
    const std::vector<char> body(data + 1, data + size);

    auto* request = new engine::HttpRequest();
    auto* reply = new engine::HttpResponse(request);
    reply->setSucceed(transportOk);
    reply->setResponseCode(transportOk ? 200 : 500);
    reply->setResponseData(body);
    // The same bytes serve as the error text, so failed replies are tried with arbitrary messages
    // too.
    reply->setErrorBuffer(std::string(body.begin(), body.end()));
    const Qel::Response response = Qel::WebUtils::parseResponse(reply);
    reply->release();
    request->release();

    FUZZ_CHECK(response.is_success == 0 || response.is_success == 1);
    FUZZ_CHECK(!(response.is_success && response.is_connection_error));
    FUZZ_CHECK(response.is_success || !response.message.empty());
    if (!transportOk) FUZZ_CHECK(response.is_connection_error == 1);
    if (response.is_success) {
        std::string value(body.begin(), body.end());
        size_t first = 0;
        while (first < value.size() && isAsciiSpace(value[first])) ++first;
        size_t last = value.size();
        while (last > first && isAsciiSpace(value[last - 1])) --last;
        value = value.substr(first, last - first);
        // The largest 64-bit signed value has 19 digits, so a longer body must not count as
        // usable, even one padded with leading zeros.
        FUZZ_CHECK(!value.empty() && value.size() <= 19);
        for (char c : value) FUZZ_CHECK(c >= '0' && c <= '9');
        // Digit strings of equal length compare as text in numeric order: "9223372036854775808" is
        // greater than the limit and must have been refused.
        FUZZ_CHECK(value.size() < 19 || value <= "9223372036854775807");
    }
    return 0;
}

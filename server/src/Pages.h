#pragma once
// The three pages the game opens in the browser, UTF-8 HTML.
#include <string_view>

namespace gameserver {

struct Page {
    std::string_view path;
    std::string_view html;
};

// "/support.html" (contact), "/rule.html" (terms of use), "/credit.html" (credits).
const Page* pages();
constexpr int kPageCount = 3;

}  // namespace gameserver

#pragma once
// The three pages the game opens in the browser, UTF-8 HTML.
#include <string>
#include <vector>

namespace gameserver {

struct Page {
    std::string path;
    std::string html;
};

// "/support.html" (contact), "/rule.html" (terms of use), "/credit.html" (credits).
const std::vector<Page>& pages();

}  // namespace gameserver

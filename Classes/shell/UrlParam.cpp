/*
 * Works out the server base address and derives the page and API addresses from it. The strings
 * live in one shared object, and the public names are references into it, so a reload shows
 * through them without rebinding.
 */
#include "UrlParam.h"

#include <cstdlib>

#include "engine/Log.h"

#ifndef GAME_SERVER_BASE_DEFAULT
#define GAME_SERVER_BASE_DEFAULT "http://127.0.0.1:8720/"
#endif

namespace UrlParam {
namespace {

struct Addresses {
    std::string base, apiDir, getGmtDate, createPlayer, support, credit, policy;

    Addresses() { read(); }

    void read() {
        // The default goes in first, so a reload with an unset, empty or slashless variable
        // returns to it rather than keeping the earlier address. An unset variable is not logged.
        base = GAME_SERVER_BASE_DEFAULT;
        if (const char* configured = std::getenv("GAME_SERVER_BASE")) {
            const std::string value = configured;
            if (!value.empty() && value.back() == '/') {
                base = value;
            } else {
                engine::log("GAME_SERVER_BASE must end with \"/\": %s (using %s)", value.c_str(), base.c_str());
            }
        }
        apiDir = base + "api/";
        getGmtDate = apiDir + "get_date.php";
        createPlayer = apiDir + "create_player.php";
        support = base + "support.html";
        credit = base + "credit.html";
        policy = base + "rule.html";
    }
};

// Built on the first call, so the references below bind to strings that already exist, and
// reload() later writes into the same object.
Addresses& addresses() {
    static Addresses instance;
    return instance;
}

}  // namespace

const std::string& SERVER_BASE = addresses().base;
const std::string& SERVER_API_DIR = addresses().apiDir;
const std::string& GET_GMT_DATE = addresses().getGmtDate;
const std::string& CREATE_PLAYER = addresses().createPlayer;
const std::string& SUPPORT = addresses().support;
const std::string& CREDIT = addresses().credit;
const std::string& POLICY = addresses().policy;

void reload() { addresses().read(); }

}  // namespace UrlParam

/*
 * Gives access to one shared set of replaceable services and falls back when a slot is null: fixed
 * text metrics for measuring, the log for message boxes.
 */
#include "engine/Services.h"

#include "engine/Log.h"
#include "engine/MessageBox.h"

namespace engine {

Services& Services::get() {
    static Services services;
    return services;
}

TextMetrics& Services::metrics() {
    static FixedTextMetrics fixed;
    return textMetrics ? *textMetrics : fixed;
}

void MessageBox(const std::string& msg, const std::string& title) {
    if (auto* backend = Services::get().messageBox)
        backend->show(msg, title);
    else
        log("MessageBox [%s] %s", title.c_str(), msg.c_str());
}

}  // namespace engine

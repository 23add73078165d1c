#pragma once
// The platform services a backend installs. A null pointer means: not available (the
// facades then do nothing, or fail where they report a result). Main thread only.
#include "engine/TextMetrics.h"

namespace engine {

class AudioBackend;
class CaptureBackend;
class MessageBoxBackend;

struct Services {
    AudioBackend* audio = nullptr;
    CaptureBackend* capture = nullptr;
    MessageBoxBackend* messageBox = nullptr;
    TextMetrics* textMetrics = nullptr;  // null: the fixed headless rule

    static Services& get();
    // The installed text metrics, or a FixedTextMetrics when none is installed.
    TextMetrics& metrics();
};

}  // namespace engine

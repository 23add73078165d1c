// The game checks a saved uuid with the rule the server applies at registration: the two must
// agree on every input, or a save the check keeps would be refused at every registration.
#include <string>

#include <gtest/gtest.h>

#include "StandardUuid.h"
#include "Validation.h"

namespace {

TEST(UuidForm, TheGameAndTheServerAgree) {
    const std::string cases[] = {
        "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0",
        "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0",
        "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f",
        "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f00",
        "0f1e2d3c4b5a-6978-8796-a5b4c3d2e1f0-",
        "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1g0",
        "0f1e2d3c-4b5a-6978-8796_a5b4c3d2e1f0",
        "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1\xc3\xa9",
        "",
        "kept-uuid",
        std::string(6000, 'a'),
    };
    int accepted = 0;
    for (const std::string& uuid : cases) {
        SCOPED_TRACE(uuid.substr(0, 40));
        EXPECT_EQ(Qel::isStandardUuid(uuid), gameserver::isStandardUuid(uuid));
        accepted += Qel::isStandardUuid(uuid) ? 1 : 0;
    }
    EXPECT_EQ(accepted, 2);
}

}  // namespace

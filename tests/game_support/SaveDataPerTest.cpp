// In the game's test programs each test stands in for one run of the application, which holds
// the save database's owner: a fresh one for every test, ended after it (a test that makes its
// own GameApplication uses the application's while it lives).
#include <memory>

#include <gtest/gtest.h>

#include "SaveData.h"

namespace {

class SaveDataPerTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { _save = std::make_unique<Qel::SaveData>(); }
    void OnTestEnd(const ::testing::TestInfo&) override { _save.reset(); }

    std::unique_ptr<Qel::SaveData> _save;
};

const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new SaveDataPerTest);
    return true;
}();

}  // namespace

// Typed user defaults kept in the writable directory across runs.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LogCapture.h"
#include "ServicesFixture.h"
#include "engine/FileUtils.h"
#include "engine/UserDefault.h"

using engine::FileUtils;
using engine::UserDefault;

namespace {

class UserDefaultTest : public services_test::ServicesTest {
protected:
    void SetUp() override {
        // The base goes first: it sets the temporary writable path, and the instance dropped next
        // makes the following getInstance() load from there.
        ServicesTest::SetUp();
        UserDefault::destroyInstance();
    }
    void TearDown() override {
        // Destroying the instance writes unflushed changes, so it must happen while the writable
        // path is still the test's own; the base resets that path.
        UserDefault::destroyInstance();
        ServicesTest::TearDown();
    }
    // What a new run of the program would see.
    UserDefault* restart() {
        // Pending changes are written here, and pointers from earlier getInstance() calls become
        // invalid. Callers must go on with the returned one.
        UserDefault::destroyInstance();
        return UserDefault::getInstance();
    }
};

TEST_F(UserDefaultTest, AbsentKeysReadAsEmptyOrTheDefault) {
    auto* ud = UserDefault::getInstance();
    EXPECT_EQ(ud->getIntegerForKey("none"), 0);
    EXPECT_FALSE(ud->getBoolForKey("none"));
    EXPECT_EQ(ud->getStringForKey("none"), "");
    EXPECT_EQ(ud->getDoubleForKey("none"), 0.0);
    // The same key was just read without a default. Getting 7 and not 0 shows that reading an
    // absent key stores nothing.
    EXPECT_EQ(ud->getIntegerForKey("none", 7), 7);
    EXPECT_TRUE(ud->getBoolForKey("none", true));
    EXPECT_EQ(ud->getStringForKey("none", "dflt"), "dflt");
    EXPECT_EQ(ud->getDoubleForKey("none", 1.5), 1.5);
}

TEST_F(UserDefaultTest, ValuesSurviveARestart) {
    auto* ud = UserDefault::getInstance();
    ud->setIntegerForKey("int", -123456);
    ud->setBoolForKey("on", true);
    ud->setBoolForKey("off", false);
    // Mixes multi-byte characters with the ones XML reserves, which have to be escaped in the file
    // and restored on reading.
    ud->setStringForKey("text", "金のごはん <&> \"x\"");
    ud->setStringForKey("empty", "");
    // In binary this sum is 0.30000000000000004, not 0.3, so a writer that rounded to 15 digits
    // would fail the exact comparison below.
    ud->setDoubleForKey("real", 0.1 + 0.2);
    ASSERT_TRUE(ud->flush());
    EXPECT_EQ(ud->getFilePath(), dir.file("UserDefault.xml"));
    EXPECT_TRUE(FileUtils::getInstance()->isFileExist(dir.file("UserDefault.xml")));

    // Without a new instance the reads below could be answered from memory and would say nothing
    // about the file.
    ud = restart();
    EXPECT_EQ(ud->getIntegerForKey("int"), -123456);
    EXPECT_TRUE(ud->getBoolForKey("on"));
    // The default is the opposite of the stored value, so false can come only from the file. The
    // empty string below is told from an absent key in the same way.
    EXPECT_FALSE(ud->getBoolForKey("off", true));
    EXPECT_EQ(ud->getStringForKey("text"), "金のごはん <&> \"x\"");
    EXPECT_EQ(ud->getStringForKey("empty", "dflt"), "");
    EXPECT_EQ(ud->getDoubleForKey("real"), 0.1 + 0.2);  // exact: written in its shortest exact form
}

TEST_F(UserDefaultTest, OverwriteKeepsTheLastValueAndType) {
    auto* ud = UserDefault::getInstance();
    ud->setStringForKey("k", "12");
    // Replaces the string under the same key instead of adding a second entry. After the restart
    // the number 5 also reads as the text "5".
    ud->setIntegerForKey("k", 5);
    ud->flush();
    ud = restart();
    EXPECT_EQ(ud->getIntegerForKey("k"), 5);
    EXPECT_EQ(ud->getStringForKey("k"), "5");
}

TEST_F(UserDefaultTest, UnflushedChangesAreWrittenWhenTheInstanceGoes) {
    UserDefault::getInstance()->setIntegerForKey("late", 3);
    // There was no flush: destroying the old instance writes the 3, and the new one reads it back.
    EXPECT_EQ(restart()->getIntegerForKey("late"), 3);
}

TEST_F(UserDefaultTest, CorruptFileStartsEmptyAndIsReplacedOnFlush) {
    // SetUp left no instance, so this cut-off document is in place before anything loads it.
    ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile("<plist><dict><key>", dir.file("UserDefault.xml")));
    UserDefault* ud = nullptr;
    {
        testing_support::LogCapture quiet;
        ud = restart();
    }
    // A default of -1 tells an absent key from one that was read as 0.
    EXPECT_EQ(ud->getIntegerForKey("x", -1), -1);
    ud->setIntegerForKey("x", 9);
    ASSERT_TRUE(ud->flush());
    EXPECT_EQ(restart()->getIntegerForKey("x"), 9);
}

// A kill during a flush leaves its temporary file beside the values; the next start removes
// such leftovers and nothing else.
TEST_F(UserDefaultTest, TheNextStartRemovesTheTemporaryFilesOfAKilledWrite) {
    auto* ud = UserDefault::getInstance();
    ud->setIntegerForKey("kept", 4);
    ASSERT_TRUE(ud->flush());
    // The instance has to go before the files are planted, because the clean-up belongs to the
    // creation of the next one.
    UserDefault::destroyInstance();
    auto* files = FileUtils::getInstance();
    // Such a name is the values file's own, then ".tmp", digits, an underscore and digits up to
    // the end.
    const std::vector<std::string> leftovers = {"UserDefault.xml.tmp4242_0", "UserDefault.xml.tmp17_12"};
    // Near misses that must stay: no digits, no underscore, nothing after the underscore, a
    // further ending, a letter for the first number, another file's name, and no ".tmp" at all.
    const std::vector<std::string> others = {"UserDefault.xml.tmp",        "UserDefault.xml.tmp42",
                                             "UserDefault.xml.tmp42_",     "UserDefault.xml.tmp4_2.bak",
                                             "UserDefault.xml.tmpx_1",     "Other.xml.tmp42_0",
                                             "UserDefault.xml.bak"};
    for (const auto& name : leftovers) ASSERT_TRUE(files->writeStringToFile("<plist>half", dir.file(name)));
    for (const auto& name : others) ASSERT_TRUE(files->writeStringToFile("mine", dir.file(name)));

    // Starts before getInstance(), since the removals are logged while the instance is created.
    testing_support::LogCapture log;
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("kept"), 4);
    for (const auto& name : leftovers) {
        EXPECT_FALSE(files->isFileExist(dir.file(name))) << name;
        EXPECT_TRUE(log.contains("removed " + name)) << name;
    }
    for (const auto& name : others) EXPECT_TRUE(files->isFileExist(dir.file(name))) << name;
    EXPECT_TRUE(files->isFileExist(dir.file("UserDefault.xml")));
}

}  // namespace

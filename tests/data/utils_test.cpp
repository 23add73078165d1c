// The Qel utilities: arithmetic, numbers as text, paths, UUIDs, platform codes, whole-file
// copies and random choice.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>

#include "AlgorithmUtils.h"
#include "CryptUtils.h"
#include "FileUtils.h"
#include "ImageUtils.h"
#include "MathUtils.h"
#include "StringUtils.h"
#include "SystemUtils.h"
#include "dao_support.h"
#include "engine/Application.h"
#include "engine/NativeBridge.h"

namespace {

using data_tests::LogCapture;
using data_tests::WritableDirTest;

// The sum is what gets clamped, not the operands: 5 + -7 is -2 and becomes 0, while -3 + 10 stays
// 7. The last case lies above the 32-bit range, so a narrowing to int on the way would show.
TEST(UtilsMath, SumAndMinusToZeroStopsAtZero) {
    struct Case { long long a, b, expected; };
    const Case cases[] = {{5, -7, 0}, {5, -5, 0}, {-3, 10, 7}, {0, 0, 0}, {4000000000LL, 1, 4000000001LL}};
    for (const auto& c : cases) {
        EXPECT_EQ(Qel::MathUtils::sumAndMinusToZero<long long>(c.a, c.b), c.expected) << c.a << " + " << c.b;
    }
}

// 4294967296 is 2 to the power of 32, which a 32-bit conversion would turn into 0, and INT64_MAX
// is the largest signed 64-bit value.
TEST(UtilsString, ToStringWritesAllDigits) {
    EXPECT_EQ(Qel::StringUtils::toString(4294967296LL), "4294967296");
    EXPECT_EQ(Qel::StringUtils::toString(INT64_MAX), "9223372036854775807");
    EXPECT_EQ(Qel::StringUtils::toString(-1), "-1");
    EXPECT_EQ(Qel::StringUtils::toString(static_cast<short>(3)), "3");
    EXPECT_EQ(Qel::StringUtils::toString(1234567), "1234567");  // no grouping
}

// Text without a slash comes back unchanged, and a placeholder is replaced at each place it
// occurs, not just the first.
TEST(UtilsString, LineBreaksAndPlaceholders) {
    EXPECT_EQ(Qel::StringUtils::replaceByNewline("a/b/c", Qel::StringUtils::NEW_LINE_STR), "a\nb\nc");
    EXPECT_EQ(Qel::StringUtils::replaceByNewline("abc", Qel::StringUtils::NEW_LINE_STR), "abc");
    EXPECT_EQ(Qel::StringUtils::replacePlaceholder("@ph@pt", "120"), "120pt");
    EXPECT_EQ(Qel::StringUtils::replacePlaceholder("@ph@と@ph@", "彼"), "彼と彼");
    // The value is a replacement format: "$&" stands for the match.
    EXPECT_EQ(Qel::StringUtils::replacePlaceholder("[@ph@]", "$&"), "[@ph@]");
}

TEST(UtilsImage, Paths) {
    EXPECT_EQ(Qel::ImageUtils::getBgFilePath("bg_title.png"), "img/bg/bg_title.png");
    EXPECT_EQ(Qel::ImageUtils::getParticleFilePath("shinka.plist"), "img/particle/shinka.plist");
    EXPECT_TRUE(Qel::ImageUtils::canSaveToPhotoAlbum());
}

TEST(UtilsCrypt, UuidsAreStandardTextAndDiffer) {
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        const std::string uuid = Qel::CryptUtils::generateUuid();
        // Stops the test on a wrong length, because the checks below index up to position 23 and
        // beyond.
        ASSERT_EQ(uuid.size(), 36u) << uuid;
        EXPECT_EQ(uuid[14], '4') << uuid;  // a random (version 4) uuid
        // Position 19 opens the fourth group. Its top two bits are fixed to 1 and 0 in a standard
        // uuid, which leaves 8, 9, a or b as the digit.
        EXPECT_NE(std::string("89ab").find(uuid[19]), std::string::npos) << uuid;
        for (size_t k = 0; k < uuid.size(); ++k) {
            if (k == 8 || k == 13 || k == 18 || k == 23) {
                EXPECT_EQ(uuid[k], '-') << uuid;
            } else {
                EXPECT_TRUE((uuid[k] >= '0' && uuid[k] <= '9') || (uuid[k] >= 'a' && uuid[k] <= 'f')) << uuid;
            }
        }
        seen.insert(uuid);
    }
    EXPECT_EQ(seen.size(), 50u);
}

TEST(UtilsAlgorithm, RandomSamplingPicksFromTheList) {
    // An empty list has nothing to pick, so the result is the default value of the element type,
    // here 0.
    EXPECT_EQ(Qel::AlgorithmUtils::randomSampling(std::vector<int>{}), 0);
    EXPECT_EQ(Qel::AlgorithmUtils::randomSampling(std::vector<std::string>{"only"}), "only");
    // Every element can come up (the chance that one of three misses 300 draws is nil).
    std::set<int> drawn;
    for (int i = 0; i < 300; ++i) drawn.insert(Qel::AlgorithmUtils::randomSampling(std::vector<int>{1, 2, 3}));
    EXPECT_EQ(drawn, (std::set<int>{1, 2, 3}));
}

// The smallest application that can be created. The static SystemUtils calls take no argument, yet
// they report what the test sets on this object, so one has to be alive while they run.
class TestApplication : public engine::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

// Codes outside the known set collapse to "other". That covers the desktop platforms as well as
// unsupported languages.
TEST(UtilsSystem, PlatformAndLanguageCodes) {
    TestApplication application;
    const std::pair<engine::Platform, std::string> platforms[] = {
        {engine::Platform::OS_ANDROID, "Android"}, {engine::Platform::OS_IPHONE, "iPhone"},
        {engine::Platform::OS_IPAD, "iPad"},       {engine::Platform::OS_LINUX, "other"},
        {engine::Platform::OS_WINDOWS, "other"},   {engine::Platform::OS_MAC, "other"}};
    for (const auto& [platform, code] : platforms) {
        application.setTargetPlatform(platform);
        EXPECT_EQ(Qel::SystemUtils::getPlatform(), code);
    }
    for (const char* known : {"en", "zh", "fr", "it", "de", "es", "nl", "ru", "ko", "ja", "hu", "pt", "ar"}) {
        application.setCurrentLanguageCode(known);
        EXPECT_EQ(Qel::SystemUtils::getLanguage(), known);
    }
    // The match is on the whole code: "jap" begins with the known "ja" and still counts as
    // unknown, as does an empty code.
    for (const char* unknown : {"sv", "", "jap"}) {
        application.setCurrentLanguageCode(unknown);
        EXPECT_EQ(Qel::SystemUtils::getLanguage(), "other") << unknown;
    }
}

TEST(UtilsSystem, VersionAndClipboardGoToTheHost) {
    auto* bridge = engine::NativeBridge::getInstance();
    // The bridge is one shared instance, so it is cleared here and again at the end to keep
    // registered methods and recorded calls from crossing between tests.
    bridge->clear();
    EXPECT_EQ(Qel::SystemUtils::getAppVersionn(), "");  // a host without the method
    bridge->registerMethod("jp/qel/grillgirl/AppActivity", "getAppVersion", "()Ljava/lang/String;",
                           [](const engine::ValueVector&) { return engine::Value("1.4.2"); });
    EXPECT_EQ(Qel::SystemUtils::getAppVersionn(), "1.4.2");
    // Drops the record of the version lookups, so that the clipboard call below is the single
    // entry left to inspect.
    bridge->clearCalls();
    // No handler is registered for this method; the call is recorded all the same, and name,
    // signature and argument are checked from that record.
    Qel::SystemUtils::copyToClipboard("3b9aca01");
    const auto calls = bridge->getCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].methodName, "copyToClipboard");
    EXPECT_EQ(calls[0].signature, "(Ljava/lang/String;)V");
    ASSERT_EQ(calls[0].args.size(), 1u);
    EXPECT_EQ(calls[0].args[0].asString(), "3b9aca01");
    bridge->clear();
}

// Whole-file copies.
class UtilsMoveFile : public WritableDirTest {
protected:
    // The stream is a temporary, closed at the end of its statement, so the content is in the file
    // before the path is returned. An existing file of that name is replaced.
    std::string write(const std::string& name, const std::string& content) {
        const std::string path = dir.file(name);
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Looks at the top level of the test directory and does not descend into subfolders. It finds
    // an intermediate file that a copy forgot to rename or remove.
    bool leftoverTemporary() const {
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            if (entry.path().extension() == ".tmp") return true;
        }
        return false;
    }
};

// Despite its name, moveFile copies: the source must still be there afterwards. The content is
// 100003 bytes with a distinct tail, so a lost last block would show, and the shorter older
// destination must be replaced entirely.
TEST_F(UtilsMoveFile, CopiesWholeAndKeepsTheSource) {
    const std::string content(100000, 'x');
    const std::string source = write("source.bin", content + "end");
    const std::string destination = write("destination.bin", "older copy");
    LogCapture log;
    ASSERT_TRUE(Qel::FileUtils::moveFile(source, destination));
    EXPECT_EQ(read(destination), content + "end");
    EXPECT_EQ(read(source), content + "end");
    EXPECT_EQ(log.count("file close"), 1);
    EXPECT_FALSE(leftoverTemporary());
}

// An empty source counts as a failure just like a missing one. No empty destination may remain,
// since a later existence check would take it for a finished copy.
TEST_F(UtilsMoveFile, MissingOrEmptySourceFailsAndLeavesNoDestination) {
    for (const std::string& source : {dir.file("missing.bin"), write("empty.bin", "")}) {
        // Created anew for each source, so the expected count is 1 in both rounds instead of
        // adding up.
        LogCapture log;
        const std::string destination = dir.file("destination.bin");
        EXPECT_FALSE(Qel::FileUtils::moveFile(source, destination)) << source;
        EXPECT_EQ(log.count("file write error."), 1) << source;
        EXPECT_FALSE(std::filesystem::exists(destination)) << source;
        EXPECT_FALSE(leftoverTemporary());
    }
}

TEST_F(UtilsMoveFile, UnwritableFolderFails) {
    const std::string source = write("source.bin", "data");
    EXPECT_FALSE(Qel::FileUtils::moveFile(source, dir.file("no/such/folder/destination.bin")));
    // A "folder" that is a regular file: no rights get around that, not even root's.
    const std::string plain = write("plain.bin", "not a folder");
    EXPECT_FALSE(Qel::FileUtils::moveFile(source, plain + "/destination.bin"));
    // The failed attempt must not have changed the file that stood in for the folder.
    EXPECT_EQ(read(plain), "not a folder");
    EXPECT_FALSE(leftoverTemporary());
    // A folder without write rights, where the rights are honoured (not for root).
    const std::string locked = dir.file("locked");
    std::filesystem::create_directory(locked);
    // 0500 leaves the owner read and search rights but no write right, so no new file can be
    // created inside.
    chmod(locked.c_str(), 0500);
    if (access((locked + "/").c_str(), W_OK) != 0) {
        EXPECT_FALSE(Qel::FileUtils::moveFile(source, locked + "/destination.bin"));
        EXPECT_FALSE(std::filesystem::exists(locked + "/destination.bin"));
    }
}

// A write cut short (here by a file-size limit, as a full disk would) must fail and keep an
// earlier destination intact: the next launch would otherwise trust a half-written database.
TEST_F(UtilsMoveFile, ShortWriteFailsAndKeepsTheEarlierDestination) {
    const std::string source = write("source.bin", std::string(200000, 's'));
    const std::string destination = write("destination.bin", "earlier good copy");
    // The size limit applies to a whole process, and an ordinary process cannot raise its hard
    // limit again. A child takes the limit, so the test process can go on writing files.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // The default action of SIGXFSZ would kill the child at the limit. With the signal
        // ignored, the write returns an error instead, which is the path moveFile has to handle.
        signal(SIGXFSZ, SIG_IGN);
        // The source has 200000 bytes, so the copy runs into the 4096-byte limit long before its
        // end.
        struct rlimit limit = {4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        // Leaves at once, without exit handlers or a flush of the buffers inherited from the
        // parent, so the child neither repeats test output nor runs the fixture's cleanup. The
        // code is inverted: 0 means that moveFile reported failure, as it should.
        _exit(Qel::FileUtils::moveFile(source, destination) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // An exit code exists only after a normal exit; a child ended by a signal must fail here and
    // not be read as 0 below.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "moveFile reported success after a short write";
    // The parent sees the same files as the child, so the old content proves that the short copy
    // never replaced the destination.
    EXPECT_EQ(read(destination), "earlier good copy");
    EXPECT_FALSE(leftoverTemporary());
}

TEST_F(UtilsMoveFile, ReadsThroughTheEngineResourcePaths) {
    const std::string resources = dir.file("res");
    std::filesystem::create_directory(resources);
    std::ofstream(resources + "/packaged.bin", std::ios::binary) << "packaged";
    // Has to come before fullPathForFilename, which resolves the bare name "packaged.bin" against
    // this folder.
    engine::FileUtils::getInstance()->setResourceRoot(resources);
    const std::string source = engine::FileUtils::getInstance()->fullPathForFilename("packaged.bin");
    ASSERT_TRUE(Qel::FileUtils::moveFile(source, dir.file("copy.bin")));
    EXPECT_EQ(read(dir.file("copy.bin")), "packaged");
}

}  // namespace

// Resource lookup through the search paths and the root, and plain file access.
#include <gtest/gtest.h>

#include <filesystem>

#include "ServicesFixture.h"
#include "engine/FileUtils.h"

using engine::FileUtils;

namespace {

// Builds a small resource tree with the same names in several places: a.txt in the root, in sp1
// and outside the root, b.txt in both sp1 and sp2. Since each file's text is its own path, reading
// one proves which copy the lookup chose.
class FileUtilsTest : public services_test::ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        root = dir.path() + "res/";
        elsewhere = dir.path() + "elsewhere/";
        for (const char* d : {"res/sp1", "res/sp2/sub", "elsewhere"}) std::filesystem::create_directories(dir.path() + d);
        auto* fu = FileUtils::getInstance();
        // The files are written by absolute path, before the resource root is set, so creating
        // them does not rely on the lookup under test.
        for (const auto& f : {root + "a.txt", root + "sp1/a.txt", root + "sp2/b.txt", root + "sp2/sub/c.txt",
                              root + "sp1/b.txt", elsewhere + "a.txt", root + "only_root.txt"})
            ASSERT_TRUE(fu->writeStringToFile(f, f));  // each file holds its own path
        fu->setResourceRoot(root);
    }
    std::string root, elsewhere;
};

// One lookup, made after a series of search path settings. An empty expected stands for a miss:
// the name must come back unchanged and the file must count as absent.
struct LookupCase {
    const char* name;
    std::vector<std::vector<std::string>> searchPathSettings;  // applied in turn; the last one counts
    std::string file;
    std::string expected;  // "ROOT/" and "ELSEWHERE/" are replaced; "" means unchanged
};
// How the case shows in test listings and failures.
void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }

class SearchPathTest : public FileUtilsTest, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(SearchPathTest, FindsTheFirstMatchThenTheRoot) {
    auto* fu = FileUtils::getInstance();
    const auto& c = GetParam();
    // Each round replaces the list set before it. A case with no settings never calls
    // setSearchPaths, which is different from a case whose last setting is an empty list.
    for (const auto& paths : c.searchPathSettings) {
        std::vector<std::string> resolved;
        // rfind with position 0 is a prefix test, and 10 is the length of "ELSEWHERE/". The
        // placeholder is needed because the parameters are built before SetUp knows the temporary
        // directory.
        for (const auto& p : paths) resolved.push_back(p.rfind("ELSEWHERE/", 0) == 0 ? elsewhere + p.substr(10) : p);
        fu->setSearchPaths(resolved);
    }
    // The same replacement for the expected path: "ROOT/sp1/a.txt" loses its first 5 characters
    // and becomes root + "sp1/a.txt".
    std::string expected = c.expected;
    if (expected.empty())
        expected = c.file;
    else if (expected.rfind("ROOT/", 0) == 0)
        expected = root + expected.substr(5);
    else if (expected.rfind("ELSEWHERE/", 0) == 0)
        expected = elsewhere + expected.substr(10);
    EXPECT_EQ(fu->fullPathForFilename(c.file), expected);
    // Tests the case's own field and not the local copy, which has been filled in by now even for
    // a miss.
    EXPECT_EQ(fu->isFileExist(c.file), !c.expected.empty());
    if (!c.expected.empty()) {
        EXPECT_EQ(fu->getStringFromFile(c.file), expected);
    }
}

// The cases lean on where the files are. After {"sp1"} and then {"sp2"}, a.txt resolves to the
// root copy, since sp2 has none; had the settings added up, the one in sp1 would have won. The
// last case names an existing directory, which must count as a miss.
INSTANTIATE_TEST_SUITE_P(
    Lookups, SearchPathTest,
    ::testing::Values(
        LookupCase{"no_search_paths_uses_root", {}, "a.txt", "ROOT/a.txt"},
        LookupCase{"search_path_before_root", {{"sp1"}}, "a.txt", "ROOT/sp1/a.txt"},
        LookupCase{"trailing_separator_accepted", {{"sp1/"}}, "a.txt", "ROOT/sp1/a.txt"},
        LookupCase{"first_path_holding_it_wins", {{"sp2", "sp1"}}, "b.txt", "ROOT/sp2/b.txt"},
        LookupCase{"skips_paths_without_it", {{"sp2", "sp1"}}, "a.txt", "ROOT/sp1/a.txt"},
        LookupCase{"root_searched_last", {{"sp1", "sp2"}}, "only_root.txt", "ROOT/only_root.txt"},
        LookupCase{"setting_replaces_the_list", {{"sp1"}, {"sp2"}}, "a.txt", "ROOT/a.txt"},
        LookupCase{"empty_setting_clears", {{"sp1"}, {}}, "a.txt", "ROOT/a.txt"},
        LookupCase{"absolute_search_path", {{"ELSEWHERE/"}}, "a.txt", "ELSEWHERE/a.txt"},
        LookupCase{"names_with_folders", {{"sp2"}}, "sub/c.txt", "ROOT/sp2/sub/c.txt"},
        LookupCase{"missing_comes_back_unchanged", {{"sp1"}}, "nothing.txt", ""},
        LookupCase{"directory_is_not_a_file", {}, "sp1", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileUtilsTest, AddSearchPathAppendsOrPrepends) {
    auto* fu = FileUtils::getInstance();
    fu->addSearchPath("sp2");
    // The second argument puts the path in front. Both folders hold b.txt, so the lookup below
    // shows that the order really counts.
    fu->addSearchPath("sp1", true);
    EXPECT_EQ(fu->getSearchPaths(), (std::vector<std::string>{"sp1", "sp2"}));
    EXPECT_EQ(fu->fullPathForFilename("b.txt"), root + "sp1/b.txt");
}

TEST_F(FileUtilsTest, AbsolutePathsAreTakenAsTheyAre) {
    auto* fu = FileUtils::getInstance();
    // sp1 has an a.txt too, but an absolute name must not be looked up there.
    fu->setSearchPaths({"sp1"});
    EXPECT_EQ(fu->fullPathForFilename(elsewhere + "a.txt"), elsewhere + "a.txt");
    EXPECT_EQ(fu->getStringFromFile(elsewhere + "a.txt"), elsewhere + "a.txt");
}

TEST_F(FileUtilsTest, WritablePathEndsWithSeparator) {
    auto* fu = FileUtils::getInstance();
    fu->setWritablePath(dir.path() + "save");
    EXPECT_EQ(fu->getWritablePath(), dir.path() + "save/");
    // dir.path() already ends in a separator, and a second one must not be added.
    fu->setWritablePath(dir.path());
    EXPECT_EQ(fu->getWritablePath(), dir.path());
    // After the reset the path falls back to a default that depends on the machine, so the test
    // checks its form and not its value.
    fu->reset();
    const std::string fallback = fu->getWritablePath();
    ASSERT_FALSE(fallback.empty());
    EXPECT_EQ(fallback.back(), '/');
}

TEST_F(FileUtilsTest, DataReadSizeAndRemove) {
    auto* fu = FileUtils::getInstance();
    const std::string path = dir.file("bytes.bin");
    // The zero byte and the two line-end bytes, 10 and 13, would be lost or changed by text
    // handling; all 7 bytes must come back as written.
    const std::vector<unsigned char> bytes{0, 1, 2, 255, 0, 10, 13};
    ASSERT_TRUE(fu->writeDataToFile(bytes, path));
    EXPECT_EQ(fu->getDataFromFile(path), bytes);
    EXPECT_EQ(fu->getFileSize(path), 7);
    EXPECT_TRUE(fu->removeFile(path));
    EXPECT_FALSE(fu->isFileExist(path));
    // The file is gone now: removing it again fails, reading it gives no bytes, and its size is
    // -1, which sets a missing file apart from an empty one.
    EXPECT_FALSE(fu->removeFile(path));
    EXPECT_TRUE(fu->getDataFromFile(path).empty());
    EXPECT_EQ(fu->getFileSize(path), -1);
}

TEST_F(FileUtilsTest, DirectoriesUnderTheRootOrAbsolute) {
    auto* fu = FileUtils::getInstance();
    EXPECT_TRUE(fu->isDirectoryExist("sp1"));
    EXPECT_FALSE(fu->isDirectoryExist("a.txt"));
    // Creates the missing parents x and x/y as well; the rename below then moves a file into x.
    EXPECT_TRUE(fu->createDirectory(dir.path() + "x/y/z"));
    EXPECT_TRUE(fu->isDirectoryExist(dir.path() + "x/y/z"));
    EXPECT_TRUE(fu->renameFile(root + "a.txt", dir.path() + "x/moved.txt"));
    // The moved file still holds its old path as text, which shows that the content travelled with
    // it.
    EXPECT_EQ(fu->getStringFromFile(dir.path() + "x/moved.txt"), root + "a.txt");
}

}  // namespace

// PNG files written and read back through libpng.
#include <gtest/gtest.h>

#include "ServicesFixture.h"
#include "engine/FileUtils.h"
#include "engine/Png.h"

namespace {

using services_test::ServicesTest;

// Writes a small RGBA picture and compares its size and every byte after reading it back, then
// checks that unusable input gives false. The pixels are four bytes each, row after row, so a
// picture of 7 by 3 needs 84 bytes. Files go into the fixture's temporary directory.
class PngTest : public ServicesTest {};

TEST_F(PngTest, WrittenPixelsReadBackExactly) {
    const int w = 7, h = 3;  // odd sizes catch row-stride mistakes
    std::vector<uint8_t> rgba(w * h * 4);
    // The step of 37 is odd, so the values do not repeat within 256 bytes and all 84 differ; a
    // swapped channel, a shifted row or a changed alpha would show.
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i * 37 + 11);
    const std::string path = dir.file("p.png");
    ASSERT_TRUE(engine::writePng(path, rgba, w, h));
    int rw = 0, rh = 0;
    ASSERT_TRUE(engine::readPngSize(path, rw, rh));
    EXPECT_EQ(rw, w);
    EXPECT_EQ(rh, h);
    std::vector<uint8_t> back;
    ASSERT_TRUE(engine::readPng(path, back, rw, rh));
    EXPECT_EQ(back, rgba);
}

TEST_F(PngTest, RejectsBadInput) {
    const std::string notPng = dir.file("text.png");
    ASSERT_TRUE(engine::FileUtils::getInstance()->writeStringToFile("not a picture", notPng));
    int w = -1, h = -1;
    std::vector<uint8_t> rgba;
    EXPECT_FALSE(engine::readPngSize(notPng, w, h));
    EXPECT_FALSE(engine::readPng(notPng, rgba, w, h));
    EXPECT_FALSE(engine::readPng(dir.file("missing.png"), rgba, w, h));
    // A 2 by 2 picture needs 16 bytes and gets 10, so it must be refused, and the last check wants
    // no file left at that path.
    EXPECT_FALSE(engine::writePng(dir.file("short.png"), std::vector<uint8_t>(10), 2, 2));
    EXPECT_FALSE(engine::writePng(dir.file("empty.png"), {}, 0, 0));
    EXPECT_FALSE(engine::FileUtils::getInstance()->isFileExist(dir.file("short.png")));
}

}  // namespace

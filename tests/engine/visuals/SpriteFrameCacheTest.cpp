/*
 * Checks how sprite sheets are loaded into the shared frame cache, looked up, and removed again.
 * Each test writes its pictures and sheets first, loads them by file name and then asks the cache
 * for frames by name. Frames from all loaded sheets share one set of names, yet the cache must
 * still know which sheet each came from, so that one can be removed alone. The frame counts
 * expected here hold only if the cache is empty when a test begins.
 */
#include "VisualsTest.h"

#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"

namespace visuals_test {

using SpriteFrameCacheTest = VisualsTest;

struct FormatCase {
    int format;
    const char* extraName;  // a second name of the same frame, or null
};
// How the case shows in test listings and failures.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << "format " << c.format << (c.extraName ? " with an alias" : ""); }

// Runs the same checks for each sheet format, so both must yield identical frames.
class SheetFormats : public VisualsTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(SheetFormats, FramesCarryTheirGeometryAndTexture) {
    // Keeps the full path of the picture, to compare with the path the cache works out from the
    // bare name in the sheet.
    std::string texture = writePicture("img/ui/ui.png", 128, 64);
    writeSheet("img/ui/ui.plist", "ui.png",
               {{"button.png", Rect(0, 0, 40, 20), false, Vec2::ZERO, Size(40, 20)},
                {"trimmed.png", Rect(40, 0, 30, 10), true, Vec2(2, -1), Size(36, 16)}},
               GetParam().format);
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile("img/ui/ui.plist"));
    EXPECT_TRUE(cache->isSpriteFramesWithFileLoaded("img/ui/ui.plist"));

    SpriteFrame* plain = cache->getSpriteFrameByName("button.png");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getRect(), Rect(0, 0, 40, 20));
    EXPECT_FALSE(plain->isRotated());
    EXPECT_EQ(plain->getOriginalSize(), Size(40, 20));
    ASSERT_NE(plain->getTexture(), nullptr);
    EXPECT_EQ(plain->getTexture()->getPath(), texture) << "the texture is found next to the sheet";

    SpriteFrame* trimmed = cache->getSpriteFrameByName("trimmed.png");
    ASSERT_NE(trimmed, nullptr);
    // The rectangle keeps the picture's own 30 x 10 although the frame is stored turned; the flag
    // alone tells of the rotation.
    EXPECT_EQ(trimmed->getRect(), Rect(40, 0, 30, 10));
    EXPECT_TRUE(trimmed->isRotated());
    EXPECT_EQ(trimmed->getOffset(), Vec2(2, -1));
    EXPECT_EQ(trimmed->getOriginalSize(), Size(36, 16));
    // Compares pointers: frames of one sheet share a single texture object.
    EXPECT_EQ(trimmed->getTexture(), plain->getTexture());

    if (GetParam().extraName) {
        // The alias must lead to the very same frame object, not to an equal copy.
        EXPECT_EQ(cache->getSpriteFrameByName(GetParam().extraName), plain);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, SheetFormats,
                         ::testing::Values(FormatCase{2, nullptr}, FormatCase{3, "button.png_alias"}));

TEST_F(SpriteFrameCacheTest, MissingFramesAreNullAndSpritesOfThemAreLogged) {
    writePicture("sheet.png", 16, 16);
    writeSheet("sheet.plist", "sheet.png", {{"a.png", Rect(0, 0, 8, 8)}});
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile("sheet.plist"));
    EXPECT_EQ(cache->getSpriteFrameByName("b.png"), nullptr);
    // Asking the cache for an unknown name gives null, and so does making a sprite from it; the
    // sprite call is also expected to leave the name in the log.
    EXPECT_EQ(Sprite::createWithSpriteFrameName("b.png"), nullptr);
    EXPECT_TRUE(logged("b.png"));
    EXPECT_NE(Sprite::createWithSpriteFrameName("a.png"), nullptr);
}

TEST_F(SpriteFrameCacheTest, RemovingASheetRemovesOnlyItsFrames) {
    writePicture("one.png", 8, 8);
    writePicture("two.png", 8, 8);
    writeSheet("one.plist", "one.png", {{"one_a.png", Rect(0, 0, 4, 4)}, {"one_b.png", Rect(4, 4, 4, 4)}});
    writeSheet("two.plist", "two.png", {{"two_a.png", Rect(0, 0, 4, 4)}});
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile("one.plist"));
    ASSERT_TRUE(cache->addSpriteFramesWithFile("two.plist"));
    SpriteFrame* held = cache->getSpriteFrameByName("one_a.png");
    // Takes a reference of its own, because removing the sheet gives up the cache's. The release
    // further down balances it and must come after the last use of the frame.
    held->retain();

    cache->removeSpriteFramesFromFile("one.plist");
    EXPECT_EQ(cache->getSpriteFrameByName("one_a.png"), nullptr);
    EXPECT_EQ(cache->getSpriteFrameByName("one_b.png"), nullptr);
    EXPECT_NE(cache->getSpriteFrameByName("two_a.png"), nullptr);
    EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded("one.plist"));
    EXPECT_EQ(held->getRect(), Rect(0, 0, 4, 4)) << "a holder keeps its frame";
    held->release();

    cache->removeSpriteFramesFromFile("one.plist");    // again: nothing happens
    cache->removeSpriteFramesFromFile("never.plist");  // never added: nothing happens
    // Only two_a.png is left: the repeated and the unknown removal must not touch another sheet's
    // frames.
    EXPECT_EQ(cache->getSpriteFrameCount(), 1u);

    // Loading again must really bring the frames back, so removal has to clear the record that the
    // sheet was loaded.
    ASSERT_TRUE(cache->addSpriteFramesWithFile("one.plist")) << "a removed sheet can come back";
    EXPECT_NE(cache->getSpriteFrameByName("one_b.png"), nullptr);
}

TEST_F(SpriteFrameCacheTest, TextureNameDefaultsToTheSheetsOwnName) {
    std::string texture = writePicture("img/girl/g001.png", 8, 8);
    writeSheet("img/girl/g001.plist", "", {{"g001_1.png", Rect(0, 0, 8, 8)}});
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("img/girl/g001.plist"));
    // The sheet g001.plist must lead to g001.png in the same folder.
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName("g001_1.png")->getTexture()->getPath(), texture);
}

// Four ways to fail: no file, a file cut off in the middle, a sheet whose picture is absent, and a
// sheet written as format 0.
TEST_F(SpriteFrameCacheTest, UnreadableSheetsAreRefusedWithALogLine) {
    writeText("broken.plist", "<plist><dict><key>frames</key>");
    writeSheet("notexture.plist", "absent.png", {{"x.png", Rect(0, 0, 1, 1)}});
    // This picture does exist, so the format is the only reason left to refuse old.plist.
    writePicture("old.png", 4, 4);
    writeSheet("old.plist", "old.png", {{"y.png", Rect(0, 0, 1, 1)}}, 0);
    for (const char* sheet : {"missing.plist", "broken.plist", "notexture.plist", "old.plist"}) {
        // Emptied for each sheet, so a line logged for an earlier one cannot satisfy the check.
        logs.clear();
        EXPECT_FALSE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet)) << sheet;
        EXPECT_TRUE(logged(sheet)) << sheet;
    }
    // A refused sheet must leave no frames behind, even where its frame list could be read.
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameCount(), 0u);
}

}  // namespace visuals_test

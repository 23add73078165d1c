/*
 * Checks the texture cache against real files in the scratch directory: one texture per full path,
 * a fresh read after removal, null for unreadable files, and release of textures nobody else
 * holds. The tests steer lifetimes with retain and release, because what the cache may drop
 * depends on who else holds a texture.
 */
#include "VisualsTest.h"

namespace visuals_test {

using TextureCacheTest = VisualsTest;

TEST_F(TextureCacheTest, LoadsOncePerFullPathWithTheFilesSize) {
    std::string full = writePicture("img/bg/a.png", 30, 20);
    TextureCache* cache = director()->getTextureCache();
    Texture2D* byName = cache->addImage("img/bg/a.png");
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->getPixelsWide(), 30);
    EXPECT_EQ(byName->getPixelsHigh(), 20);
    EXPECT_EQ(byName->getPath(), full);
    EXPECT_EQ(cache->addImage(full), byName);
    EXPECT_EQ(cache->getTextureForKey(full), byName);
    EXPECT_EQ(cache->getTextureCount(), 1u);
    // This check must precede getPixels, which loads the pixels on demand: 30 x 20 x 4 = 2400
    // bytes.
    EXPECT_FALSE(byName->hasPixelsLoaded());
    EXPECT_EQ(byName->getPixels().size(), 30u * 20u * 4u);
}

TEST_F(TextureCacheTest, RemovedKeyIsReadAgainFromTheFile) {
    std::string full = writePicture("capture.png", 10, 10);
    TextureCache* cache = director()->getTextureCache();
    Texture2D* first = cache->addImage(full);
    ASSERT_NE(first, nullptr);
    // The extra reference also keeps the first address in use, so the comparison with the second
    // texture below is meaningful.
    first->retain();  // as a sprite still showing it would
    writePicture("capture.png", 12, 8);
    EXPECT_EQ(cache->addImage(full), first) << "cached until removed";
    cache->removeTextureForKey(full);
    EXPECT_EQ(cache->getTextureForKey(full), nullptr);
    Texture2D* second = cache->addImage(full);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->getPixelsWide(), 12);
    EXPECT_EQ(first->getPixelsWide(), 10) << "the old holder keeps its texture";
    first->release();
    cache->removeTextureForKey(root + "never-loaded.png");  // no-op
}

TEST_F(TextureCacheTest, UnreadableFilesGiveNullAndALogLine) {
    writeText("not-a-picture.png", "plain text");
    TextureCache* cache = director()->getTextureCache();
    for (const char* name : {"missing.png", "not-a-picture.png"}) {
        // Emptied on every pass, so that a line logged for an earlier name cannot satisfy this
        // one.
        logs.clear();
        EXPECT_EQ(cache->addImage(name), nullptr) << name;
        EXPECT_TRUE(logged(name)) << name;
    }
    EXPECT_EQ(cache->getTextureCount(), 0u);
}

TEST_F(TextureCacheTest, UnusedTexturesGo) {
    TextureCache* cache = director()->getTextureCache();
    Texture2D* kept = cache->addImage(writePicture("kept.png", 2, 2));
    cache->addImage(writePicture("dropped.png", 2, 2));
    // Without this reference the cache would be the only holder after the frame below, and this
    // texture would go too.
    kept->retain();
    frame();  // the pool lets go of the new textures
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->getTextureCount(), 1u);
    EXPECT_EQ(cache->getTextureForKey("kept.png"), kept);
    kept->release();
}

}  // namespace visuals_test

/*
 * Lets tests run the engine without a window and read back what it drew. The fixture points the
 * file and director singletons at a scratch directory and a 640 x 960 view, and its helpers write
 * pictures, sheets and texts there. A test usually calls runLayer, adds nodes, then calls draw or
 * frame; the drawing calls end up in the recording renderer's lists, which start empty with every
 * frame.
 */
#pragma once
// Shared by the visuals tests: a fresh director and caches per test, a scratch resource
// directory for fixture files, a renderer that records what reaches it, and touches.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "TempDir.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/Png.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "engine/Value.h"

namespace visuals_test {

using namespace engine;

// Turns drawing calls into plain records with positions already in world coordinates, so tests can
// compare values without repeating the transforms. Nothing is rasterised.
class RecordingRenderer : public Renderer {
public:
    struct Quad {
        std::string texture;  // the texture's path
        Rect texRect;
        bool rotated = false;
        Size size;
        Vec2 origin, corner;  // world positions of the quad's (0, 0) and (w, h)
        Color4B tint;
        bool flipX = false, flipY = false;
        BlendFunc blend;
    };
    struct Poly {
        std::vector<Vec2> world;
        Color4B color;
    };
    struct Text {
        std::string text;
        TextStyle style;
        Size box;
        Vec2 origin;
        uint8_t opacity = 0;
    };

    // Clearing here means the lists describe the latest frame alone; a test must read them before
    // it draws again.
    void beginFrame(const Size&) override { clear(); }
    void endFrame() override {}
    void drawTexture(const Texture2D* texture, const Rect& texRect, bool rotated, const Size& quadSize,
                     const AffineTransform& toWorld, const Color4B& tint, bool flipX, bool flipY) override {
        // The braces fill Quad by position, so their order must follow its fields. A null texture
        // is recorded as an empty path, and the blend function is the one set last before this
        // call.
        quads.push_back({texture ? texture->getPath() : std::string(), texRect, rotated, quadSize,
                         toWorld.apply(Vec2::ZERO), toWorld.apply(Vec2(quadSize.width, quadSize.height)), tint,
                         flipX, flipY, blend});
    }
    void setBlendFunc(const BlendFunc& b) override { blend = b; }
    void fillPolygon(const std::vector<Vec2>& points, const Color4B& color, const AffineTransform& toWorld) override {
        Poly p{{}, color};
        for (const Vec2& v : points) p.world.push_back(toWorld.apply(v));
        polys.push_back(p);
    }
    void drawText(const std::string& utf8, const TextStyle& style, const Size& box, const AffineTransform& toWorld,
                  uint8_t opacity) override {
        texts.push_back({utf8, style, box, toWorld.apply(Vec2::ZERO), opacity});
    }
    // The rectangle stays in the list after its pop, so tests can see which clips were used; the
    // depth tells whether pushes and pops balance.
    void pushClip(const Rect& worldRect) override {
        clips.push_back(worldRect);
        ++depth;
    }
    void popClip() override { --depth; }
    // Leaves depth and blend alone: both carry over from one frame to the next.
    void clear() {
        quads.clear();
        polys.clear();
        texts.clear();
        clips.clear();
    }

    std::vector<Quad> quads;
    std::vector<Poly> polys;
    std::vector<Text> texts;
    std::vector<Rect> clips;
    // Pushes minus pops so far; 0 when they are balanced.
    int depth = 0;
    BlendFunc blend;  // the one in force
};

// One entry for writeSheet. The offset is the shift of the trimmed picture's centre from the
// centre of its untrimmed source.
struct SheetFrame {
    SheetFrame(const std::string& n, const Rect& r, bool rot = false, const Vec2& off = Vec2::ZERO,
               const Size& source = Size::ZERO)
        : name(n), rect(r), rotated(rot), offset(off), sourceSize(source) {}
    std::string name;
    Rect rect;
    bool rotated;
    Vec2 offset;
    Size sourceSize;  // ZERO: the rect's size
};

class VisualsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The singletons outlive a test, so leftovers of the previous one are dropped before the
        // new root and view are set.
        director()->reset();
        FileUtils::getInstance()->reset();
        FileUtils::getInstance()->setResourceRoot(root);
        FileUtils::getInstance()->setWritablePath(root);
        director()->setOpenGLView(GLView::createWithFrameSize("visuals", Size(640, 960)));
        // The design size equals the frame size, so a design unit is one pixel and expected
        // positions need no scaling.
        director()->getOpenGLView()->setDesignResolutionSize(640, 960, ResolutionPolicy::SHOW_ALL);
    }

    void TearDown() override {
        // TearDown runs before the fixture's members are destroyed, so the renderer handed to the
        // director and the scratch directory still exist during the resets.
        director()->reset();
        // The director owns the texture cache; these empty it whatever reset() does.
        SpriteFrameCache::destroyInstance();
        director()->getTextureCache()->removeAllTextures();
        FileUtils::getInstance()->reset();
    }

    static Director* director() { return Director::getInstance(); }
    static void frame(float dt = 1.0f / 60) { director()->mainLoop(dt); }
    static void frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) frame(dt);
    }

    // A running scene whose main layer is returned; frames draw into `renderer`.
    Layer* runLayer() {
        Scene* scene = Scene::create();
        Layer* layer = Layer::create();
        scene->addChild(layer);
        director()->runWithScene(scene);
        director()->setRenderer(&renderer);
        // A step of 0 runs the main loop once without advancing time, so actions and timers start
        // from zero in the test.
        frame(0);
        return layer;
    }

    // Draws the running scene now.
    void draw() { director()->drawScene(&renderer); }

    static void touchDown(const Vec2& p) { director()->getEventDispatcher()->dispatchTouchBegan(p); }
    static void touchMove(const Vec2& p) { director()->getEventDispatcher()->dispatchTouchMoved(p); }
    static void touchUp(const Vec2& p) { director()->getEventDispatcher()->dispatchTouchEnded(p); }
    // Both touches arrive with no frame between them, so nothing scheduled runs while the finger
    // is down.
    static void tap(const Vec2& p) {
        touchDown(p);
        touchUp(p);
    }

    // A plain picture of w x h under the resource root; returns its full path.
    std::string writePicture(const std::string& name, int w, int h) {
        // Plain concatenation: root has to end with a separator. The same holds for the other
        // writers.
        std::string path = root + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // Every channel is 200, alpha included. The cast comes first so that the whole product is
        // computed as size_t.
        std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, 200);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns one.
        EXPECT_TRUE(writePng(path, rgba, w, h));
        return path;
    }

    // A format-2 sheet (format 3 when asked) naming `texture` (empty: no metadata name).
    std::string writeSheet(const std::string& name, const std::string& texture, const std::vector<SheetFrame>& frames,
                           int format = 2) {
        // Writes a rectangle in the plist's text form: Rect(40, 0, 30, 10) becomes
        // "{{40,0},{30,10}}".
        auto rect = [](const Rect& r) {
            return "{{" + num(r.origin.x) + "," + num(r.origin.y) + "},{" + num(r.size.width) + "," +
                   num(r.size.height) + "}}";
        };
        ValueMap all;
        for (const SheetFrame& f : frames) {
            ValueMap d;
            // An untrimmed frame may leave its source size at ZERO and gets the size of its
            // rectangle.
            Size source = f.sourceSize == Size::ZERO ? f.rect.size : f.sourceSize;
            std::string offset = "{" + num(f.offset.x) + "," + num(f.offset.y) + "}";
            std::string size = "{" + num(source.width) + "," + num(source.height) + "}";
            if (format == 3) {
                d["textureRect"] = rect(f.rect);
                d["spriteOffset"] = offset;
                d["spriteSourceSize"] = size;
                d["textureRotated"] = f.rotated;
                // Format 3 entries also carry one alias, the frame's name with "_alias" added, so
                // tests can look a frame up by it.
                d["aliases"] = ValueVector{Value(f.name + "_alias")};
            } else {
                d["frame"] = rect(f.rect);
                d["offset"] = offset;
                d["sourceSize"] = size;
                d["rotated"] = f.rotated;
            }
            // Frames are keyed by name, so a repeated name replaces the earlier entry.
            all[f.name] = d;
        }
        ValueMap meta;
        meta["format"] = format;
        if (!texture.empty()) meta["textureFileName"] = texture;
        ValueMap sheet;
        sheet["frames"] = all;
        sheet["metadata"] = meta;
        std::string path = root + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        EXPECT_TRUE(FileUtils::getInstance()->writeToFile(sheet, path));
        return path;
    }

    std::string writeText(const std::string& name, const std::string& text) {
        std::string path = root + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the path is returned.
        std::ofstream(path) << text;
        return path;
    }

    bool logged(const std::string& part) const { return logs.contains(part); }

    static std::string num(float v) {
        // std::to_string always writes six decimals, so stripping zeros stops at the point at the
        // latest: 100 gives "100.000000", then "100.", then "100", while 2.5 stays "2.5". Finer
        // fractions are lost.
        std::string s = std::to_string(v);
        s.erase(s.find_last_not_of('0') + 1);
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    }

    // Must stay above root, which is initialised from its path; members are built in the order of
    // declaration.
    testing_support::TempDir scratch;
    std::string root = scratch.path();
    testing_support::LogCapture logs;
    RecordingRenderer renderer;
};

}  // namespace visuals_test

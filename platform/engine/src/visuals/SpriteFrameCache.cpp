/*
 * Loads sprite sheets from plist files and keeps their frames by name for the sprites to look up.
 * Loading resolves the sheet's texture, gets it from the TextureCache, reads each frame's geometry
 * and stores the frame under its own name and its aliases. Two tables are kept: _frames holds one
 * reference per name, and _sheets maps a sheet's full path to the names it brought in, so that
 * they can be removed together. Lookups return borrowed pointers.
 */
#include "engine/SpriteFrameCache.h"

#include <vector>

#include "PlistGeometry.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "engine/Value.h"

namespace engine {

namespace {

SpriteFrameCache* s_instance = nullptr;

// The result refers into `map` when the key exists, so it must not outlive that map; a missing key
// reads as Value::Null.
const Value& entry(const ValueMap& map, const char* key) {
    auto it = map.find(key);
    return it == map.end() ? Value::Null : it->second;
}

// Gives null both for a missing key and for a value of another type, so callers need a single
// test.
const ValueMap* mapEntry(const ValueMap& map, const char* key) {
    const Value& v = entry(map, key);
    return v.getType() == Value::Type::MAP ? &v.asValueMap() : nullptr;
}

std::string stringEntry(const ValueMap& map, const char* key) {
    const Value& v = entry(map, key);
    return v.isNull() ? std::string() : v.asString();
}

struct FrameGeometry {
    Rect rect;
    Vec2 offset;
    bool rotated = false;
    Size sourceSize;
    std::vector<std::string> aliases;
};

// The rect is required, while a missing offset means zero and a missing source size means the
// rect's size. Text that is present but malformed fails the frame. On false, `out` may be partly
// filled and has to be discarded.
bool readFrame(const ValueMap& dict, int format, FrameGeometry& out) {
    const char* rectKey = format == 3 ? "textureRect" : "frame";
    const char* offsetKey = format == 3 ? "spriteOffset" : "offset";
    const char* sizeKey = format == 3 ? "spriteSourceSize" : "sourceSize";
    const char* rotatedKey = format == 3 ? "textureRotated" : "rotated";
    if (!plist::readRect(stringEntry(dict, rectKey), out.rect)) return false;
    std::string offset = stringEntry(dict, offsetKey);
    if (offset.empty()) {
        out.offset = Vec2::ZERO;
    } else if (!plist::readVec2(offset, out.offset)) {
        return false;
    }
    std::string size = stringEntry(dict, sizeKey);
    if (size.empty()) {
        out.sourceSize = out.rect.size;
    } else if (!plist::readSize(size, out.sourceSize)) {
        return false;
    }
    const Value& rotated = entry(dict, rotatedKey);
    // Rotation counts from format 2 on; a format 1 sheet gives an unrotated frame even if the key
    // is true.
    out.rotated = format >= 2 && !rotated.isNull() && rotated.asBool();
    if (format == 3) {
        const Value& aliases = entry(dict, "aliases");
        if (aliases.getType() == Value::Type::VECTOR) {
            for (const Value& a : aliases.asValueVector()) out.aliases.push_back(a.asString());
        }
    }
    return true;
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (!s_instance) s_instance = new SpriteFrameCache();
    return s_instance;
}

void SpriteFrameCache::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

SpriteFrameCache::~SpriteFrameCache() { removeSpriteFrames(); }

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    return addSpriteFramesWithFile(plist, std::string());
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistName, const std::string& textureFile) {
    FileUtils* files = FileUtils::getInstance();
    std::string full = files->fullPathForFilename(plistName);
    // Keyed by full path, so different spellings that resolve to one file load it once. The repeat
    // call succeeds without reading the file, whatever texture it names.
    if (_sheets.count(full)) return true;
    ValueMap dict = files->getValueMapFromFile(full);
    const ValueMap* frames = mapEntry(dict, "frames");
    if (!frames) {
        log("SpriteFrameCache: cannot read sheet '%s'", plistName.c_str());
        return false;
    }
    // Assumed when the sheet has no metadata or no format entry.
    int format = 2;
    std::string textureName = textureFile;
    if (const ValueMap* meta = mapEntry(dict, "metadata")) {
        const Value& f = entry(*meta, "format");
        if (!f.isNull()) format = f.asInt();
        if (textureName.empty()) textureName = stringEntry(*meta, "realTextureFileName");
        if (textureName.empty()) textureName = stringEntry(*meta, "textureFileName");
    }
    if (format < 1 || format > 3) {
        log("SpriteFrameCache: sheet '%s' has format %d, which is not read", plistName.c_str(), format);
        return false;
    }
    std::string texturePath;
    // A texture given by the caller goes through the normal file lookup, whereas a name from the
    // metadata is taken relative to the sheet.
    if (!textureFile.empty()) {
        texturePath = files->fullPathForFilename(textureFile);
    } else if (!textureName.empty()) {
        texturePath = plist::siblingPath(full, textureName);
    } else {
        std::string dir = plist::directoryOf(full);
        std::string base = full.substr(dir.size());
        // With no name at all the sheet's own is used: "ui/menu.plist" gives "ui/menu.png". The
        // dot is sought in the base name only, so a dot in a directory's name does no harm.
        texturePath = dir + base.substr(0, base.find_last_of('.')) + ".png";
    }
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(texturePath);
    if (!texture) {
        log("SpriteFrameCache: no texture for sheet '%s'", plistName.c_str());
        return false;
    }
    // The entry is made only once the texture is there, so a failed load is not remembered and can
    // be tried again. From here on, an unreadable frame is skipped and the rest still load.
    auto& names = _sheets[full];
    for (const auto& item : *frames) {
        if (item.second.getType() != Value::Type::MAP) continue;
        FrameGeometry g;
        if (!readFrame(item.second.asValueMap(), format, g)) {
            log("SpriteFrameCache: frame '%s' of '%s' cannot be read", item.first.c_str(), plistName.c_str());
            continue;
        }
        SpriteFrame* frame = SpriteFrame::createWithTexture(texture, g.rect, g.rotated, g.offset, g.sourceSize);
        addSpriteFrame(frame, item.first);
        names.insert(item.first);
        // Aliases share the frame object, and each name holds its own reference: a frame with two
        // aliases gets three from this cache.
        for (const auto& alias : g.aliases) {
            addSpriteFrame(frame, alias);
            names.insert(alias);
        }
    }
    return true;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    return _sheets.count(FileUtils::getInstance()->fullPathForFilename(plist)) != 0;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    // Retained before the old entry goes, since storing the same frame again under its name could
    // otherwise destroy it in eraseFrame.
    frame->retain();
    eraseFrame(name);
    _frames[name] = frame;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = _frames.find(name);
    return it == _frames.end() ? nullptr : it->second;
}

void SpriteFrameCache::eraseFrame(const std::string& name) {
    auto it = _frames.find(name);
    if (it == _frames.end()) return;
    SpriteFrame* frame = it->second;
    // The entry leaves the map before the release, so the map never holds a pointer to a destroyed
    // frame.
    _frames.erase(it);
    frame->release();
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto it = _sheets.find(FileUtils::getInstance()->fullPathForFilename(plist));
    if (it == _sheets.end()) return;
    auto names = std::move(it->second);
    _sheets.erase(it);
    for (const auto& name : names) eraseFrame(name);
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    eraseFrame(name);
    // Forgetting the name in the sheets too keeps a later removeSpriteFramesFromFile from removing
    // a new frame added under it by hand.
    for (auto& sheet : _sheets) sheet.second.erase(name);
}

void SpriteFrameCache::removeSpriteFrames() {
    auto old = std::move(_frames);
    _frames.clear();
    // With the sheets forgotten as well, addSpriteFramesWithFile reads a plist again instead of
    // taking it for loaded.
    _sheets.clear();
    for (auto& item : old) item.second->release();
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    // A count of 1 means that only this cache's entry holds the frame. Names are gathered first
    // because removal erases from _frames, which would invalidate the loop's iterator.
    std::vector<std::string> unused;
    for (const auto& item : _frames) {
        if (item.second->getReferenceCount() == 1) unused.push_back(item.first);
    }
    for (const auto& name : unused) removeSpriteFrameByName(name);
}

}  // namespace engine

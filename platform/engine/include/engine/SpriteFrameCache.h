#pragma once
// Sprite frames by name, read from sprite sheets.
//
// A sheet is an XML property list (FileUtils::getValueMapFromFile) next to its texture:
//
//   frames    dict: frame name -> frame dict
//   metadata  dict: format (integer, 1 to 3; absent means 2), textureFileName (or
//             realTextureFileName), resolved next to the sheet; absent: the sheet's own name
//             with ".png" in place of its extension.
//
// Frame dict, formats 1 and 2:
//   frame       "{{x,y},{w,h}}"  rectangle in the texture (top-left origin, unrotated size)
//   offset      "{x,y}"          offset of the trimmed picture's centre from the untrimmed
//                                centre, y upwards
//   rotated     <true/> <false/> stored turned 90 degrees clockwise (format 2 only)
//   sourceSize  "{w,h}"          untrimmed size
// Format 3: textureRect, spriteOffset, textureRotated, spriteSourceSize under the same
// meanings, and aliases (an array of further names for the same frame).
// A frame whose entries cannot be read is skipped with a log line.
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/Ref.h"

namespace engine {

class SpriteFrame;

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    // Adds every frame of the sheet (a resource name or full path); a sheet already added is
    // not read again. False (and a log line) when the sheet or its texture cannot be read.
    bool addSpriteFramesWithFile(const std::string& plist);
    // The same with the texture named by the caller.
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);

    // Null when absent.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;

    // Removes the frames that came from the sheet; nothing happens when it was never added.
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();
    // Drops the frames nothing else holds.
    void removeUnusedSpriteFrames();
    size_t getSpriteFrameCount() const { return _frames.size(); }

private:
    SpriteFrameCache() = default;
    ~SpriteFrameCache();
    void eraseFrame(const std::string& name);
    std::unordered_map<std::string, SpriteFrame*> _frames;
    // full sheet path -> names of the frames it added
    std::unordered_map<std::string, std::unordered_set<std::string>> _sheets;
};

}  // namespace engine

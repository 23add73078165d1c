#pragma once
// Resource lookup and file access. A resource root plus search paths: setSearchPaths
// replaces the list, and the root itself is always searched last. Relative search paths are
// taken under the root. The writable directory always ends with a separator.
#include <string>
#include <vector>

#include "engine/Value.h"

namespace engine {

class FileUtils {
public:
    static FileUtils* getInstance();

    void setResourceRoot(const std::string& dir);
    const std::string& getResourceRoot() const { return _root; }
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    const std::vector<std::string>& getSearchPaths() const { return _searchPaths; }

    // Absolute paths are returned as they are. A name found nowhere comes back unchanged
    // (callers then fail to open it), as a real engine does.
    std::string fullPathForFilename(const std::string& filename) const;
    bool isFileExist(const std::string& filename) const;  // a full path or a resource name
    bool isDirectoryExist(const std::string& path) const;
    bool createDirectory(const std::string& path) const;
    bool removeFile(const std::string& path) const;
    bool renameFile(const std::string& oldFullPath, const std::string& newFullPath) const;
    long getFileSize(const std::string& filename) const;  // -1 when missing

    std::vector<unsigned char> getDataFromFile(const std::string& filename) const;  // empty when missing
    std::string getStringFromFile(const std::string& filename) const;
    bool writeStringToFile(const std::string& data, const std::string& fullPath) const;
    bool writeDataToFile(const std::vector<unsigned char>& data, const std::string& fullPath) const;

    std::string getWritablePath() const;  // ends with '/'
    void setWritablePath(const std::string& dir);

    // XML property lists (values escaped; written through a temporary file renamed in place).
    bool writeToFile(const ValueMap& dict, const std::string& fullPath) const;
    ValueMap getValueMapFromFile(const std::string& filename) const;  // empty on any failure
    bool writeValueMapToFile(const ValueMap& dict, const std::string& fullPath) const { return writeToFile(dict, fullPath); }

    // Back to a fresh state (tests).
    void reset();

private:
    FileUtils() = default;
    std::string _root;
    std::vector<std::string> _searchPaths;
    std::string _writablePath;
};

}  // namespace engine

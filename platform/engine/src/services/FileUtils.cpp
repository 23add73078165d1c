/*
 * Finds and reads resource files, replaces files on disk and converts dictionaries to and from XML
 * property lists. Reads by name go through fullPathForFilename, which tries the search paths, then
 * the resource root; writes end in writeDataToFile and use the path exactly as given. The root,
 * search paths and writable path are plain members with no locking here, so set them before other
 * threads read files.
 */
#include "engine/FileUtils.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <tinyxml2.h>

#include "engine/Log.h"

namespace engine {

namespace {

// An empty directory stays empty: adding a separator would turn "no prefix" into "/", the root of
// the file system.
std::string withSeparator(const std::string& dir) {
    if (dir.empty() || dir.back() == '/') return dir;
    return dir + "/";
}

bool isAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

// stat follows symbolic links, so a link to a regular file counts; a directory does not.
bool isRegularFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string currentDirectory() {
    std::error_code ec;
    // The error_code form reports failure instead of throwing, which lets the next line fall back
    // to "./".
    auto cwd = std::filesystem::current_path(ec);
    return ec ? std::string("./") : withSeparator(cwd.string());
}

// --- property lists -------------------------------------------------------------------------

// XML readers drop a text made only of blanks and turn '\r' into '\n'; such characters are
// written as character references so that every string reads back as it was written.
class PlistPrinter : public tinyxml2::XMLPrinter {
public:
    // Does its own escaping and sends the result through Write, because PushText would escape the
    // references again and turn "&#13;" into "&amp;#13;". A text of one space and one newline
    // becomes "&#32;&#10;", while "a b" stays as it is.
    void pushText(const std::string& text) {
        PushText("");  // opens the text the printer's own way (no line break before the end tag)
        const bool onlyBlanks = text.find_first_not_of(" \t\n\r") == std::string::npos;
        std::string escaped;
        escaped.reserve(text.size());
        for (char ch : text) {
            switch (ch) {
                case '&': escaped += "&amp;"; break;
                case '<': escaped += "&lt;"; break;
                case '>': escaped += "&gt;"; break;
                case '\r': escaped += "&#13;"; break;
                case ' ': escaped += onlyBlanks ? "&#32;" : " "; break;
                case '\t': escaped += onlyBlanks ? "&#9;" : "\t"; break;
                case '\n': escaped += onlyBlanks ? "&#10;" : "\n"; break;
                default: escaped += ch;
            }
        }
        Write(escaped.data(), escaped.size());
    }
};

void writeValue(PlistPrinter& out, const Value& value);

void writeDict(PlistPrinter& out, const ValueMap& dict) {
    // Keys sorted: the same dictionary always gives the same file.
    std::vector<const ValueMap::value_type*> entries;
    // Pointers avoid copying nested values; they stay valid because dict is not changed while it
    // is written.
    entries.reserve(dict.size());
    for (const auto& entry : dict) entries.push_back(&entry);
    std::sort(entries.begin(), entries.end(),
              [](const auto* a, const auto* b) { return a->first < b->first; });
    out.OpenElement("dict");
    for (const auto* entry : entries) {
        out.OpenElement("key");
        out.pushText(entry->first);
        out.CloseElement();
        writeValue(out, entry->second);
    }
    out.CloseElement();
}

void writeValue(PlistPrinter& out, const Value& value) {
    switch (value.getType()) {
        case Value::Type::INTEGER:
            out.OpenElement("integer");
            out.pushText(value.asString());
            out.CloseElement();
            break;
        case Value::Type::DOUBLE:
            out.OpenElement("real");
            out.pushText(value.asString());
            out.CloseElement();
            break;
        case Value::Type::BOOLEAN:
            // The element's name carries the value, so it has no text.
            out.OpenElement(value.asBool() ? "true" : "false");
            out.CloseElement();
            break;
        case Value::Type::VECTOR:
            out.OpenElement("array");
            for (const auto& item : value.asValueVector()) writeValue(out, item);
            out.CloseElement();
            break;
        case Value::Type::MAP:
            writeDict(out, value.asValueMap());
            break;
        case Value::Type::STRING:
        case Value::Type::NONE:  // a property list has no null: an empty string keeps the slot
            out.OpenElement("string");
            out.pushText(value.asString());
            out.CloseElement();
            break;
    }
}

Value readValue(const tinyxml2::XMLElement* element);

// Pairs each key element with the element right after it, whatever that is: a key followed by
// another key takes the second one's text as its value. When a key occurs twice, the last value
// wins.
ValueMap readDict(const tinyxml2::XMLElement* dict) {
    ValueMap result;
    for (const auto* child = dict->FirstChildElement(); child; child = child->NextSiblingElement()) {
        // An element found where a key is expected is skipped.
        if (std::strcmp(child->Name(), "key") != 0) continue;
        const char* key = child->GetText();
        const auto* valueElement = child->NextSiblingElement();
        // A trailing key without a value is dropped; the pairs read so far are kept.
        if (!valueElement) break;
        result[key ? key : ""] = readValue(valueElement);
        // Steps onto the value, so the loop's own advance lands on the next key.
        child = valueElement;
    }
    return result;
}

Value readValue(const tinyxml2::XMLElement* element) {
    const std::string name = element->Name();
    // Null for an element without text, such as an empty string or a true element.
    const char* text = element->GetText();
    const std::string str = text ? text : "";
    if (name == "dict") return Value(readDict(element));
    if (name == "array") {
        ValueVector items;
        for (const auto* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
            items.push_back(readValue(child));
        return Value(items);
    }
    // Parsing stops at the first character that does not fit and does not report it: "12ab" gives
    // 12 and an empty text gives 0.
    if (name == "integer") return Value(std::strtoll(str.c_str(), nullptr, 10));
    if (name == "real") return Value(std::strtod(str.c_str(), nullptr));
    if (name == "true") return Value(true);
    if (name == "false") return Value(false);
    // string, date, data: kept as their text
    return Value(str);
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

void FileUtils::setResourceRoot(const std::string& dir) { _root = withSeparator(dir); }

// Stored as given; the separator and root are added at lookup, so a later setResourceRoot also
// moves the relative paths.
void FileUtils::setSearchPaths(const std::vector<std::string>& paths) { _searchPaths = paths; }

void FileUtils::addSearchPath(const std::string& path, bool front) {
    if (front)
        _searchPaths.insert(_searchPaths.begin(), path);
    else
        _searchPaths.push_back(path);
}

// The first regular file found wins. With root "/res/" and search path "hd", "a.png" is tried as
// "/res/hd/a.png", then "/res/a.png". Absolute names are returned without a check.
std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty() || isAbsolute(filename)) return filename;
    for (const auto& searchPath : _searchPaths) {
        std::string dir = withSeparator(isAbsolute(searchPath) ? searchPath : _root + searchPath);
        std::string candidate = dir + filename;
        if (isRegularFile(candidate)) return candidate;
    }
    std::string candidate = _root + filename;
    if (isRegularFile(candidate)) return candidate;
    // A miss gives the name back unchanged, not an empty string, so a result does not prove that
    // the file exists. Opening it then resolves against the working directory.
    return filename;
}

bool FileUtils::isFileExist(const std::string& filename) const {
    return isRegularFile(fullPathForFilename(filename));
}

bool FileUtils::isDirectoryExist(const std::string& path) const {
    std::string full = isAbsolute(path) ? path : _root + path;
    struct stat st {};
    return ::stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileUtils::createDirectory(const std::string& path) const {
    std::error_code ec;
    std::filesystem::create_directories(isAbsolute(path) ? path : _root + path, ec);
    // Asks the disk for the outcome, because create_directories also returns false when the
    // directory was already there.
    return isDirectoryExist(path);
}

// Takes the path as it is, without the resource root or search paths.
bool FileUtils::removeFile(const std::string& path) const { return ::unlink(path.c_str()) == 0; }

bool FileUtils::renameFile(const std::string& oldFullPath, const std::string& newFullPath) const {
    return std::rename(oldFullPath.c_str(), newFullPath.c_str()) == 0;
}

long FileUtils::getFileSize(const std::string& filename) const {
    struct stat st {};
    std::string full = fullPathForFilename(filename);
    // -1 keeps a missing file apart from an empty one, whose size is 0.
    if (::stat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return static_cast<long>(st.st_size);
}

// A missing, unreadable or empty file gives an empty result alike; use isFileExist or getFileSize
// to tell them apart.
std::vector<unsigned char> FileUtils::getDataFromFile(const std::string& filename) const {
    std::vector<unsigned char> data;
    std::string full = fullPathForFilename(filename);
    if (!isRegularFile(full)) return data;
    FILE* f = std::fopen(full.c_str(), "rb");
    if (!f) return data;
    unsigned char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) data.insert(data.end(), buffer, buffer + n);
    std::fclose(f);
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
    auto data = getDataFromFile(filename);
    // Built from the byte range, so zero bytes inside the file are kept.
    return std::string(data.begin(), data.end());
}

// Every write goes to a temporary file beside the target, synced, then renamed over it, so a
// crash leaves either the old file or the new one, never half of one.
bool FileUtils::writeDataToFile(const std::vector<unsigned char>& data, const std::string& fullPath) const {
    static std::atomic<unsigned> counter{0};
    // The process id and the counter give simultaneous writers separate temporary files. Staying
    // beside the target keeps the rename within one directory, as a rename cannot cross file
    // systems.
    std::string tmp = fullPath + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        log("FileUtils: cannot write %s: %s", fullPath.c_str(), std::strerror(errno));
        return false;
    }
    // An empty vector may have a null data pointer, so nothing is written for it and the file is
    // simply created empty.
    bool ok = data.empty() || std::fwrite(data.data(), 1, data.size(), f) == data.size();
    // Moves stdio's buffer to the kernel first, since fsync covers only what the kernel already
    // holds. In these lines ok comes last in the &&, so each step, fclose included, runs even
    // after an earlier one failed.
    ok = std::fflush(f) == 0 && ok;
    ok = ::fsync(fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    // The target is touched only once the data has been written, synced and closed without error.
    if (ok) ok = std::rename(tmp.c_str(), fullPath.c_str()) == 0;
    if (!ok) {
        log("FileUtils: cannot write %s: %s", fullPath.c_str(), std::strerror(errno));
        ::unlink(tmp.c_str());
    }
    return ok;
}

bool FileUtils::writeStringToFile(const std::string& data, const std::string& fullPath) const {
    return writeDataToFile(std::vector<unsigned char>(data.begin(), data.end()), fullPath);
}

std::string FileUtils::getWritablePath() const {
    // While unset, the working directory is asked for on each call, so the answer follows a change
    // of directory.
    return _writablePath.empty() ? currentDirectory() : _writablePath;
}

void FileUtils::setWritablePath(const std::string& dir) { _writablePath = withSeparator(dir); }

bool FileUtils::writeToFile(const ValueMap& dict, const std::string& fullPath) const {
    PlistPrinter out;
    out.PushDeclaration("xml version=\"1.0\" encoding=\"UTF-8\"");
    out.PushUnknown(
        "DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"");
    out.OpenElement("plist");
    out.PushAttribute("version", "1.0");
    writeDict(out, dict);
    out.CloseElement();
    // CStrSize counts the terminating zero, which must not end up in the file.
    return writeStringToFile(std::string(out.CStr(), static_cast<size_t>(out.CStrSize() - 1)), fullPath);
}

// Gives an empty map when the file is missing, empty or malformed, or when its root is not a
// dictionary; callers cannot tell these from a stored empty dictionary.
ValueMap FileUtils::getValueMapFromFile(const std::string& filename) const {
    std::string text = getStringFromFile(filename);
    if (text.empty()) return {};
    tinyxml2::XMLDocument doc;
    if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
        log("FileUtils: %s is not a property list: %s", filename.c_str(), doc.ErrorStr());
        return {};
    }
    const tinyxml2::XMLElement* root = doc.RootElement();
    // Steps inside the plist wrapper if there is one; a bare dict root is accepted as well.
    if (root && std::strcmp(root->Name(), "plist") == 0) root = root->FirstChildElement();
    if (!root || std::strcmp(root->Name(), "dict") != 0) return {};
    // The strings are copied into the result, so it outlives doc, which owns the elements.
    return readDict(root);
}

// Afterwards relative names and the writable path both fall back to the working directory.
void FileUtils::reset() {
    _root.clear();
    _searchPaths.clear();
    _writablePath.clear();
}

}  // namespace engine

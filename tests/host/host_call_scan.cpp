/*
 * Finds NativeBridge calls by searching source text with regular expressions, not by parsing C++.
 * Scanner's constructor reads the .cpp and .h files under a directory, strips their comments and
 * gathers named text constants from them all; run() then searches the .cpp texts and resolves the
 * first three arguments of each call. That order matters, since a call may use a constant from a
 * file read later. An argument is tried as a literal, then as a constant, then as a parameter
 * filled in by callers. What cannot be resolved is added to the result's problems.
 */
#include "host_call_scan.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

namespace host_tests {

namespace {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The index of the quote that closes the literal opening at `open`.
size_t literalEnd(const std::string& text, size_t open) {
    size_t i = open + 1;
    // A backslash skips the character after it, so an escaped quote does not end the literal: in
    // "a\"b" opening at 0, the quote at 3 is passed over and 5 is returned. Without a closing
    // quote the result lies past the text, which the callers' append cuts to what is there.
    for (; i < text.size() && text[i] != text[open]; ++i)
        if (text[i] == '\\') ++i;
    return i;
}

// The text with comments blanked out; string and character literals kept.
std::string withoutComments(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"' || c == '\'') {
            const size_t end = literalEnd(text, i);
            out.append(text, i, end - i + 1);
            i = end;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n') ++i;
            // The loop above stops on the newline and the for loop then steps over it, so it is
            // put back here.
            out += '\n';
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const size_t end = text.find("*/", i + 2);
            // This lands on the closing slash, which the for loop's own step passes. An unclosed
            // comment takes the rest of the text.
            i = end == std::string::npos ? text.size() : end + 1;
            // The space keeps the words on either side of a comment from joining into one.
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

// The casts matter: isspace is undefined for a negative char, which a byte of non-ASCII text can
// be.
std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

// The arguments of the call whose '(' is at `open`, split at top-level commas.
std::vector<std::string> arguments(const std::string& text, size_t open) {
    // For (a, f(b, c), "x,y") the result is a, then f(b, c), then "x,y": commas count at depth 1
    // alone, and literals are copied unread. An empty pair of brackets gives one empty argument.
    std::vector<std::string> args;
    std::string current;
    int depth = 0;
    for (size_t i = open; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"' || c == '\'') {
            const size_t end = literalEnd(text, i);
            current.append(text, i, end - i + 1);
            i = end;
            continue;
        }
        if (c == '(') {
            // The outermost bracket is not part of an argument; nested ones are copied.
            if (depth++ == 0) continue;
        } else if (c == ')') {
            if (--depth == 0) {
                args.push_back(trim(current));
                return args;
            }
        } else if (c == ',' && depth == 1) {
            args.push_back(trim(current));
            current.clear();
            continue;
        }
        current += c;
    }
    // The bracket never closed, or `open` was npos; callers see a list that is too short.
    return {};
}

bool isLiteral(const std::string& arg) { return arg.size() >= 2 && arg.front() == '"' && arg.back() == '"'; }

class Scanner {
public:
    explicit Scanner(const std::string& dir) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
            const auto ext = entry.path().extension();
            if (ext != ".cpp" && ext != ".h") continue;
            const std::string text = withoutComments(readFile(entry.path()));
            // The value may hold no quote or backslash, so constants with escapes are not
            // gathered. The re delimiter is needed because the pattern itself contains a bracket
            // followed by a quote.
            static const std::regex constant(R"re(\b(\w+)\s*=\s*"([^"\\]*)"\s*;)re");
            for (std::sregex_iterator it(text.begin(), text.end(), constant), end; it != end; ++it)
                _constants[(*it)[1]].insert((*it)[2]);
            // Headers supply constants but are not searched for calls.
            if (ext == ".cpp") _files.emplace_back(entry.path().string(), text);
        }
    }

    ScanResult run() {
        for (const auto& [path, text] : _files) scanFile(path, text);
        return _result;
    }

private:
    void scanFile(const std::string& path, const std::string& text) {
        static const std::regex call(R"(NativeBridge\s*::\s*(\w+))");
        for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it) {
            const std::string member = (*it)[1];
            const size_t at = static_cast<size_t>(it->position());
            // The offset counts in the text without comments, so it can differ from the position
            // in the file.
            const std::string place = path + " at offset " + std::to_string(at);
            // rfind from 0 is a prefix test. Other members are reported, so that a use the scan
            // cannot read does not go unnoticed.
            if (member.rfind("callStatic", 0) != 0) {
                _result.problems.push_back(place + ": NativeBridge::" + member + " is not a call this scan reads");
                continue;
            }
            const size_t open = text.find('(', at);
            const std::vector<std::string> args = arguments(text, open);
            if (args.size() < 3) {
                _result.problems.push_back(place + ": fewer than three arguments");
                continue;
            }
            std::vector<std::string> classes = resolve(text, at, args[0], place);
            std::vector<std::string> names = resolve(text, at, args[1], place);
            std::vector<std::string> signatures = resolve(text, at, args[2], place);
            // Each combination becomes a call: one class, two names and one signature give two. An
            // empty list gives none, and resolve has by then recorded why.
            for (auto& c : classes)
                for (auto& n : names)
                    for (auto& s : signatures) _result.calls.insert({c, n, s});
        }
    }

    // The texts an argument can hold.
    std::vector<std::string> resolve(const std::string& text, size_t callAt, std::string arg, const std::string& place) {
        static const std::regex wrapped(R"(^(?:std::)?string\s*\((.*)\)$)");
        std::smatch m;
        if (std::regex_match(arg, m, wrapped)) arg = trim(m[1]);
        if (isLiteral(arg)) return {arg.substr(1, arg.size() - 2)};
        // Constants are keyed by their bare name, so a qualifier such as Foo:: is dropped before
        // the lookup.
        const size_t colon = arg.rfind("::");
        const std::string name = colon == std::string::npos ? arg : arg.substr(colon + 2);
        auto constant = _constants.find(name);
        if (constant != _constants.end()) {
            // The same name with the same text in several files is still one value; differing
            // texts are ambiguous and reported.
            if (constant->second.size() == 1) return {*constant->second.begin()};
            _result.problems.push_back(place + ": constant " + name + " has more than one value");
            return {};
        }
        return fromCallers(text, callAt, name, place);
    }

    // `name` as a parameter of the function around the call: the literals its callers in the
    // same file pass in that place.
    std::vector<std::string> fromCallers(const std::string& text, size_t callAt, const std::string& name,
                                         const std::string& place) {
        static const std::regex definition(R"((\w+)\s*\(([^()]*)\)\s*(?:const\s*)?\{)");
        std::string function;
        size_t index = 0, definedAt = 0;
        // Searching just the text before the call, with later matches replacing earlier ones,
        // picks the nearest preceding definition that has such a parameter.
        const std::string before = text.substr(0, callAt);
        for (std::sregex_iterator it(before.begin(), before.end(), definition), end; it != end; ++it) {
            const std::string params = (*it)[2];
            std::vector<std::string> list = arguments("(" + params + ")", 0);
            for (size_t i = 0; i < list.size(); ++i) {
                // The name must be a whole word at the parameter's end: `const std::string& name`
                // matches name, while `className` does not.
                if (std::regex_search(list[i], std::regex("\\b" + name + "$"))) {
                    function = (*it)[1];
                    index = i;
                    definedAt = static_cast<size_t>(it->position());
                }
            }
        }
        if (function.empty()) {
            _result.problems.push_back(place + ": cannot tell what " + name + " holds");
            return {};
        }
        std::vector<std::string> values;
        const std::regex use("\\b" + function + "\\s*\\(");
        for (std::sregex_iterator it(text.begin(), text.end(), use), end; it != end; ++it) {
            const size_t at = static_cast<size_t>(it->position());
            // The definition also looks like a call. Its offset is the same in both searches,
            // because `before` is a prefix of `text`.
            if (at == definedAt) continue;
            const std::vector<std::string> args = arguments(text, text.find('(', at));
            if (index < args.size() && isLiteral(args[index])) {
                values.push_back(args[index].substr(1, args[index].size() - 2));
            } else {
                _result.problems.push_back(place + ": a call of " + function + " passes no literal for " + name);
            }
        }
        if (values.empty()) _result.problems.push_back(place + ": no caller of " + function + " names " + name);
        return values;
    }

    // A set of texts for each name, so that conflicting definitions stay visible to resolve.
    std::map<std::string, std::set<std::string>> _constants;
    std::vector<std::pair<std::string, std::string>> _files;
    ScanResult _result;
};

}  // namespace

ScanResult scanHostCalls(const std::string& sourceDir) { return Scanner(sourceDir).run(); }

}  // namespace host_tests

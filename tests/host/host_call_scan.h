#pragma once
// Reads the game's sources for the host methods they call through the native-interface
// bridge: every NativeBridge::callStatic...Method(class, name, signature, ...) with each of the
// three resolved to its text, whether written as a literal, as a named text constant, or as a
// parameter of a helper whose callers in the same file pass literals.
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace host_tests {

struct HostCall {
    std::string className, name, signature;
    bool operator<(const HostCall& o) const {
        return std::tie(className, name, signature) < std::tie(o.className, o.name, o.signature);
    }
    bool operator==(const HostCall& o) const {
        return std::tie(className, name, signature) == std::tie(o.className, o.name, o.signature);
    }
};

struct ScanResult {
    std::set<HostCall> calls;
    std::vector<std::string> problems;  // calls that could not be read, with their place
};

ScanResult scanHostCalls(const std::string& sourceDir);

}  // namespace host_tests

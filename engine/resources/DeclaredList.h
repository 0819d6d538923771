#pragma once
// The elements of resource-list files (".resource") for the resources they
// declare. A declared resource reads its element from its list at each first
// reference: the first child of the list's root whose "name" attribute is
// the resource's name.
//
// Writing a pack loads every declared resource of a source in turn; parsing
// the list again for each one would make a list of n declarations cost n
// parses of the whole list. While a cDeclaredListScope lives, each list file
// is parsed once and its elements are found by name; outside one, every
// first reference reads the list as it is on disk then.
//
// Threads: lookups run under the resource manager's lock (first loads hold
// it); a scope takes that lock to install and to remove its cache.

#include <cstdint>
#include <functional>
#include <string>

class cXmlNode;

class cDeclaredListScope {
public:
    // Installs a cache of parsed lists, unless an outer scope has one.
    cDeclaredListScope();
    // Removes the cache this scope installed, and the parsed lists with it.
    ~cDeclaredListScope();
    cDeclaredListScope(const cDeclaredListScope&) = delete;
    cDeclaredListScope& operator=(const cDeclaredListScope&) = delete;

private:
    bool m_owner = false;
};

// Calls use with the element that declares name in the list file at
// listPath. False when the list cannot be read (its reader logged why) or
// declares no such element; use is then not called.
bool WithDeclaredElement(const std::string& listPath, const std::string& name,
                         const std::function<void(cXmlNode&)>& use);

// How many times a list file has been parsed to find an element, in this
// process so far.
uint64_t GetDeclaredListParseCount();

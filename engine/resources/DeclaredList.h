#pragma once
// The elements of resource-list files (".resource") for the resources they
// declare. A declared resource reads its element from its list at each first
// reference: the first child of the list's root whose "name" attribute is
// the resource's name.
//
// A list of n declarations would cost n parses of the whole list if each
// first reference parsed it again (and the pack command references every
// one). So while a list is mounted (its source lives) its parse is kept and
// elements are found by name. The kept parse is checked against the file
// (size, modification time, file identity) at each first reference and the
// list is parsed again when it changed, so a first reference still reads the
// list as it is then. A parse made within a tenth of a second of the file's
// last change is not trusted, since a rewrite of the same size may keep the
// same time on a coarse clock. While a cDeclaredListScope lives (writing a pack)
// each list is checked once and then trusted, mounted or not.
//
// Threads: lookups run under the resource manager's lock (first loads hold
// it); mounting, unmounting and scopes take that lock too.

#include <cstdint>
#include <functional>
#include <string>

class cXmlNode;

class cDeclaredListScope {
public:
    // Opens a scope, unless an outer one is open.
    cDeclaredListScope();
    // Closes the scope this one opened; parses of lists that are not mounted go.
    ~cDeclaredListScope();
    cDeclaredListScope(const cDeclaredListScope&) = delete;
    cDeclaredListScope& operator=(const cDeclaredListScope&) = delete;

private:
    bool m_owner = false;
};

// A source that declares resources from the list at listPath mounts it (as
// many times as it took it); the parse is kept until the last unmount.
void MountDeclaredList(const std::string& listPath);
void UnmountDeclaredList(const std::string& listPath);

// Calls use with the element that declares name in the list file at
// listPath. False when the list cannot be read (its reader logged why) or
// declares no such element; use is then not called.
bool WithDeclaredElement(const std::string& listPath, const std::string& name,
                         const std::function<void(cXmlNode&)>& use);

// How many times a list file has been parsed to find an element, in this
// process so far.
uint64_t GetDeclaredListParseCount();

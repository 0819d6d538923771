#pragma once
// The process-wide map from script keywords to the command classes.
//
// The constructor registers the 34 keywords of the script language in their
// fixed order, each with the generic command (UnbuiltCommand.h), and then
// calls the table function that the command library installed at start-up,
// which replaces the creators of the classes it builds. The script core
// therefore never includes a command class. Filled once, before the first
// script is parsed; lookups happen on the main thread and take no lock.

#include "core/Singleton.h"

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

class cCommand;

// Makes a new, unparsed command of one class.
using cCommandCreator = std::function<std::unique_ptr<cCommand>()>;

class cCommandFactory : public cSingleton<cCommandFactory> {
public:
    // Fills the creators of the classes a library builds; installed before
    // the factory is first used.
    using TableFunction = void (*)(cCommandFactory& factory);
    static void InstallTable(TableFunction table);

    cCommandFactory();

    // The keywords in registration order, each one static text: the generic
    // command keeps the same pointer, so keywords compare by identity.
    static std::span<const char* const> GetKeywords();

    // Appends the creator and points the keyword at it; a keyword registered
    // again uses the new creator from then on.
    void Register(const std::string& keyword, cCommandCreator creator);
    // A new command for the exact (case-sensitive) keyword; null when unknown.
    std::unique_ptr<cCommand> Create(const std::string& keyword) const;

private:
    std::vector<cCommandCreator> m_creators;
    std::unordered_map<std::string, size_t> m_indexes;
};

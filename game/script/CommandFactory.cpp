/*
 * Turns a script keyword into a new command object. Creators sit in a vector and a map holds each
 * keyword's index into it, so Create looks up the index and calls the creator found there.
 */
#include "game/script/CommandFactory.h"

#include "game/script/Command.h"
#include "game/script/UnbuiltCommand.h"

namespace {

// The order is part of the language: registration follows it.
constexpr const char* kKeywords[] = {
    "changedialog",
    "dialog",
    "ask",
    "addinventory",
    "dropinventory",
    "isininventory",
    "click",
    "disable",
    "enable",
    "hide",
    "isenabled",
    "isvisible",
    "show",
    "ispy",
    "command",
    "special",
    "compare_variable",
    "set_variables",
    "switch_variable",
    "sound",
    "sound_effects",
    "music",
    "animation",
    "animation_rnd",
    "delay",
    "event",
    "location",
    "game",
    "sublocation",
    "state",
    "journey",
    "thread",
    "call",
    "hint",
};
static_assert(std::size(kKeywords) == 34);

// Read only by the constructor: a table installed later does not change an existing factory.
cCommandFactory::TableFunction s_table = nullptr;

}  // namespace

void cCommandFactory::InstallTable(TableFunction table) {
    s_table = table;
}

cCommandFactory::cCommandFactory() {
    for (const char* keyword : kKeywords)
        Register(keyword, [keyword] { return std::make_unique<cUnbuiltCommand>(keyword); });
    // Must follow the loop, since the last registration of a keyword wins.
    if (s_table)
        s_table(*this);
}

std::span<const char* const> cCommandFactory::GetKeywords() {
    return kKeywords;
}

void cCommandFactory::Register(const std::string& keyword, cCommandCreator creator) {
    m_creators.push_back(std::move(creator));
    // If the table first registers "dialog", its index goes from 1 to 34; the old creator stays in
    // the vector, unreached.
    m_indexes[keyword] = m_creators.size() - 1;
}

std::unique_ptr<cCommand> cCommandFactory::Create(const std::string& keyword) const {
    const auto found = m_indexes.find(keyword);
    // Calling an empty std::function would throw, so an empty creator gives null like an unknown
    // keyword.
    if (found == m_indexes.end() || found->second >= m_creators.size() || !m_creators[found->second])
        return nullptr;
    return m_creators[found->second]();
}

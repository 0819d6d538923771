#include "game/script/ClickCommandBase.h"

#include "game/script/CommandFactory.h"

#include <cstring>

const char* cClickCommandBase::Keyword() {
    // Looked up by text once: the table's order is not this class's concern.
    static const char* const kKeyword = [] {
        for (const char* keyword : cCommandFactory::GetKeywords()) {
            if (std::strcmp(keyword, "click") == 0)
                return keyword;
        }
        return static_cast<const char*>("click");
    }();
    return kKeyword;
}

/*
 * Stores one replaceable menu builder and runs it on request.
 */
#include "game/panel/InGameMenuLink.h"

namespace {

InGameMenuBuilder& Builder() {
    // Created on first use, so registration during static initialization works.
    static InGameMenuBuilder builder;
    return builder;
}

}  // namespace

void RegisterInGameMenuBuilder(InGameMenuBuilder builder) {
    Builder() = std::move(builder);
}

cGameForm* BuildInGameMenu() {
    const InGameMenuBuilder& builder = Builder();
    return builder ? builder() : nullptr;
}

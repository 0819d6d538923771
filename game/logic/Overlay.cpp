/*
 * Keeps one slot per overlay kind and sends registration, removal and lookup through a single
 * range-checked finder. A kind outside the enum is logged, then ignored or answered with a closed
 * overlay.
 */
#include "game/logic/Overlay.h"

#include "core/Log.h"
#include "game/logic/RoleSlot.h"

namespace {

constexpr int kKindCount = static_cast<int>(eOverlay::Count);

cRoleSlot<cOverlay>* FindSlot(eOverlay kind) {
    static cRoleSlot<cOverlay> slots[kKindCount];
    const int index = static_cast<int>(kind);
    if (index < 0 || index >= kKindCount) {
        LOG_ERROR("overlays: kind %d is unknown", index);
        return nullptr;
    }
    return &slots[index];
}

}  // namespace

void RegisterOverlay(eOverlay kind, cOverlay* overlay) {
    if (cRoleSlot<cOverlay>* slot = FindSlot(kind); slot && overlay)
        slot->Install(overlay);
}

void UnregisterOverlay(eOverlay kind, const cOverlay* overlay) {
    if (cRoleSlot<cOverlay>* slot = FindSlot(kind))
        slot->Uninstall(overlay);
}

cOverlay& GetOverlay(eOverlay kind) {
    // Answers only for an unknown kind; a valid kind with nobody registered gets its slot's own
    // built-in overlay.
    static cOverlay closed;
    cRoleSlot<cOverlay>* slot = FindSlot(kind);
    return slot ? slot->Get() : closed;
}

#include "game/main/CursorStartup.h"

#include "engine/resources/GameConfig.h"
#include "engine/widgets/CursorSystem.h"

namespace {

// The shapes that get a window pointer, in load order. A name without a
// shape in the configuration has none; the window shows the arrow for it.
// "finger", "take" and "empty" are asked for by the locations, the taking of
// an item and the penalty as well, so the window's pointer changes there too.
const char* const kWindowCursorNames[] = {"cursor", "light", "lens",   "hand", "down", "up",
                                          "ul",     "ur",    "finger", "take", "empty"};

}  // namespace

void StartCursors(const sGameConfigData& config) {
    cCursorSystem* cursors = GetCursorSystem();
    for (const auto& [name, cursor] : config.cursors) {
        if (!cursors->AddCursor(name, cursor.model))
            continue;
        if (cursor.hasHotspot)
            cursors->SetHotspot(name, cursor.hotspot[0], cursor.hotspot[1], cursor.hotspot[2]);
    }
    for (const char* name : kWindowCursorNames)
        if (cursors->HasShape(name))
            cursors->LoadSystemCursor(name);
    cursors->LoadCursorsModel(true);
    cursors->SetCursor("cursor");
    cursors->SetUpCamera();
    cursors->Show(true);
}

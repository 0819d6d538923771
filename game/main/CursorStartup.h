#pragma once
// Start-up of the engine cursor: the shapes and hotspots of the engine
// configuration, the window pointers made from their pictures, the
// "cursors" model (model mode), the first shape "cursor", the camera of
// drawn mode, and the cursor shown.
//
// Main thread, once, after the configuration has been read and the data
// sources are mounted (the shapes' models and textures load here).

struct sGameConfigData;

void StartCursors(const sGameConfigData& config);

#pragma once
// Picks the variant of a scene model made for the game area's size: a model
// "mainmenu_1280x720" is taken in place of "mainmenu" when the game area is
// 1280 x 720 pixels and the content has such a model; otherwise the plain
// model is taken. The suffix is fixed by the size the service is made with
// (the graphics service's screen rectangle at first use).
//
// Ownership: a process-wide service (cSingleton); the caller owns the
// handle it is given. Main thread and loader threads: the suffix is set
// once by the constructor and only read afterwards.

#include "core/Singleton.h"
#include "engine/resources/Resource.h"

#include <string>

class cSceneResource;

class cScreenSizeModels : public cSingleton<cScreenSizeModels> {
public:
    // The suffix of the graphics service's game area; 1024 x 768 without one.
    cScreenSizeModels();

    // The suffix becomes "_" + width + "x" + height.
    void SetScreenSize(int width, int height);
    const std::string& GetSuffix() const { return m_suffix; }

    // The model named name + suffix, else the plain one; empty when neither
    // exists.
    void GetModel(cResourceRef<cSceneResource>& model, const std::string& name) const;

private:
    std::string m_suffix;
};

cScreenSizeModels* GetScreenSizeModels();

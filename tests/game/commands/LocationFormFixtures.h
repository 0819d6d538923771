#pragma once
// What the tests of commands that act on a real location form share: a
// script world that resolves object paths in the form's scene, and location
// roles that name the form on top.

#include "game/logic/RoleSlot.h"
#include "game/logic/ScreenFlowRole.h"
#include "tests/game/script/ScriptTestSupport.h"

#include "game/logic/LocationForm.h"

#include <string>

class cFormWorld : public cFakeScriptWorld {
public:
    cGameObject* FindFormObject(cGameObject* form, const std::string& path) override {
        auto* location = dynamic_cast<cLocationForm*>(form);
        return location ? location->FindSceneObject(path) : nullptr;
    }
};

class cTopScreenFlow : public cScreenFlowRole {
public:
    cLocationForm* GetTopLocation() override { return top; }
    cLocationForm* top = nullptr;
};

#include "game/puzzles/IspyCloud.h"

#include "game/script/ScriptHost.h"
#include "game/state/GameProfile.h"

bool cIspyCloud::IsExpertPlay() {
    const cGameProfile* profile = GetScriptProfile();
    return profile && profile->m_expertMode;
}

void cIspyCloud::CollectRenderables(RenderList& list, cViewTransform*& camera) {
    // Read every frame, so a change of difficulty shows from the next one.
    if (IsExpertPlay())
        return;
    cGameObject::CollectRenderables(list, camera);
}

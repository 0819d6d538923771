/*
 * Resolves a scene model by its name plus a screen-size suffix, and by the bare name when the
 * sized lookup leaves the handle empty. The constructor builds the suffix before any lookup can
 * use it.
 */
#include "engine/profiles/ScreenSizeModels.h"

#include "engine/graphics/Graphics.h"
#include "engine/scene/SceneResource.h"

namespace {

constexpr int kDefaultScreenWidth = 1024;
constexpr int kDefaultScreenHeight = 768;

}  // namespace

cScreenSizeModels::cScreenSizeModels() {
    int width = kDefaultScreenWidth;
    int height = kDefaultScreenHeight;
    if (cGraphics::IsCreated()) {
        const sIntRect& rect = GetGraphics()->GetScreenRect();
        // An empty or inverted rectangle keeps the defaults, so the suffix is then "_1024x768" and
        // not "_0x0".
        if (rect.right > rect.left && rect.bottom > rect.top) {
            width = rect.right - rect.left;
            height = rect.bottom - rect.top;
        }
    }
    SetScreenSize(width, height);
}

void cScreenSizeModels::SetScreenSize(int width, int height) {
    m_suffix = "_" + std::to_string(width) + "x" + std::to_string(height);
}

void cScreenSizeModels::GetModel(cResourceRef<cSceneResource>& model, const std::string& name) const {
    model.SetByName(name + m_suffix);
    if (!model)
        model.SetByName(name);
}

cScreenSizeModels* GetScreenSizeModels() {
    return cScreenSizeModels::Get();
}

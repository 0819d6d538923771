/*
 * Shows the promotion picture as a modal form and turns clicks on it into link URLs for the
 * owner's handler. The picture's size and the map's bounds may arrive at different times, so the
 * link areas are placed at once when both are known and otherwise tried again from HandleInput().
 * The owner sets handlers, picture and links before each showing.
 */
#include "engine/menus/MoreGamesWindow.h"

#include "core/Log.h"
#include "engine/graphics/Texture.h"
#include "engine/image/TextureResource.h"
#include "engine/scene/FormModel.h"
#include "engine/scene/Visual.h"
#include "engine/widgets/CursorSystem.h"
#include "engine/widgets/WidgetInput.h"

namespace {

// The window sits in front of the menu it opens over.
constexpr float kMoreGamesDepth = -1500.0f;

}  // namespace

cMoreGamesWindow::cMoreGamesWindow(const std::string& name) : cModalForm(name, nullptr) {
    { LoadFormModel(*this, kModel); }
    // The descendants exist only once the model is loaded. Either may be null, and the code below
    // tests for that before using them.
    m_map = GetNode().FindDescendant("map");
    m_close = GetNode().FindDescendant("close");
    if (m_close)
        m_close->SetEventHandler("on_click", MakeDelegate(this, &cMoreGamesWindow::OnCloseClick));
    cMatrix local;
    local.SetTranslation(0.0f, 0.0f, kMoreGamesDepth);
    GetTransform().SetLocalMatrix(local);
}

bool cMoreGamesWindow::SetImage(const std::string& textureName) {
    cResourceRef<cTextureResource> texture(textureName);
    if (!SetFirstStageTexture(m_map, texture.Get()))
        return false;
    if (cDirectXTexture* picture = texture->GetTexture()) {
        m_imageWidth = picture->GetWidth();
        m_imageHeight = picture->GetHeight();
    }
    return true;
}

void cMoreGamesWindow::BuildLinkAreas(const std::vector<cMoreGamesLink>& links) {
    m_links = links;
    m_linkAreas.clear();
    // Cleared before the attempt, so that if the bounds are not known yet, HandleInput() keeps
    // trying.
    m_linkAreasPlaced = false;
    PlaceLinkAreas();
}

void cMoreGamesWindow::PlaceLinkAreas() {
    if (m_imageWidth <= 0 || m_imageHeight <= 0 || !m_map || !m_map->GetVisual())
        return;
    // A freshly built map learns its bounds with its first update.
    const cBox& bounds = m_map->GetTransform().GetLocalBounds();
    if (bounds.IsEmpty())
        return;
    m_linkAreas =
        BuildMoreGamesLinkAreas(m_links, m_imageWidth, m_imageHeight, bounds.m_min.x, bounds.m_min.y);
    // Set even when every link was rejected; otherwise each frame would build again and log the
    // same warnings.
    m_linkAreasPlaced = true;
}

bool cMoreGamesWindow::HandleInput() {
    if (GetState() != gfsWorking)
        return false;
    if (!m_linkAreasPlaced)
        PlaceLinkAreas();
    const char* cursor = "cursor";
    // The close button wins over links beneath it: while the pointer is on it, no area is looked
    // up and the cursor stays plain.
    if ((!m_close || !m_close->HitTestModel()) && m_map) {
        float ray[6];
        m_map->GetLocalPickRay(ray);
        // Every area under the pointer acts; the links are taken first, as
        // a handler may rebuild the areas.
        std::vector<std::string> urls;
        // The x and y of the ray's first three values are used as the point on the picture, with a
        // fixed z of 1, midway through the areas' 0 to 2.
        for (const cMoreGamesLinkArea* area : FindMoreGamesLinkAreas(m_linkAreas, ray[0], ray[1], 1.0f)) {
            cursor = "finger";
            urls.push_back(area->url);
        }
        if (WidgetInputWentDown(kInputCodeMouseLeft) && m_linkHandler)
            for (const std::string& url : urls)
                m_linkHandler(url);
    }
    GetCursorSystem()->SetCursor(cursor);
    return false;
}

// Takes modality at each showing; OnClosed() gives it back, so the two must stay a pair.
void cMoreGamesWindow::Show() {
    cModalForm::Show();
    SetModal(true);
}

void cMoreGamesWindow::OnClosed() {
    SetModal(false);
}

bool cMoreGamesWindow::OnAttached(cGameObject* /*object*/) {
    Show();
    return true;
}

// The close handler is called from here alone: a Close() made elsewhere, as after a link that
// failed to open, does not reach it.
bool cMoreGamesWindow::OnCloseClick(cGameObject* /*sender*/) {
    Close();
    if (m_closeHandler)
        m_closeHandler(this);
    return true;
}

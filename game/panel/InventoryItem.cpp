#include "game/panel/InventoryItem.h"

#include "core/NumberText.h"
#include "core/StringIdRegistry.h"
#include "engine/graphics/Graphics.h"
#include "game/logic/GameHelpers.h"
#include "game/panel/InventoryModels.h"
#include "game/panel/IspyTrail.h"
#include "game/panel/ItemPicture.h"

#include <algorithm>

namespace {

// The slot's picture stands this far in front of the panel, so the panel's
// own art never covers it.
constexpr float kPictureDepth = -40.0f;
// The flight draws its pictures in front of everything on the panel.
constexpr float kFlightDepth = -300.0f;

}  // namespace

cInventoryItem::cInventoryItem(const std::string& name, cGameObject* parent)
    : cGameObject(name, parent),
      m_clickEvent(StringId("click")),
      m_selectEvent(StringId("select")),
      m_dropEvent(StringId("drop")),
      m_checkVisibleEvent(StringId("check_visible")) {
    // The empty visual carries the slot's own model from the panel scene
    // (its bounds and its pick shape); the picture is drawn by Render.
    SetVisual(&m_ownVisual);
    m_flight = new cIspyTrail("fly", this);
    cMatrix local;
    local.SetTranslation(0.0f, 0.0f, kFlightDepth);
    m_flight->GetTransform().SetLocalMatrix(local);
}

cInventoryItem::~cInventoryItem() {
    m_picture.reset();
    // The visual dies before the base; nothing may reach it through the slot.
    SetVisual(nullptr);
}

void cInventoryItem::OnLoaded() {
    LoadTextures();
    m_countText = GetNode().FindDescendant("count");
}

int cInventoryItem::ParseTotal(const std::string& name) {
    const size_t mark = name.find('!');
    if (mark == std::string::npos)
        return 0;
    if (mark == 0 || mark + 1 == name.size())
        return -1;
    return ReadLeadingInt(std::string_view(name).substr(mark + 1));
}

std::string cInventoryItem::FormatCount(int count, int total) {
    if (count <= 0 || (count <= 1 && total <= 0))
        return std::string();
    std::string text = std::to_string(count);
    if (total > 0)
        text += "/" + std::to_string(total);
    return text;
}

void cInventoryItem::SetName(const std::string& name) {
    GetTransform().SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    m_itemName = name;
    m_count = 0;
    m_total = ParseTotal(name);
    m_shown = false;
    if (m_countText)
        m_countText->GetProperties().SetVisible(false);
    SetPicture(name);
}

void cInventoryItem::SetNameWithCount(const std::string& text) {
    const size_t mark = text.rfind('#');
    int count = 1;
    if (mark != std::string::npos)
        count = ReadLeadingInt(std::string_view(text).substr(mark + 1));
    SetName(text.substr(0, mark));
    ChangeCount(cMatrix(), false, count);
}

void cInventoryItem::ChangeCount(const cMatrix& transform, bool fly, int count) {
    cInventoryItemInfo info;
    info.count = count;
    info.transform = transform;
    info.fly = fly;
    ApplyInfo(info);
}

void cInventoryItem::ApplyInfo(const cInventoryItemInfo& info) {
    const int old = m_count;
    m_count += info.count;
    if (info.count > 0 && info.fly && m_flight) {
        // The flight carries a picture of its own; the slot's picture shows
        // once the flight has landed (ShowCount).
        m_flight->Launch(MakeItemPicture(GetInventoryModels().GetPath(m_itemName)), info);
        m_flight->GetProperties().SetVisible(true);
    } else {
        m_shown = true;
        UpdateCountText();
    }
    if (old > 0 && m_count <= 0) {
        m_count = 0;
        m_picture.reset();
        FireEventId(m_dropEvent);
    }
}

void cInventoryItem::UpdateCountText() {
    // The count text of an item without a total is never touched: its
    // scene may use it for something else.
    if (!m_countText || m_total == 0)
        return;
    m_countText->GetProperties().SetVisible(false);
    if (m_count <= 0)
        return;
    m_countText->GetProperties().SetVisible(true);
    m_countText->GetProperties().SetByName("text", FormatCount(m_count, m_total));
}

void cInventoryItem::ShowCount() {
    m_shown = true;
    UpdateCountText();
}

void cInventoryItem::SetHighlight(bool highlighted) {
    m_highlighted = highlighted;
    GetProperties().SetVisible(!highlighted);
    // The click that selected the slot must not reach it again in the
    // frame the slot hides.
    m_skipNextInput = true;
}

void cInventoryItem::SetPicture(const std::string& name) {
    if (name.empty()) {
        m_picture.reset();
        return;
    }
    cMatrix local = GetTransform().GetLocalMatrix();
    local(3, 2) = kPictureDepth;
    GetTransform().SetLocalMatrix(local);
    m_picture = MakeItemPicture(GetInventoryModels().GetPath(name));
}

void cInventoryItem::ClearPicture() {
    m_picture.reset();
    if (m_flight)
        m_flight->Stop();
}

bool cInventoryItem::IsFlying() const {
    return m_flight && m_flight->IsFlying();
}

bool cInventoryItem::HandleInput() {
    if (m_skipNextInput) {
        m_skipNextInput = false;
        return false;
    }
    if (m_count > 0) {
        m_hovered = false;
        if (m_clipFrame && m_clipFrame->HitTestModel() && HitTestOwnModel()) {
            m_hovered = true;
            FireEventId(m_selectEvent);
            if (LeftButtonWentDown())
                FireEventId(m_clickEvent);
        }
    }
    return false;
}

void cInventoryItem::Update(float dt) {
    cGameObject::Update(dt);
    m_scale = std::clamp(m_scale + (m_hovered ? dt : -dt), 1.0f, kMaxScale);
}

void cInventoryItem::Render() {
    if (!m_shown || !m_picture || !m_picture->HasModel())
        return;
    // The picture is centred on the slot by its bounding box, then zoomed.
    const cVector3 centre = m_picture->GetModelCentre();
    cMatrix placed = GetTransform().GetWorldMatrix();
    placed(3, 0) -= centre.x;
    placed(3, 1) -= centre.y;
    cMatrix zoom;
    zoom.SetScaleTranslation(cVector3(), cVector3(m_scale, m_scale, m_scale));

    cGraphics* graphics = GetGraphics();
    const bool scissor = graphics->GetScissorTest();
    m_picture->DrawWith(zoom * placed, GetTransform().GetWorldColor(), true);
    graphics->SetScissorTest(scissor);
}

/*
 * Shows text on a game object, laid out in a box taken from a model's mesh or, until there is one,
 * from the viewport. The setters take in text, font and alignment and leave the layout stale;
 * Render brings it up to date when needed and then draws. Layout also sets the owner's local
 * bounds, which the hit tests read. Update moves a count of appeared vertices forward on a timer,
 * and RestartAppear sets that count back to the start.
 */
#include "engine/scene/AnimatedTextVisual.h"

#include "core/Log.h"
#include "core/TextConvert.h"
#include "engine/graphics/Graphics.h"
#include "engine/model/ModelInstance.h"
#include "engine/model/SceneFormat.h"
#include "engine/resources/TextManager.h"
#include "engine/scene/GameObject.h"
#include "engine/text/TextFit.h"
#include "engine/text/TextRenderer.h"

namespace {

// Alignment codes of the letters (the text mesh's flags).
constexpr int kAlignRightCode = kTextAlignRight;    // 'r'
constexpr int kAlignCentreCode = kTextAlignCentre;  // 'c' first
constexpr int kAlignTopCode = kTextAlignBottom;     // 't': the renderer's box bottom is the top in y-up space
constexpr int kAlignMiddleCode = kTextAlignMiddle;  // 'c' second

const char* OwnerName(const cGameObject* owner) {
    return owner ? owner->GetName().c_str() : "(no owner)";
}

}  // namespace

// The graphics object must exist before a visual is created, since the box starts as its viewport.
// SetModel replaces that box once a model with a mesh is set.
cAnimatedTextVisual::cAnimatedTextVisual() : m_layoutBox(GetGraphics()->GetViewportBox()) {
    m_placement.SetTranslation(m_layoutBox.m_min.x, m_layoutBox.m_min.y, m_layoutBox.m_min.z);
}

cAnimatedTextVisual::~cAnimatedTextVisual() {
    // The owner's pick shape must not outlive the visual.
    if (m_owner && m_owner->GetTransform().GetCollisionRef().GetCustomShape() == this)
        m_owner->GetTransform().GetCollisionRef().SetHitShape(nullptr);
}

// Before the first layout, and for an empty text, there are no vertices, so this is false even
// with both flags on.
bool cAnimatedTextVisual::IsPlaying() const {
    return m_animText && m_appearText && m_appearCount < static_cast<int>(m_mesh.GetVertices().GetCount());
}

void cAnimatedTextVisual::SetOwner(cGameObject* owner) {
    cVisual::SetOwner(owner);
    if (!owner)
        return;
    cObjectTransform& transform = owner->GetTransform();
    transform.GetCollisionRef().SetHitShape(this);
    // Until the first layout the whole box counts as the object's extent, so
    // that culling does not skip the object before its text was ever laid out.
    transform.SetLocalBounds(m_layoutBox);
    cPropertyTable& properties = owner->GetProperties();
    // The two flags are bound by address, so a property write changes them without running a
    // method here; Update and Layout read them anew on each call.
    properties.BindBool("appear_text", &m_appearText);
    properties.BindBool("anim_text", &m_animText);
    properties.BindBoolCallbacks<cAnimatedTextVisual>("anim_restart", this, nullptr,
                                                      &cAnimatedTextVisual::OnAnimRestart);
    properties.BindBoolCallbacks("short_text", this, &cAnimatedTextVisual::IsShortText,
                                 &cAnimatedTextVisual::SetShortText);
}

void cAnimatedTextVisual::BindTextAttributes(cPropertyTable& properties) {
    // Write-only: the embedding object shows these, nobody reads them back.
    properties.BindStringCallbacks<cAnimatedTextVisual>("alignment", this, nullptr,
                                                        &cAnimatedTextVisual::SetAlignment);
    properties.BindStringCallbacks<cAnimatedTextVisual>("text_id", this, nullptr,
                                                        &cAnimatedTextVisual::SetTextId);
    properties.BindIntCallbacks<cAnimatedTextVisual>("font_id", this, nullptr, &cAnimatedTextVisual::SetFont);
    properties.BindStringCallbacks<cAnimatedTextVisual>("text", this, nullptr,
                                                        &cAnimatedTextVisual::SetTextUtf8);
    properties.BindBoolCallbacks<cAnimatedTextVisual>("replaceMissingCharacters", this, nullptr,
                                                      &cAnimatedTextVisual::SetReplaceMissingCharacters);
}

// ---- text operations --------------------------------------------------------------

void cAnimatedTextVisual::SetText(const std::u16string& text) {
    m_text = text;
    MarkChanged();
}

void cAnimatedTextVisual::SetTextUtf8(const std::string& text) {
    SetText(Utf8ToWideString(text));
}

// The id is kept even when no text is found, so that ReloadResources can look it up again. An
// empty id logs no warning.
void cAnimatedTextVisual::SetTextId(const std::string& id) {
    m_textId = id;
    m_text = GetTextManager()->GetText(id);
    if (m_text.empty() && !id.empty())
        LOG_WARNING("text object \"%s\": no text for the text id \"%s\"", OwnerName(m_owner), id.c_str());
    MarkChanged();
}

void cAnimatedTextVisual::SetFont(int id) {
    cFontResource* font = GetTextRenderer()->GetFont(id);
    if (!font) {
        // No font is registered at all: the text stays empty.
        LOG_WARNING("text object \"%s\": no fonts to show font id %d with", OwnerName(m_owner), id);
        // ReloadResources skips negative ids, so storing 0 makes it ask for a font again.
        id = 0;
    }
    m_mesh.SetFont(font);
    m_fontId = id;
    if (!m_text.empty())
        m_changed = true;
}

void cAnimatedTextVisual::SetAlignment(const std::string& text) {
    // The first letter sets the horizontal part and the second the vertical one, combined as bits.
    // "ct" gives centre and top and "r" gives right alone; other letters add nothing, so "lt" is
    // just the top code.
    int code = 0;
    if (!text.empty() && text[0] == 'c')
        code = kAlignCentreCode;
    else if (!text.empty() && text[0] == 'r')
        code = kAlignRightCode;
    if (text.size() > 1 && text[1] == 'c')
        code |= kAlignMiddleCode;
    else if (text.size() > 1 && text[1] == 't')
        code |= kAlignTopCode;
    m_alignment = code;
    MarkChanged();
}

void cAnimatedTextVisual::SetShortText(bool shortText) {
    if (shortText == m_shortText)
        return;
    m_shortText = shortText;
    MarkChanged();
}

// Only rewinds the effect: m_appearText stays as it is, and Update turns that flag off when a run
// ends. Playing again after a finished run therefore needs the flag set as well.
void cAnimatedTextVisual::RestartAppear() {
    m_appearTimer = kAppearStep;
    m_appearCount = 0;
    if (m_appearText)
        Update(0.0f);
}

// ---- visual operations -------------------------------------------------------------

void cAnimatedTextVisual::ReloadResources() {
    cVisual::ReloadResources();
    // Text that was set directly has no id to be looked up by, so it is emptied here.
    if (!m_textId.empty())
        SetTextId(m_textId);
    else
        m_text.clear();
    if (m_fontId >= 0) {
        m_mesh.SetFont(GetTextRenderer()->GetFont(m_fontId));
        m_changed = true;
    }
}

void cAnimatedTextVisual::SetModel(const std::string& name) {
    cModelInstance& instance = m_model.GetInstance();
    instance.SetModel(name, true);
    const cSceneMesh* mesh = instance.GetMesh();
    // A model without a mesh leaves the previous box, and the layout made for it, in use.
    if (!mesh)
        return;
    m_layoutBox = cBox(mesh->boxMin, mesh->boxMax);
    if (m_owner)
        m_owner->GetTransform().SetLocalBounds(m_layoutBox);
    m_mesh.GetBounds() = m_layoutBox;
    m_placement.SetTranslation(m_layoutBox.m_min.x, m_layoutBox.m_min.y, m_layoutBox.m_min.z);
    // Wrapping and alignment depend on the box.
    MarkChanged();
}

// The rectangle starts at 0, 0 wherever the box lies; m_placement adds the box's minimum corner
// when drawing. A box from (-160, -20) to (160, 20) gives 320 by 40 here and a shift of (-160,
// -20) there. Fractions of a unit are cut off.
sIntRect cAnimatedTextVisual::LayoutRect() const {
    const cVector3 size = m_layoutBox.GetSize();
    return sIntRect{0, 0, static_cast<int>(size.x), static_cast<int>(size.y)};
}

void cAnimatedTextVisual::Layout() {
    m_changed = false;
    m_mesh.SetFlags(m_alignment | (m_replaceMissing ? kTextFallbackGlyphs : 0));
    cTextRenderer* renderer = GetTextRenderer();
    const sIntRect box = LayoutRect();
    renderer->BuildText(box, m_mesh, m_text, m_shortText ? kTextLayoutCut : 0);
    if (IsTextFitCheckOn() && m_mesh.GetVertices().GetCount() > 0) {
        // The mesh's bounds do not include the alignment, so a copy is shifted for the check and
        // the extent below still works from the unshifted ones.
        cBox placed = m_mesh.GetBounds();
        const cVector3 offset =
            TextAlignmentOffset(box, m_mesh.GetFlags(), placed, renderer->GetInvertHorizontal());
        placed.m_min += offset;
        placed.m_max += offset;
        const std::string_view owner = m_owner ? m_owner->GetName() : std::string_view("text");
        // Without a model's box the text is laid out in the whole screen's.
        if (CheckTextHasOwnBox(owner, m_text, m_model.GetInstance().GetMesh() != nullptr))
            CheckTextFits(owner, m_text, box, placed);
    }

    if (m_owner) {
        // The text may run past the box (a long word, lines below it): the
        // object's extent covers both, centred on the box's origin.
        const cVector3 half = m_mesh.GetBounds().m_max * 0.5f;
        // Starting from m_layoutBox each time lets the extent shrink again when a shorter text
        // follows. If the mesh's bounds reach (200, 40, 0), half is (100, 20, 0) and the box added
        // runs from (-100, -20, 0) to (100, 20, 0).
        cBox bounds = m_layoutBox;
        bounds.AddBox(cBox(-half, half));
        m_owner->GetTransform().SetLocalBounds(bounds);
    }
    // With m_animText on, a new layout keeps the progress made so far; with it off, each layout
    // starts the count over.
    if (!m_animText) {
        m_appearCount = 0;
        m_appearTimer = kAppearStep;
        if (m_appearText)
            Update(0.0f);
    }
}

void cAnimatedTextVisual::Render() {
    if (!m_owner)
        return;
    // Lost vertex contents need a rebuild even though no setter was called. The emptiness test has
    // to come after this, because the layout decides how many vertices there are.
    if (m_changed || m_mesh.GetVertices().IsContentsLost())
        Layout();
    if (m_mesh.GetVertices().GetCount() == 0)
        return;

    const cObjectTransform& transform = m_owner->GetTransform();
    cGraphics* graphics = GetGraphics();
    graphics->SetWorldMatrix(m_placement * transform.GetWorldMatrix());

    // The renderer aligns inside its box: make that our layout box for the draw.
    cTextRenderer* renderer = GetTextRenderer();
    // The renderer's box outlasts this draw, so it is put back for the next user. The mesh's flags
    // are restored too, as the next frame may draw without a new layout.
    const sIntRect savedBox = renderer->GetBox();
    const int savedFlags = m_mesh.GetFlags();
    renderer->SetBox(LayoutRect());
    const cColor& colour = transform.GetWorldColor();
    renderer->Draw(m_mesh, sTextColor{colour.r, colour.g, colour.b, colour.a});
    renderer->SetBox(savedBox);
    m_mesh.SetFlags(savedFlags);
}

void cAnimatedTextVisual::Update(float dt) {
    // A dt of exactly zero passes even with m_animText off, which is how Layout can call this for
    // a text that is not animated.
    if (!m_appearText || (!m_animText && dt != 0.0f))
        return;
    const int vertexCount = static_cast<int>(m_mesh.GetVertices().GetCount());
    // Without vertices this returns before the check at the end, which would otherwise clear
    // m_appearText before the text was ever laid out.
    if (m_appearCount >= vertexCount)
        return;
    m_appearTimer -= dt;
    // One call adds at most two vertices however large dt is, and the time beyond the step is
    // dropped. With 6 vertices the count goes 2, 4, 6, and the third step clears m_appearText.
    if (m_appearTimer < 0.0f) {
        m_appearTimer = kAppearStep;
        m_appearCount += 2;
    }
    if (m_appearCount >= vertexCount)
        m_appearText = false;
}

// ---- hit shape --------------------------------------------------------------------

bool cAnimatedTextVisual::HitTest(const sRay& ray) {
    // The ray is tested as given, so it must be in the same space as the owner's local bounds.
    // Those include text running past the layout box.
    return m_owner && m_owner->GetTransform().GetLocalBounds().Intersects(ray);
}

// When there is no hit or no owner, hitPoint keeps the caller's value.
bool cAnimatedTextVisual::RayTest(const sRay& ray, cVector3& hitPoint) {
    float distance = 0.0f;
    if (!m_owner || !m_owner->GetTransform().GetLocalBounds().RayTest(ray, distance))
        return false;
    hitPoint = ray.direction.Normalized() * distance;
    return true;
}

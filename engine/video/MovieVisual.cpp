/*
 * Puts a movie on an object: the owner's properties configure an embedded movie state, animation
 * calls start and loop it, and each frame shows its picture with the current subtitle on top.
 * SetSpeed collects the names that Play and SetLoop accept, so a name must pass through it first.
 * Update advances the state and lays out the subtitle when the line changes; Render then draws the
 * model and that prepared text. The model has to be set before the properties that act on its
 * first material.
 */
#include "engine/video/MovieVisual.h"

#include "engine/app/BuildInfo.h"
#include "core/Matrix.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/RenderPass.h"
#include "engine/model/MaterialController.h"
#include "engine/graphics/EffectPath.h"
#include "engine/model/SceneFormat.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/GameObject.h"
#include "engine/text/FontResource.h"
#include "engine/text/TextRenderer.h"
#include "engine/video/ColourTables.h"

#include <algorithm>

namespace {

constexpr const char* kMoviePrefix = "movie_";
// Must stay equal to the length of the prefix text, since the comparison in SetSpeed takes this
// many characters from the name.
constexpr size_t kMoviePrefixLength = 6;

}  // namespace

cMovieVisual::cMovieVisual() = default;

cMovieVisual::~cMovieVisual() {
    m_state.Stop();
    m_subtitleText.Clear();
}

void cMovieVisual::SetOwner(cGameObject* owner) {
    cVisual::SetOwner(owner);
    if (!owner)
        return;
    // Each callback is bound to this visual, and reading a property gives back the text or value
    // last set, except for "subtitle", which reads as empty.
    cPropertyTable& properties = owner->GetProperties();
    properties.BindStringCallbacks<cMovieVisual>("shader", this, &cMovieVisual::GetShader,
                                                 &cMovieVisual::SetShader);
    properties.BindStringCallbacks<cMovieVisual>("filter", this, &cMovieVisual::GetFilter,
                                                 &cMovieVisual::SetFilter);
    properties.BindStringCallbacks<cMovieVisual>("model", this, &cMovieVisual::GetModelName,
                                                 &cMovieVisual::SetModel);
    properties.BindStringCallbacks<cMovieVisual>("subtitle", this, &cMovieVisual::GetSubtitle,
                                                 &cMovieVisual::SetSubtitle);
    properties.BindStringCallbacks<cMovieVisual>("video", this, &cMovieVisual::GetVideo,
                                                 &cMovieVisual::SetVideo);
    properties.BindIntCallbacks<cMovieVisual>("font_id", this, &cMovieVisual::GetFontId,
                                              &cMovieVisual::SetFontId);
    properties.BindBoolCallbacks<cMovieVisual>("intensive", this, &cMovieVisual::GetIntensive,
                                               &cMovieVisual::SetIntensive);
    // Bound straight to the field: a change runs no setter, and DrawSubtitle picks it up on its
    // next call.
    properties.BindFloat("y", &m_y);
}

// ---- animation side ----

void cMovieVisual::SetSpeed(const std::string& name, float speed) {
    // The size test turns away short names: "movie" has 5 characters and fails, "movie_a" passes.
    // Being in the map is what makes a name playable; Play and SetLoop look only at the key.
    if (name.size() >= kMoviePrefixLength && name.compare(0, kMoviePrefixLength, kMoviePrefix) == 0)
        m_movieNames[name] = speed;
}

void cMovieVisual::Play(const std::string& name) {
    if (!m_movieNames.count(name))
        return;
    m_state.Restart();
    // The name is taken over only once the movie really runs. Without a loaded video Restart does
    // nothing, IsPlaying is false and the previous name stays current.
    if (m_state.IsPlaying())
        m_currentName = name;
}

void cMovieVisual::SetLoop(const std::string& name, bool loop) {
    // There is one movie per visual, so the flag goes to that movie whichever accepted name is
    // given.
    if (m_movieNames.count(name))
        m_state.SetLoop(loop);
}

bool cMovieVisual::IsPlaying() const {
    return m_state.IsPlaying();
}

bool cMovieVisual::IsPlayingNamed(const std::string& name) const {
    return name == m_currentName && m_state.IsPlaying();
}

bool cMovieVisual::IsLooped() const {
    return m_state.IsLooped();
}

// ---- attributes ----

cRenderPass* cMovieVisual::ModelPass() {
    // Only the first material counts, the same one whose texture the movie state replaces. The
    // result is null while the model has no materials, so callers must check it.
    std::vector<cMaterialController>& materials = m_state.GetInstance().GetMaterials();
    return materials.empty() ? nullptr : materials.front().GetRenderPass().get();
}

void cMovieVisual::SetShader(const std::string& value) {
    m_shader = value;
    // The movie shader, when in use, takes the place of the requested effect, while m_shader keeps
    // the requested name for GetShader. An empty name passes a null effect on to the model.
    const std::string effectName = UseMovieShader() ? GetMovieShaderName() : value;
    cResource* effect = effectName.empty() ? nullptr : FindResource<cShaderResource>(effectName);
    m_state.GetInstance().SetEffect(effect);
    // The reference obtained by the lookup is given back only after SetEffect has received the
    // effect.
    if (effect)
        ReleaseResource(effect);
}

void cMovieVisual::SetFilter(const std::string& value) {
    m_filter = value;
    cRenderPass* pass = ModelPass();
    if (!pass)
        return;
    // "true" and "linear" mean the same. Any other text except "anisotropic" is remembered but
    // leaves the pass's filter as it was.
    if (value == "true" || value == "linear")
        pass->SetFilter(eFilterKind::Linear);
    else if (value == "anisotropic")
        pass->SetFilter(eFilterKind::Best);
}

void cMovieVisual::SetVideo(const std::string& value) {
    m_videoName = value;
    m_state.SetMovie(value);
}

void cMovieVisual::SetFontId(int id) {
    m_fontId = id;
    m_subtitleText.SetFont(GetTextRenderer()->GetFont(id));
}

void cMovieVisual::SetIntensive(bool on) {
    m_intensive = on;
    if (cRenderPass* pass = ModelPass())
        pass->SetBlendMode(on ? eBlendMode::Additive : eBlendMode::Alpha);
}

void cMovieVisual::SetModel(const std::string& name) {
    m_modelName = name;
    m_state.GetInstance().SetModel(name);
    if (m_owner) {
        cModelRef& collision = m_owner->GetTransform().GetCollisionRef();
        // A collision shape the owner already has is kept; otherwise the movie's own model serves
        // as the geometry, through the state as its holder.
        if (!collision.HasShape())
            collision.SetGeometry(&m_state);
    }
    // The new mesh brings new extents, and the subtitle box is taken from these bounds.
    UpdateBounds();
}

void cMovieVisual::UpdateBounds() {
    if (!m_owner)
        return;
    const cSceneMesh* mesh = m_state.GetInstance().GetMesh();
    m_owner->GetTransform().SetLocalBounds(mesh ? cBox(mesh->boxMin, mesh->boxMax) : cBox());
}

// ---- frame ----

sIntRect cMovieVisual::SubtitleBox() const {
    if (!m_owner)
        return sIntRect{};
    const cVector3 size = m_owner->GetTransform().GetLocalBounds().GetSize();
    // Only the size is used, not where the bounds lie, and fractions are cut off: 640.9 by 360.2
    // gives a box of 640 by 360.
    return sIntRect{0, 0, static_cast<int>(size.x), static_cast<int>(size.y)};
}

void cMovieVisual::Update(float dt) {
    m_state.Update(dt);
    const cSubtitleItem* current = m_state.GetCurrentSubtitle();
    // Layout is done once per line, not once per frame. When a line ends, the old text mesh stays
    // built, but Render skips it because m_shownSubtitle is null.
    if (current == m_shownSubtitle)
        return;
    m_shownSubtitle = current;
    if (current) {
        m_subtitleText.SetFlags(kTextAlignCentre);
        GetTextRenderer()->BuildText(SubtitleBox(), m_subtitleText, current->text, 0);
    }
}

void cMovieVisual::Render() {
    if (!m_owner || !m_state.GetInstance().GetMesh())
        return;
    cGraphics* graphics = GetGraphics();
    // Has to come before DrawFrame, which draws the model with the matrix set here.
    graphics->SetWorldMatrix(m_owner->GetTransform().GetWorldMatrix());
    m_state.DrawFrame(m_owner->GetTransform().GetWorldColor());
    if (m_shownSubtitle)
        DrawSubtitle();
}

void cMovieVisual::DrawSubtitle() {
    if (m_subtitleText.GetVertices().GetCount() == 0)
        return;
    cGraphics* graphics = GetGraphics();
    cTextRenderer* renderer = GetTextRenderer();
    const sIntRect savedBox = renderer->GetBox();
    const sIntRect box = SubtitleBox();
    renderer->SetBox(box);

    const cColor& owner = m_owner->GetTransform().GetWorldColor();
    // Colour channels are capped at 1, and the alpha is the smaller of fade and owner: a fade of
    // 0.4 on an opaque owner gives 0.4, on an owner at 0.25 it gives 0.25.
    const sTextColor colour{std::min(1.0f, owner.r), std::min(1.0f, owner.g), std::min(1.0f, owner.b),
                            std::min(m_state.GetSubtitleFade(), owner.a)};

    // The game's screen from its bottom left corner, y up, over the whole
    // viewport: the line is laid out in the screen's units, so a viewport
    // of another size (a full screen stretched or with its shape kept)
    // scales it with the picture and keeps it centred under the movie.
    const sGpuViewport viewport = graphics->GetViewport();
    // An empty screen rectangle falls back to the viewport's size, one unit per pixel. With a
    // screen 1280 wide on a viewport 1920 wide, each unit covers 1.5 pixels.
    const sIntRect& screen = graphics->GetScreenRect();
    const float screenWidth =
        screen.right > screen.left ? float(screen.right - screen.left) : float(viewport.width);
    const float screenHeight =
        screen.bottom > screen.top ? float(screen.bottom - screen.top) : float(viewport.height);
    // View, projection, depth test and the renderer's box are shared with other drawing, so they
    // are saved here and put back at the end. The world matrix is not: it remains the subtitle's.
    const cMatrix savedView = graphics->GetViewMatrix();
    const cMatrix savedProjection = graphics->GetProjectionMatrix();
    const bool depthTest = graphics->GetDepthTest();
    cMatrix projection;
    OrthoOffCenter(projection, 0.0f, screenWidth, 0.0f, screenHeight, 0.0f, 1.0f);
    graphics->SetProjectionMatrix(projection);
    graphics->SetViewMatrix(cMatrix());
    graphics->SetDepthTest(false);
    cMatrix world = m_owner->GetTransform().GetWorldMatrix();
    // Starting from the owner's matrix, the position becomes the left edge, m_y units above the
    // bottom, at a depth halfway between the projection's planes at 0 and 1.
    world.SetTranslation(0.0f, m_y, 0.5f);
    graphics->SetWorldMatrix(world);

    renderer->Draw(m_subtitleText, colour);

    graphics->SetViewMatrix(savedView);
    graphics->SetProjectionMatrix(savedProjection);
    graphics->SetDepthTest(depthTest);
    renderer->SetBox(savedBox);
}

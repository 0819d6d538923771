/*
 * Shows one page of a set at a time by means of alpha: all loaded pages stay in the tree, and the
 * hidden ones have alpha 0. LoadPages fills the list, ShowPage brings a page up at once or through
 * two colour tracks that Update advances, and Show reapplies the recorded page before the form
 * appears. The tracks hold plain page pointers, so LoadPages detaches them before the old pages
 * go. The button handlers act only in the form's working state.
 */
#include "game/extras/SlideShowForm.h"

#include "core/Log.h"
#include "core/TextConvert.h"
#include "engine/image/TextureResource.h"
#include "engine/profiles/WallpaperManager.h"
#include "engine/resources/TextManager.h"
#include "engine/scene/FormModel.h"
#include "engine/scene/SceneResource.h"
#include "engine/widgets/StandardDialogs.h"
#include "game/extras/DisplayPath.h"
#include "game/extras/PictureGallery.h"

#include <algorithm>
#include <cstdlib>

namespace {

void SetPageColour(cGameObject* page, float alpha) {
    page->GetTransform().SetColor(1.0f, 1.0f, 1.0f, alpha);
}

// A text of the player's language, "%s" replaced by the path when given.
constexpr const char* kWallpaperTitle = "wallpapers_title";
// About the widest path a line of the message box holds in its font.
constexpr size_t kPathLineChars = 40;

std::string ShownPath(const std::string& path) {
    // HOME may be unset, and a null pointer must not become a string, hence the empty fallback
    // below.
    const char* home = std::getenv("HOME");
    return PathForDisplay(path, home ? home : "", kPathLineChars);
}

std::u16string SlideShowText(const char* id, const std::string& path) {
    TextManager* texts = GetTextManager();
    std::u16string text = texts ? texts->GetText(id) : std::u16string();
    // The path is put in by find and replace, not by formatting, so a "%" inside it stays plain
    // text. Only the first "%s" is replaced; a text without one comes back unchanged.
    const size_t at = text.find(u"%s");
    if (at != std::u16string::npos)
        text.replace(at, 2, Utf8ToWideString(path));
    return text;
}

}  // namespace

cSlideShowForm::cSlideShowForm(const std::string& name, cGameObject* parent, bool modal)
    : cFadeForm(name, parent), m_modal(modal) {
    void (cSlideShowForm::*noGetter)(std::string&) const = nullptr;
    GetProperties().BindStringCallbacks("menu", this, noGetter, &cSlideShowForm::LoadControls);
    GetProperties().BindStringCallbacks("pictures", this, noGetter, &cSlideShowForm::LoadPages);
    BuildTracks();
}

// Gives each track its two keys again and no object: one takes alpha from 1 to 0, the other from 0
// to 1, over the same time. The identity matrices only fill the keys, as the transform mode is
// off. LoadControls calls this too, which detaches any page still being faded.
void cSlideShowForm::BuildTracks() {
    const cMatrix identity;
    for (cAnimationTrack* track : {&m_fadeOutTrack, &m_fadeInTrack}) {
        track->Clear();
        // Colour only: the pages keep their depths.
        track->m_transformMode = 0;
        track->m_colourMode = 1;
        track->m_object = nullptr;
    }
    m_fadeOutTrack.m_keys = {cAnimationKey(0.0f, identity, cColor{1.0f, 1.0f, 1.0f, 1.0f}),
                             cAnimationKey(kCrossFadeTime, identity, cColor{1.0f, 1.0f, 1.0f, 0.0f})};
    m_fadeInTrack.m_keys = {cAnimationKey(0.0f, identity, cColor{1.0f, 1.0f, 1.0f, 0.0f}),
                            cAnimationKey(kCrossFadeTime, identity, cColor{1.0f, 1.0f, 1.0f, 1.0f})};
}

void cSlideShowForm::LoadPages(const std::string& name) {
    m_pages.clear();
    // A track left playing would also keep IsCrossFading true, and ShowPage would then refuse the
    // new pages.
    m_fadeOutTrack.Stop();
    m_fadeInTrack.Stop();
    m_fadeOutTrack.m_object = nullptr;
    m_fadeInTrack.m_object = nullptr;
    if (m_pagesRoot) {
        m_pagesRoot->DeleteLater();
        m_pagesRoot = nullptr;
    }
    // The pages bind their pictures as they are built: the model-loading
    // switch of the object manager is process-wide, and the book is built on
    // a loader thread while the main thread builds its own objects.
    if (!name.empty())
        m_pagesRoot = AddModelChild(*this, name);
    if (m_pagesRoot) {
        for (cGameObject* page : m_pagesRoot->GetNode().GetChildren()) {
            // Pages start hidden and wait for ShowPage to raise one of them.
            SetPageColour(page, 0.0f);
            m_pages.push_back(page);
        }
        // Names compare as text, so "page_10" comes before "page_2"; numbered names need leading
        // zeros to stay in order. Pages of equal name keep the order they have in the model.
        std::stable_sort(m_pages.begin(), m_pages.end(),
                         [](cGameObject* a, cGameObject* b) { return a->GetName() < b->GetName(); });
    } else if (!name.empty()) {
        // With no single model of that name, the numbered series is tried. Pages are added in
        // number order and not sorted, so "_10" follows "_9" here. A gap ends the series: with
        // "_1", "_2" and "_4" present, two pages load.
        for (int number = 1;; ++number) {
            // Held while the page is built from it.
            const std::string part = name + "_" + std::to_string(number);
            const cResourceRef<cSceneResource> model(part);
            if (!model)
                break;
            // Made only once a first page is found, so a name without pages leaves the root null.
            if (!m_pagesRoot)
                m_pagesRoot = new cGameObject("root", this);
            cGameObject* page = AddModelChild(*m_pagesRoot, part);
            SetPageColour(page, 0.0f);
            m_pages.push_back(page);
        }
    }
    if (m_pages.empty())
        LOG_WARNING("slide show \"%s\": no pages \"%s\"", GetName().c_str(), name.c_str());
}

void cSlideShowForm::LoadControls(const std::string& name) {
    if (m_controls) {
        m_controls->DeleteLater();
        m_controls = nullptr;
    }
    if (!name.empty())
        m_controls = AddModelChild(*this, name);
    if (m_controls) {
        cObjectNode& node = m_controls->GetNode();
        const std::pair<const char*, bool (cSlideShowForm::*)(cGameObject*)> kButtons[] = {
            {"next", &cSlideShowForm::OnNext},
            {"prev", &cSlideShowForm::OnPrev},
            {"close", &cSlideShowForm::OnCloseClick},
            {"set", &cSlideShowForm::OnSetWallpaper},
        };
        // A button that the model lacks is passed over, so a menu may leave out "set", for
        // example.
        for (const auto& [button, handler] : kButtons)
            if (cGameObject* object = node.FindDescendant(button))
                object->ChainEventHandler("on_click", MakeDelegate(this, handler));
    } else {
        LOG_WARNING("slide show \"%s\": no controls \"%s\"", GetName().c_str(), name.c_str());
    }
    BuildTracks();
}

// The choice is not remembered: without controls this does nothing, and controls loaded later come
// with their own visibility. Call it after LoadControls.
void cSlideShowForm::SetControlVisible(const char* name, bool visible) {
    if (cGameObject* object = m_controls ? m_controls->GetNode().FindDescendant(name) : nullptr)
        object->GetProperties().SetVisible(visible);
}

int cSlideShowForm::FindPage(const std::string& name) const {
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i]->GetName() == name)
            return static_cast<int>(i);
    return -1;
}

void cSlideShowForm::SetPageTexture(size_t index, cTextureResource* texture) {
    if (index < m_pages.size())
        SetFirstStageTexture(m_pages[index], texture);
}

// A refused call leaves the current page as it was, which is how both ends of the book stop the
// buttons without wrapping round: with 5 pages, "next" at index 4 asks for 5 and "prev" at index 0
// asks for -1, and neither does anything.
void cSlideShowForm::ShowPage(int index, bool animate) {
    if (IsCrossFading() || index < 0 || static_cast<size_t>(index) >= m_pages.size())
        return;
    cGameObject* next = m_pages[static_cast<size_t>(index)];
    next->LoadTextures();
    // The recorded index may come from an earlier, longer set of pages, so it is checked against
    // the present one.
    cGameObject* current = static_cast<size_t>(m_currentPage) < m_pages.size()
                               ? m_pages[static_cast<size_t>(m_currentPage)]
                               : nullptr;
    // When the page is already the current one there is nothing to fade out; otherwise both tracks
    // would drive the colour of the same object.
    if (current == next)
        current = nullptr;
    if (animate) {
        if (current) {
            m_fadeOutTrack.m_object = current;
            m_fadeOutTrack.Stop();
            m_fadeOutTrack.m_playing = true;
            // A step of zero time applies the track's start now instead of at the next frame.
            m_fadeOutTrack.Update(0.0f);
        }
        m_fadeInTrack.m_object = next;
        m_fadeInTrack.Stop();
        m_fadeInTrack.m_playing = true;
        m_fadeInTrack.Update(0.0f);
    } else {
        // Every other page is hidden: a page left half faded by an earlier
        // opening must not show through.
        for (cGameObject* page : m_pages)
            SetPageColour(page, 0.0f);
        SetPageColour(next, 1.0f);
    }
    // The leaving page goes to -10 and the coming one to -11, so the new page fades in over the
    // old one.
    if (current)
        SetLocalDepth(current, kOldPageDepth);
    SetLocalDepth(next, kNewPageDepth);
    // Pages count from 0 inside and from 1 for the player: index 0 shows as "1".
    if (cGameObject* number = m_controls ? m_controls->GetNode().FindDescendant("page") : nullptr)
        number->GetProperties().SetByName("text", std::to_string(index + 1));
    m_currentPage = index;
}

void cSlideShowForm::Update(float dt) {
    // The tracks advance whatever state the form is in, so a cross-fade caught by Close can still
    // run out as long as updates come.
    m_fadeOutTrack.Update(dt);
    m_fadeInTrack.Update(dt);
    cGameForm::Update(dt);
}

void cSlideShowForm::Show() {
    // Close switches modality off, so each opening has to set it again from the value given at
    // construction.
    SetModal(m_modal);
    // Without animation this also hides all other pages and, on the first opening, brings up page
    // 0.
    ShowPage(m_currentPage, false);
    cFadeForm::Show();
}

void cSlideShowForm::Close() {
    SetModal(false);
    cGameForm::Close();
}

bool cSlideShowForm::OnNext(cGameObject*) {
    // Clicks while the form is still appearing or already going are swallowed. The range check is
    // left to ShowPage.
    if (GetState() == gfsWorking)
        ShowPage(m_currentPage + 1, true);
    return true;
}

bool cSlideShowForm::OnPrev(cGameObject*) {
    if (GetState() == gfsWorking)
        ShowPage(m_currentPage - 1, true);
    return true;
}

bool cSlideShowForm::OnCloseClick(cGameObject*) {
    if (GetState() == gfsWorking)
        Close();
    return true;
}

bool cSlideShowForm::OnSetWallpaper(cGameObject*) {
    // Null when no pages are loaded, in which case the click does nothing.
    cGameObject* page = GetPage(static_cast<size_t>(m_currentPage));
    if (!page || GetState() != gfsWorking)
        return true;
    const std::string& name = page->GetName();
    sWallpaperOutcome outcome;
    // The reference holds the texture while the wallpaper is made from it. When the texture is
    // missing, the outcome keeps its default value and the switch below reports that.
    cResourceRef<cTextureResource> texture(name);
    if (texture)
        outcome = WallpaperManager::Get()->SetWallpaper(texture.Get());
    else
        LOG_ERROR("slide show: no picture \"%s\" to make a wallpaper of", name.c_str());
    switch (outcome.result) {
    case eWallpaperResult::WrittenAndSet:
        cStandardDialogs::OkById(kWallpaperTitle, "wallpapers_installed");
        break;
    case eWallpaperResult::Written:
        LOG_INFO("slide show: the wallpaper is saved as %s", outcome.path.c_str());
        // This message carries a path, so its text is put together here, while the other two cases
        // need only text ids.
        ShowOkDialog(SlideShowText(kWallpaperTitle, ""),
                     SlideShowText("wallpapers_saved", ShownPath(outcome.path)));
        break;
    case eWallpaperResult::Failed:
        cStandardDialogs::OkById(kWallpaperTitle, "wallpapers_failed");
        break;
    }
    return true;
}

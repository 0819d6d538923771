/*
 * Builds the extras book and ties its pages to sound, locks and dialogs. The constructor attaches
 * a page to each known tab the model has and hooks up the gallery signs and track events. Show
 * reads the unlock variable, sets the two lockable tabs by it and asks for the theme; HandleInput
 * relies on that tab state to answer clicks on a locked tab. Update polls the picture viewers to
 * hide or show the close button. Two free functions register the book's builder with the form
 * navigator and remove it.
 */
#include "game/extras/ExtraContentForm.h"

#include "core/Log.h"
#include "engine/scene/FormModel.h"
#include "engine/sound/SoundHandle.h"
#include "engine/sound/SoundPlayer.h"
#include "engine/widgets/StandardDialogs.h"
#include "engine/widgets/WidgetInput.h"
#include "game/menus/MainMenuForm.h"
#include "game/menus/MainMenuRules.h"
#include "game/extras/PictureGallery.h"
#include "game/extras/SlideShowForm.h"
#include "game/screens/TabGroup.h"
#include "game/extras/VideoGallery.h"
#include "game/panel/GamePanel.h"
#include "game/state/GameProfile.h"

namespace {

constexpr const char* kMusicTab = "music";
constexpr const char* kHistoryTab = "history";
constexpr int kMaxTracks = 9;
constexpr float kLockedTabShade = 0.55f;

// Only the exact text "true" unlocks; without a current profile the tabs stay locked.
bool IsExtrasUnlocked() {
    const cGameProfile* profile = GetCurrentPlayerProfile();
    return profile && profile->PeekVariable(cExtraContentForm::kUnlockVariable) == "true";
}

}  // namespace

void cExtraContentPage::SelectState(int state) {
    cFadeForm::SelectState(state);
    // Set after the base class has handled the change, and at every change, so a page is enabled
    // only on reaching gfsWorking.
    GetProperties().SetEnabled(state == gfsWorking);
}

cExtraContentForm::cExtraContentForm(const std::string& name) : cScreenBookForm(name, nullptr, kModelName) {
    m_tabGroup = new cTabGroup("tab_control", this);
    m_tabGroup->SetClickSound("paper");

    AddGalleryPage("wallpapers", "wallpapers form", "extracontent_wallpapers", -125.0f, true);
    if (GetNode().FindChild(kHistoryTab)) {
        auto* history = new cSlideShowForm("slide_show", this, false);
        SetLocalDepth(history, -50.0f);
        history->LoadControls(kPreviewModel);
        history->LoadPages("extracontent_history_page");
        history->SetCloseButtonVisible(false);
        history->SetSetButtonVisible(false);
        history->SetDarkVisible(false);
        AddPage(kHistoryTab, history, -50.0f);
    }
    AddGalleryPage("outtakes", "outtakes gallery form", "extracontent_outtakes", -100.0f, false);
    BuildMusicPage(-150.0f);
    AddGalleryPage("conceptart", "concept-art form", "extracontent_conceptart", -200.0f, false);
    AddGalleryPage("developers", "developers form", "extracontent_developers", -225.0f, false);

    m_tabGroup->SetActiveTab(0, false);
    cMatrix local;
    // Squeezed flat at the screen's own depth: the standard dialogs (the
    // locked tabs' note, the wallpaper's outcome) lie in front of it.
    local.SetScaleTranslation(cVector3(0.0f, 0.0f, 0.0f), cVector3(1.0f, 1.0f, 0.01f));
    // The page depths shrink a hundredfold with the book: -225 becomes -2.25, and the order among
    // the pages is kept.
    GetTransform().SetLocalMatrix(local);

    SetHandlerByName("puzzle_gallery", "on_click",
                     MakeDelegate(this, &cExtraContentForm::OnPuzzleGalleryClick));
    SetHandlerByName("minigame_gallery", "on_click",
                     MakeDelegate(this, &cExtraContentForm::OnMinigameGalleryClick));
    m_closeSound.SetByName("journal_page");
}

void cExtraContentForm::AddPage(const char* tabName, cGameForm* page, float depth) {
    SetLocalDepth(page, depth);
    m_tabGroup->AddTab(GetNode().FindChild(tabName), page);
}

cExtraContentPage* cExtraContentForm::AddGalleryPage(const char* tabName, const char* pageName,
                                                     const char* pictures, float depth, bool setVisible) {
    if (!GetNode().FindChild(tabName))
        return nullptr;
    auto* page = new cExtraContentPage(pageName, this);
    // IsPictureEnlarged finds the gallery by this very name, so both must change together.
    auto* gallery = new cPictureGallery("gallery", page);
    cSlideShowForm* slides = gallery->GetSlideShow();
    slides->LoadControls(kPreviewModel);
    gallery->SetPictures(pictures);
    slides->SetSetButtonVisible(setVisible);
    slides->SetDarkVisible(true);
    AddPage(tabName, page, depth);
    return page;
}

void cExtraContentForm::BuildMusicPage(float depth) {
    if (!GetNode().FindChild(kMusicTab))
        return;
    auto* page = new cExtraContentPage("video form", this);
    auto* videos = new cVideoGallery("gallery", page);
    videos->SetPictures("extracontent_video");
    // Must come before the loop, which looks for the tracks inside the page. When the list cannot
    // be added, the page still goes into the book with its videos.
    if (!AddModelChild(*page, kTrackListModel))
        LOG_WARNING("extras: no track list \"%s\"", kTrackListModel);
    for (int n = 1; n <= kMaxTracks; ++n) {
        cGameObject* track = page->GetNode().FindDescendant("track_" + std::to_string(n));
        // The numbers must run without a gap: with track_1, track_2 and track_4 the loop ends at
        // 3, and track_4 gets no handlers.
        if (!track)
            break;
        track->SetEventHandler("on_play", MakeDelegate([](cGameObject*) { return true; }));
        track->SetEventHandler("on_stop", MakeDelegate(this, &cExtraContentForm::OnTrackStopped));
    }
    AddPage(kMusicTab, page, depth);
}

cGameForm* cExtraContentForm::GetPage(const std::string& tabName) const {
    for (size_t i = 0; i < m_tabGroup->GetTabCount(); ++i)
        if (m_tabGroup->GetTab(i)->GetName() == tabName)
            return m_tabGroup->GetPage(i);
    return nullptr;
}

// Serves both the tracks' "on_stop" event and Show, which passes null, so the argument must stay
// unused. Without a player or the theme's sound nothing is switched.
bool cExtraContentForm::OnTrackStopped(cGameObject*) {
    cSoundHandle theme(cMainMenuForm::kThemeMusic);
    if (cSoundPlayer* player = GetSoundPlayer(); player && theme)
        player->SwitchMusic(theme, cSoundPlayer::kDefaultMusicFadeTime);
    return true;
}

void cExtraContentForm::Show() {
    // Read at each show, so a chapter finished since the last one opens the tabs without
    // rebuilding the book.
    const bool unlocked = IsExtrasUnlocked();
    // A locked tab looks dimmed, so the player sees it before clicking.
    const float shade = unlocked ? 1.0f : kLockedTabShade;
    for (const char* locked : {kMusicTab, kHistoryTab})
        if (cGameObject* tab = GetNode().FindChild(locked)) {
            tab->GetProperties().SetEnabled(unlocked);
            tab->GetTransform().SetColor(shade, shade, shade, 1.0f);
        }
    OnTrackStopped(nullptr);
    cScreenBookForm::Show();
}

void cExtraContentForm::Close() {
    cScreenBookForm::Close();
    if (cSoundPlayer* player = GetSoundPlayer())
        player->StopMusic(0.0f);
}

// Looks at the pages of all tabs, not just the active one. The cast skips a child named "gallery"
// that is not a picture gallery.
bool cExtraContentForm::IsPictureEnlarged() const {
    for (size_t i = 0; i < m_tabGroup->GetTabCount(); ++i) {
        cGameForm* page = m_tabGroup->GetPage(i);
        const auto* gallery =
            page ? dynamic_cast<cPictureGallery*>(page->GetNode().FindChild("gallery")) : nullptr;
        if (gallery && gallery->GetSlideShow()->IsOpen())
            return true;
    }
    return false;
}

void cExtraContentForm::Update(float dt) {
    if (cGameObject* close = GetNode().FindChild("close"))
        close->GetProperties().SetVisible(!IsPictureEnlarged());
    cScreenBookForm::Update(dt);
}

bool cExtraContentForm::IsLockedTabUnderPointer() {
    for (const char* locked : {kMusicTab, kHistoryTab}) {
        cGameObject* tab = GetNode().FindChild(locked);
        if (tab && !tab->IsEnabled() && tab->HitTestModel())
            return true;
    }
    return false;
}

bool cExtraContentForm::HandleInput() {
    // While the book appears the input is reported as taken, and neither the locked-tab test nor
    // the base class gets to see it.
    if (GetState() == gfsAppear)
        return true;
    // The note opens on the press of the button, and not while a standard dialog is up, so a click
    // on the note itself cannot open a second one.
    if (WidgetInputWentDown(kInputCodeMouseLeft) && !cGamePanel::IsStandardDialogShown() &&
        IsLockedTabUnderPointer())
        cStandardDialogs::OkById("extracontent_title", kLockedText);
    return cScreenBookForm::HandleInput();
}

bool cExtraContentForm::OnPuzzleGalleryClick(cGameObject*) {
    // A click outside the working state is taken but starts nothing, so a book that is closing
    // cannot launch a gallery.
    if (GetState() == gfsWorking)
        cMainMenuForm::StartGalleryAt(kPuzzleGallery);
    return true;
}

bool cExtraContentForm::OnMinigameGalleryClick(cGameObject*) {
    if (GetState() == gfsWorking)
        cMainMenuForm::StartGalleryAt(kMinigameGallery);
    return true;
}

void InstallExtraContent() {
    // The builder captures nothing, so it can be kept beyond this call. An empty name falls back
    // to "extra_content"; the model is kModelName either way.
    cFormNavigator::GetInstance()->RegisterScreenBuilder(
        eScreen::ExtraContent, [](const std::string& name) -> cGameForm* {
            return new cExtraContentForm(name.empty() ? "extra_content" : name);
        });
}

void UninstallExtraContent() {
    // An empty function takes the builder's place; without a navigator there is nothing to undo.
    if (cFormNavigator::IsCreated())
        cFormNavigator::GetInstance()->RegisterScreenBuilder(eScreen::ExtraContent, {});
}

/*
 * Keeps script-opened forms in three maps by name and asks the installed factory for those that
 * are missing. Pop-up and effect forms take two calls, one that makes the form and a later one
 * that shows it; showing a name that was not made does not make it. Mini-game forms are made by
 * the first request and handed back unshown. A cache becomes the active one in its constructor,
 * and ResumeGameMusic goes through that pointer to end the pause that ShowEffectForm begins.
 */
#include "game/logic/FormCache.h"

#include "core/Log.h"
#include "engine/widgets/GameForm.h"
#include "game/logic/CutScene.h"
#include "game/logic/GameMusicManager.h"
#include "game/logic/LocationForm.h"
#include "game/logic/RoleSlot.h"
#include "game/logic/ScreenFlowRole.h"

#include <algorithm>
#include <atomic>

namespace {

cFormCacheFactory* s_factory = nullptr;
// The cache of the running game, for ResumeGameMusic. The game screen (and
// with it its cache) is built on a loader thread while the main thread may
// already ask, so the pointer is handed over atomically.
std::atomic<cFormCache*> s_active{nullptr};

// The completion effects play over a finished scene: the effect forms stay
// loaded for them, since releasing would stall the very moment they show.
bool IsCompletionEffect(const std::string& name) {
    return name == "level_complete_sfx" || name == "ispy_complete" || name == "minigame_effect";
}

cGameObject* CurrentLocation() {
    return GetRole<cScreenFlowRole>().GetTopLocation();
}

}  // namespace

void SetFormCacheFactory(cFormCacheFactory* factory) {
    s_factory = factory;
}

cFormCacheFactory* GetFormCacheFactory() {
    return s_factory;
}

cFormCache::cFormCache(GameMusicManager* music) : m_music(music) {
    s_active.store(this, std::memory_order_release);
}

// The active pointer is cleared only while it still names this cache. If a second cache was built
// before this one is destroyed, the exchange fails and the newer one stays active.
cFormCache::~cFormCache() {
    UnregisterOverlay(eOverlay::Minigame, this);
    cFormCache* self = this;
    s_active.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}

void cFormCache::Create(FormMap& forms, const std::string& name, const char* kind, FactoryMethod create) {
    if (forms.count(name))
        return;
    if (!s_factory) {
        LOG_WARNING("cFormCache: no %s form %s: no form factory is installed", kind, name.c_str());
        return;
    }
    // A null answer is not stored, so the next request for the same name asks the factory again,
    // unlike in GetMinigameForm.
    if (cGameForm* form = (s_factory->*create)(name, CurrentLocation()))
        forms[name] = form;
}

void cFormCache::CreatePopupForm(const std::string& name) {
    Create(m_popupForms, name, "pop-up", &cFormCacheFactory::CreatePopupForm);
}

void cFormCache::CreateEffectForm(const std::string& name) {
    Create(m_effectForms, name, "effect", &cFormCacheFactory::CreateEffectForm);
}

cGameForm* cFormCache::Show(const FormMap& forms, const std::string& name) {
    GetRole<cScreenFlowRole>().ClearTooltip();
    auto found = forms.find(name);
    if (found == forms.end())
        return nullptr;
    found->second->Show();
    return found->second;
}

cGameForm* cFormCache::ShowPopupForm(const std::string& name) {
    return Show(m_popupForms, name);
}

cGameForm* cFormCache::FindPopupForm(const std::string& name) const {
    auto found = m_popupForms.find(name);
    return found == m_popupForms.end() ? nullptr : found->second;
}

cGameForm* cFormCache::ShowEffectForm(const std::string& name) {
    if (m_music)
        m_music->Pause();
    // The first ordinary effect releases every effect form, the one about to show included, which
    // loads again in Show. Showing "ispy_complete" first leaves the flag unset, so a later
    // ordinary effect still triggers the release.
    if (!m_effectsReleased && !IsCompletionEffect(name)) {
        if (s_factory)
            for (auto& [effectName, form] : m_effectForms)
                s_factory->ReleaseEffectResources(*form);
        m_effectsReleased = true;
    }
    return Show(m_effectForms, name);
}

cGameForm* cFormCache::GetMinigameForm(const std::string& name) {
    auto found = m_minigameForms.find(name);
    if (found != m_minigameForms.end())
        return found->second;
    cGameForm* form = nullptr;
    if (s_factory)
        form = s_factory->CreateMinigameForm(name, CurrentLocation());
    if (!form)
        LOG_WARNING("cFormCache: no mini-game form %s", name.c_str());
    // Null is stored as well, so the warning comes once per name until Clear. Loops over this map
    // must therefore test each form for null.
    m_minigameForms[name] = form;
    return form;
}

void cFormCache::HideMinigames() {
    for (auto& [name, form] : m_minigameForms)
        if (form)
            form->GetProperties().SetVisible(false);
}

namespace {

// A form that is disappearing no longer counts, so CloseMinigames does not close it a second time.
bool IsOnScreen(const cGameForm* form) {
    return form && (form->GetState() == gfsAppear || form->GetState() == gfsWorking);
}

}  // namespace

bool cFormCache::IsMinigameOpen() const {
    return std::any_of(m_minigameForms.begin(), m_minigameForms.end(),
                       [](const auto& entry) { return IsOnScreen(entry.second); });
}

bool cFormCache::IsCutSceneOpen() const {
    return std::any_of(m_popupForms.begin(), m_popupForms.end(),
                       [](const auto& entry) { return IsOpenCutScene(entry.second); });
}

void cFormCache::CloseMinigames() {
    for (auto& [name, form] : m_minigameForms)
        if (IsOnScreen(form))
            form->Close();
}

// The released flag is kept, so the release in ShowEffectForm happens at most once in the life of
// a cache.
void cFormCache::Clear() {
    m_popupForms.clear();
    m_effectForms.clear();
    m_minigameForms.clear();
}

cFormCache* GetActiveFormCache() {
    return s_active.load(std::memory_order_acquire);
}

void ResumeGameMusic() {
    // One load serves both the test and the call, so both see the same cache even if the pointer
    // changes in between.
    cFormCache* active = s_active.load(std::memory_order_acquire);
    if (active && active->GetMusicManager())
        active->GetMusicManager()->Resume();
}

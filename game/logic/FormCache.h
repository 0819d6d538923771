#pragma once
// The forms that scripts open while playing, each made once under its name
// and reused: pop-up forms (comics pages that wait for a key), effect forms
// (short model animations such as the completion effects) and mini-game
// forms. A form is made under the location that is current when it is
// first asked for.
//
// The form classes live in the screens and mini-game layers above this
// one; they are made through the factory those layers install
// (SetFormCacheFactory). Without one every request is answered with no
// form, which the callers treat like an unknown name.
//
// Ownership: the tree owns the forms (children of their location); the
// maps only point to them, so the game screen calls Clear right after it
// has deleted the location they belong to. The game screen owns the cache
// and hands it its music manager, which outlives it; it registers the cache
// as the mini-game overlay (Overlay.h) while it is published.
//
// Main thread only.

#include "game/logic/Overlay.h"

#include <map>
#include <string>

class cGameForm;
class cGameObject;
class GameMusicManager;

class cFormCacheFactory {
public:
    virtual ~cFormCacheFactory() = default;

    // Each returns a new form under parent (the current location), or null
    // when the kind has no form of that name.
    virtual cGameForm* CreatePopupForm(const std::string& name, cGameObject* parent) = 0;
    virtual cGameForm* CreateEffectForm(const std::string& name, cGameObject* parent) = 0;
    // An unknown name gets the factory's fallback form, or null when it has
    // none.
    virtual cGameForm* CreateMinigameForm(const std::string& name, cGameObject* parent) = 0;
    // The effect form drops what it loaded for playing; it loads it again
    // when shown.
    virtual void ReleaseEffectResources(cGameForm& form) = 0;
};

// Null removes the factory; it must outlive its installation.
void SetFormCacheFactory(cFormCacheFactory* factory);
cFormCacheFactory* GetFormCacheFactory();

class cFormCache : public cOverlay {
public:
    // The music manager (may be null) is paused while effect forms play.
    explicit cFormCache(GameMusicManager* music);
    ~cFormCache() override;
    cFormCache(const cFormCache&) = delete;
    cFormCache& operator=(const cFormCache&) = delete;

    // Makes the form unless one of that name exists.
    void CreatePopupForm(const std::string& name);
    // Clears the tooltip and shows the form; null (nothing shown) when it
    // was never made.
    cGameForm* ShowPopupForm(const std::string& name);
    // The pop-up form made under that name; null when none was.
    cGameForm* FindPopupForm(const std::string& name) const;
    void CreateEffectForm(const std::string& name);
    // Pauses the music, releases the effect forms' resources the first time
    // an effect other than the completion effects is shown, then as
    // ShowPopupForm.
    cGameForm* ShowEffectForm(const std::string& name);
    // Made on first use; an answer of no form is kept too, so a name is
    // asked of the factory once.
    cGameForm* GetMinigameForm(const std::string& name);
    // Every mini-game form is made invisible (after a saved game is restored).
    void HideMinigames();
    // A mini-game form is appearing or working.
    bool IsMinigameOpen() const;
    // Every mini-game form that is appearing or working closes (its
    // location closes under it); it keeps the result it has.
    void CloseMinigames();
    // A pop-up form that is a cut-scene (CutScene.h: a comic) is appearing,
    // working or disappearing.
    bool IsCutSceneOpen() const;
    // The mini-game overlay.
    bool IsOverlayOpen() const override { return IsMinigameOpen(); }
    void HideOverlay() override { HideMinigames(); }
    void CloseOverlay() override { CloseMinigames(); }
    // Forgets every form without deleting it.
    void Clear();

    GameMusicManager* GetMusicManager() const { return m_music; }
    bool AreEffectsReleased() const { return m_effectsReleased; }

private:
    using FormMap = std::map<std::string, cGameForm*>;

    using FactoryMethod = cGameForm* (cFormCacheFactory::*)(const std::string&, cGameObject*);

    static cGameForm* Show(const FormMap& forms, const std::string& name);
    // Makes the form of the kind ("pop-up", "effect") through the factory's
    // method unless the map has one of that name.
    void Create(FormMap& forms, const std::string& name, const char* kind, FactoryMethod create);

    GameMusicManager* m_music;
    FormMap m_popupForms;
    FormMap m_effectForms;
    FormMap m_minigameForms;
    bool m_effectsReleased = false;
};

// The form cache of the running game; null when no game screen exists.
cFormCache* GetActiveFormCache();

// The music of the running game resumes (after a movie or an effect); the
// form cache of the running game reaches its music manager. Nothing when no
// game runs.
void ResumeGameMusic();

#pragma once
// The named pop-up forms that scripts show, close and query over the
// current location, and the slot of the cut-scene movie form.
//
// A form is listed once under its name (the first one listed wins); a name
// not listed is answered with null or false. "movie_form" is never looked
// up in the list: it always names the movie form slot. The movie form is
// made on demand by the maker that the movie layer installs; without one
// the slot stays empty.
//
// Ownership: the listed forms are scene objects owned by the tree. Those
// made by AddSimpleForm are children of the location form that was current
// when they were made, so the game screen calls Clear right after it has
// deleted that location: the manager only points to its forms and must not
// be asked about them in between. The game screen owns the manager and
// registers it as the forms overlay (Overlay.h) while it is published.
//
// Main thread only.

#include "game/logic/Overlay.h"

#include <functional>
#include <string>
#include <vector>

class cGameForm;
class cGameObject;
class cSimpleForm;

class FormsManager : public cOverlay {
public:
    static constexpr const char* kMovieFormName = "movie_form";

    FormsManager() = default;
    ~FormsManager() override;
    FormsManager(const FormsManager&) = delete;
    FormsManager& operator=(const FormsManager&) = delete;

    // Builds the movie form under the given name and parent; null when it
    // cannot.
    using MovieFormMaker = std::function<cGameForm*(const std::string& name, cGameObject* parent)>;
    // Installed once by the layer that plays movies; an empty maker removes it.
    static void SetMovieFormMaker(MovieFormMaker maker);

    // "movie_form": the movie form slot as it is; otherwise the first listed
    // form of that name. Names are case-sensitive.
    cGameForm* FindForm(const std::string& name) const;
    // Shows the form unless it is already appearing or working; showing it
    // takes this frame's press away from the location, so the click that
    // opened the form does not reach the scene under it. Null when unknown.
    cGameForm* ShowForm(const std::string& name);
    // Closes the form when it is visible and not already disappearing.
    void CloseForm(const std::string& name);
    // Appearing, working or disappearing.
    bool IsFormOpen(const std::string& name) const;
    // Appearing, or on the object manager's modal stack.
    bool IsFormOnTop(const std::string& name) const;
    // The movie form or any listed form is appearing, working or disappearing.
    bool IsAnyFormOpen() const;
    // The movie form or a listed cut-scene (CutScene.h) is appearing,
    // working or disappearing.
    bool IsCutSceneOpen() const;
    // The forms overlay.
    bool IsOverlayOpen() const override { return IsAnyFormOpen(); }

    // Appended unless a form of its name is listed already. Null is ignored.
    void AddForm(cGameForm* form);
    // A cSimpleForm built from the scene model of that name, as a child of
    // the current location form, listed and returned. An existing form of
    // that name is returned instead (it is reused). Null, with a logged
    // error, when there is no current location or no such model.
    cGameForm* AddSimpleForm(const std::string& name);
    // The movie form, made under the current location form when there is
    // none and create is set (and a maker is installed).
    cGameForm* GetMovieForm(bool create);

    // Every listed form that is disappearing is put into closed at once:
    // its location is going and will not update it to the end.
    void FinishDisappearingForms();
    // Forgets every form (none is deleted: they die with their parents).
    void Clear();

    const std::vector<cGameForm*>& GetForms() const { return m_forms; }

private:
    cGameForm* FindListed(const std::string& name) const;

    std::vector<cGameForm*> m_forms;
    cGameForm* m_movieForm = nullptr;
};

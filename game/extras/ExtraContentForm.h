#pragma once
// The extras book ("extra_content"), the screen the main menu's extras
// button opens in its place. Six tabs along the book's edge switch between
// six pages: wallpapers, history, outtakes, music (the videos and the
// soundtrack), concept art and developers; a tab is built only when the
// book's model has a direct child of its name. The picture pages are
// galleries with a slide show (the wallpapers' one can "set" a picture as
// the desktop's wallpaper); the history is a slide show of its own pages.
// The music and history tabs open only once the player has finished the
// chapter ("global.vx_finished"); a click on one of them before that tells
// the player so. Two signs lead into the puzzle and the mini-game galleries
// (the game screen, from where the in-game menu leads back to the main
// menu); "close" leads back to the main menu.
//
// While the book is up the menu's theme plays; a soundtrack entry replaces
// it and stopping the entry brings it back; closing the book stops the
// music (the main menu starts its theme again).
//
// The form navigator builds the book on its loader thread (the constructor
// touches only its own subtree) and reaches it through cNavigatorScreen.
//
// Ownership: the tree owns the book; the book owns its tab group and pages
// as children. Main thread only after construction.

#include "game/screens/FadeForm.h"
#include "game/screens/ScreenBookForm.h"
#include "game/logic/FormNavigator.h"

#include <string>

class cTabGroup;

// A page of the book: reacts to input only while fully shown.
class cExtraContentPage : public cFadeForm {
public:
    cExtraContentPage(const std::string& name, cGameObject* parent) : cFadeForm(name, parent) {}
    void SelectState(int state) override;
};

class cExtraContentForm : public cScreenBookForm, public cNavigatorScreen {
public:
    static constexpr const char* kModelName = "extracontent_diary";
    static constexpr const char* kPreviewModel = "extracontent_preview";
    static constexpr const char* kTrackListModel = "extracontent_tracklist";
    static constexpr const char* kUnlockVariable = "global.vx_finished";
    static constexpr const char* kLockedText = "extracontent_full_text";
    static constexpr const char* kPuzzleGallery = "gallery_puzzles";
    static constexpr const char* kMinigameGallery = "gallery_minigames";

    explicit cExtraContentForm(const std::string& name);

    bool HandleInput() override;
    // The book's own "close" hides while a picture is enlarged: the viewer
    // brings its own, and an open window shows one close button.
    void Update(float dt) override;
    void Show() override;
    void Close() override;

    // cNavigatorScreen.
    void SetBackHandler(cDelegateHandle handler) override { SetOnClose(std::move(handler)); }

    // The menu's theme comes back (or goes on).
    bool OnTrackStopped(cGameObject*);
    bool OnPuzzleGalleryClick(cGameObject*);
    bool OnMinigameGalleryClick(cGameObject*);

    cTabGroup* GetTabGroup() const { return m_tabGroup; }
    // The page of a tab by the tab's name; null when the tab was not built.
    cGameForm* GetPage(const std::string& tabName) const;

private:
    void AddPage(const char* tabName, cGameForm* page, float depth);
    cExtraContentPage* AddGalleryPage(const char* tabName, const char* pageName, const char* pictures,
                                      float depth, bool setVisible);
    void BuildMusicPage(float depth);
    bool IsLockedTabUnderPointer();
    // A gallery's viewer is open (or opening or closing).
    bool IsPictureEnlarged() const;

    cTabGroup* m_tabGroup = nullptr;
};

// Registers the extras book with the form navigator.
void InstallExtraContent();
void UninstallExtraContent();

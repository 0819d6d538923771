#pragma once
// A picture viewer: one page on show at a time out of the objects of a
// scene model (its root's direct children, in name order) or of a numbered
// series of models ("<name>_1", "<name>_2", ... up to the first missing
// one). "next" and "prev" cross-fade to the neighbour page in 0.3 s (clicks
// during a cross-fade are ignored), "close" closes the viewer and "set"
// makes the page's picture (the texture named like the page) the desktop's
// wallpaper, telling the player whether it was installed, only saved (and
// where) or failed. The controls come from their own model ("menu"); the
// pages from "pictures". Used as a full page (the extras' history) or as
// the modal enlargement of a picture gallery.
//
// The viewer keeps the page last seen across openings.
//
// Ownership: the tree owns the viewer; the viewer owns the pages root and
// the controls root as children (replaced ones go with DeleteLater). Main
// thread only after construction.

#include "engine/scene/AnimationTrack.h"
#include "game/screens/FadeForm.h"

#include <string>
#include <vector>

class cSlideShowForm : public cFadeForm {
public:
    static constexpr float kCrossFadeTime = 0.3f;
    // Depths of the page leaving and of the page coming (in front).
    static constexpr float kOldPageDepth = -10.0f;
    static constexpr float kNewPageDepth = -11.0f;

    cSlideShowForm(const std::string& name, cGameObject* parent, bool modal);

    void Update(float dt) override;
    void Show() override;
    void Close() override;

    void LoadPages(const std::string& modelName);
    void LoadControls(const std::string& modelName);
    // Ignored while a cross-fade runs and for an index outside the pages.
    void ShowPage(int index, bool animate);
    // The first page of exactly that name, else -1.
    int FindPage(const std::string& name) const;
    // Stage 0 of the page's first material takes the texture.
    void SetPageTexture(size_t index, class cTextureResource* texture);

    void SetSetButtonVisible(bool visible) { SetControlVisible("set", visible); }
    void SetCloseButtonVisible(bool visible) { SetControlVisible("close", visible); }
    void SetDarkVisible(bool visible) { SetControlVisible("dark", visible); }

    int GetCurrentPage() const { return m_currentPage; }
    size_t GetPageCount() const { return m_pages.size(); }
    cGameObject* GetPage(size_t index) const { return index < m_pages.size() ? m_pages[index] : nullptr; }
    cGameObject* GetControls() const { return m_controls; }
    bool IsCrossFading() const { return m_fadeOutTrack.IsPlaying() || m_fadeInTrack.IsPlaying(); }

    bool OnNext(cGameObject*);
    bool OnPrev(cGameObject*);
    bool OnCloseClick(cGameObject*);
    bool OnSetWallpaper(cGameObject*);

private:
    void SetControlVisible(const char* name, bool visible);
    void BuildTracks();

    std::vector<cGameObject*> m_pages;
    cGameObject* m_pagesRoot = nullptr;
    cGameObject* m_controls = nullptr;
    int m_currentPage = 0;
    cAnimationTrack m_fadeOutTrack;
    cAnimationTrack m_fadeInTrack;
    bool m_modal = false;
};

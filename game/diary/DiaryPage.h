#pragma once
// The diary's journal: the pages the story adds (the profile's journal
// entries, each the name of a model holding one half-page picture), shown
// two at a time as spreads. Spread k holds entries 2k (left, placed at
// "page_left") and 2k + 1 (right, at "page_right"); "prev" and "next" turn
// the spreads with a 0.2 s fade, "scroll/page" shows the spread's number
// from 1. Half-pages are made when their spread is first shown and freed
// when the journal closes, except those on screen.
//
// Ownership: a scene object owned by the tree (the diary makes it as its
// child); the half-pages are its children. Main thread only.

#include "game/screens/FadeForm.h"

#include <array>
#include <string>
#include <vector>

class cDiary;

// What a spread of a journal with a number of entries shows.
struct sJournalSpread {
    bool prevEnabled = false;
    bool nextEnabled = false;
    int left = -1;   // entry index of the left half-page, -1 for none
    int right = -1;  // entry index of the right half-page, -1 for none

    bool operator==(const sJournalSpread&) const = default;
};
// Spreads of a journal of n entries: (n + 1) / 2.
int JournalSpreadCount(int entries);
// The spread the diary opens on: the last one, 0 for an empty journal.
int JournalLastSpread(int entries);
sJournalSpread JournalSpreadAt(int entries, int spread);

class cDiaryPage : public cFadeForm {
public:
    static constexpr const char* kObjectName = "journal";
    static constexpr const char* kModelName = "diary_journal";
    static constexpr float kPageStep = 0.01f;

    cDiaryPage(const std::string& name, cGameObject* parent);

    void SetDiary(cDiary* diary) { m_diary = diary; }
    // Ignored while a half-page of the spread on screen fades; a spread
    // outside the journal only sets the arrows.
    void ShowPage(int spread, bool animated);
    void Show() override;
    // Only while appearing or working.
    void Close() override;
    bool HandleInput() override;

    int GetSpread() const { return m_spread; }
    // The half-page of a spread (0 left, 1 right); null when not made.
    cFadeForm* GetHalfPage(int spread, int half) const;

private:
    struct sDiarySpread {
        std::array<cFadeForm*, 2> halves{};
    };

    bool IsSpreadFading(int spread) const;
    cFadeForm* MakeHalfPage(int spread, int half, const std::string& model);
    static void SetHalfState(cFadeForm* page, bool show, bool animated);

    int m_spread = 0;
    std::vector<sDiarySpread> m_spreads;
    cGameObject* m_next = nullptr;
    cGameObject* m_prev = nullptr;
    cGameObject* m_pageNumber = nullptr;
    cGameObject* m_pageLeft = nullptr;
    cGameObject* m_pageRight = nullptr;
    cDiary* m_diary = nullptr;
};

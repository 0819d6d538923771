#pragma once
// The strategy guide: an illustrated walkthrough shown as a book, as a
// screen of the form navigator or over the running game (which it pauses
// once the game panel has gone). Page 1 is the home page with up to 29
// chapter buttons ("chapter_"N, each with its first page in "page"); every
// further page is made when it is turned to: the walkthrough text
// "vx\strategy_guide\strategy_text_"P and either one small picture with the
// chapter's title or a picture gallery of one to four pictures, which a
// click enlarges in the gallery's slide show over the book.
//
// The pages come from the XML resource "strategy_guide": the root's
// "pictures" gives the page count and "picprefix" the prefix of the picture
// names; each child with an "id" page number lists its pictures in its
// children's "id". A page without a list shows the picture named by the
// prefix and its number less one in three digits ("...001" on page 2).
// Page numbers outside 1..the page count are ignored and the count is
// capped, so damaged data cannot grow the tables; there is always the home
// page.
//
// Ownership: a scene object owned by the tree; the fading form
// "fade_parent" holds the book model and the page forms. The page left
// behind by a turn is closed and let go at the next turn (DeleteLater, as it
// is still in the tree). Main thread only after construction, which runs on
// a loader thread while the form is detached.

#include "game/screens/ScreenBookForm.h"
#include "game/logic/FormNavigator.h"

#include <map>
#include <string>
#include <vector>

class cFadeForm;

class cStrategyGuideForm : public cScreenBookForm, public cNavigatorScreen {
public:
    static constexpr const char* kFormName = "strategy_guide";
    static constexpr const char* kDataResource = "strategy_guide";
    static constexpr const char* kBookModel = "extracontent_strategy";
    static constexpr const char* kHomeModel = "strategy_guide_page_home";
    // The controls of the slide shows that enlarge a page's pictures.
    static constexpr const char* kSlideShowControls = "strategy_close";
    static constexpr const char* kDefaultPrefix = "velmora-toyvault-story";
    static constexpr const char* kMarkColour = "0xfff9bd7c";
    static constexpr const char* kPlainColour = "0xfffffcf3";
    static constexpr int kChapterCount = 29;
    // More pages than any guide needs; a larger count is taken as this.
    static constexpr int kMaxPages = 999;
    static constexpr size_t kMaxPictures = 4;

    cStrategyGuideForm(const std::string& name, cGameObject* parent);

    bool HandleInput() override;
    void Update(float dt) override;
    void Show() override;
    void Close() override;
    bool IsDisappearDone(float dt) override;
    void SetBackHandler(cDelegateHandle handler) override { SetOnClose(std::move(handler)); }

    // Turns to the page; ignored outside 1..the page count.
    void GoToPage(int page);

    int GetPageCount() const { return m_pageCount; }
    int GetCurrentPage() const { return m_currentPageNum; }
    int GetChapterPage() const { return m_chapterPage; }
    const std::string& GetPicturePrefix() const { return m_picturePrefix; }
    // The pictures listed for the page (empty when none).
    const std::vector<std::string>& GetPageEntries(int page) const;
    cGameForm* GetShownPage() const { return m_shownPage; }
    cGameForm* GetHomePage() const { return m_homePage; }
    cFadeForm* GetFadeParent() const { return m_fadeParent; }
    // The title of the last chapter that starts at or before the page.
    std::u16string ChapterTitleFor(int page) const;
    // The picture of a page without a list: the prefix and page - 1 in three
    // digits.
    std::string PictureNameFor(int page) const;

private:
    void ReadPages();
    void BindChapters();
    cGameForm* BuildPageForm(int page);
    void BuildPage(cGameObject* pageForm, int page, const cVector3& position);
    void MarkChapter();
    void SetButtonEnabled(cGameObject* button, bool enabled);

    bool OnNext(cGameObject*);
    bool OnPrev(cGameObject*);
    bool OnHome(cGameObject*);
    bool OnChapter(cGameObject* button);

    cFadeForm* m_fadeParent = nullptr;
    cGameForm* m_homePage = nullptr;
    cGameForm* m_shownPage = nullptr;
    cGameForm* m_sparePage = nullptr;
    cGameObject* m_nextButton = nullptr;
    cGameObject* m_prevButton = nullptr;
    cGameObject* m_homeButton = nullptr;
    // Index: page number; entry 0 unused.
    std::vector<std::vector<std::string>> m_pageEntries;
    int m_pageCount = 1;
    int m_currentPageNum = 0;
    int m_chapterPage = -1;
    std::string m_picturePrefix = kDefaultPrefix;
    std::map<int, std::u16string> m_chapterTitles;
    std::vector<cGameObject*> m_chapterButtons;
};

// Registers the guide's builder with the form navigator.
void InstallStrategyGuide();

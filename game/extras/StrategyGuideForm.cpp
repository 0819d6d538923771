/*
 * Runs a paged guide book: page 1 is a lasting home page with chapter buttons, and higher pages
 * are built when they are turned to, using picture ids read from XML. The constructor loads the
 * book, reads the page data, builds the home page and binds its chapters before it turns to page
 * 1. Turns go through GoToPage, which swaps the page forms, keeps the page just left for one more
 * turn and updates the navigation buttons. The last inner page visited decides which chapter is
 * marked at home.
 */
#include "game/extras/StrategyGuideForm.h"

#include "core/Log.h"
#include "core/NumberText.h"
#include "core/TextConvert.h"
#include "engine/image/TextureResource.h"
#include "engine/resources/TextManager.h"
#include "engine/resources/XmlResource.h"
#include "engine/scene/FormModel.h"
#include "engine/widgets/GameButton.h"
#include "game/screens/FadeForm.h"
#include "game/extras/PictureGallery.h"
#include "game/extras/SlideShowForm.h"
#include "game/logic/DiaryRole.h"
#include "game/logic/GameMainForm.h"
#include "game/panel/GamePanel.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string_view>

namespace {

// GetPageEntries returns a reference, so its "no such page" answer needs a list that outlives the
// call.
const std::vector<std::string> kNoPictures;

// The named texture on the first stage of the object's first material;
// false when the texture or the material is missing.
bool PutGuideTexture(cGameObject* object, const std::string& textureName) {
    // The temporary reference lives until the end of this statement, so the texture is held
    // throughout the call.
    return SetFirstStageTexture(object, cResourceRef<cTextureResource>(textureName).Get());
}

// The chapter button's normal colour, shown at once. The object's own
// "color" is its tint in four numbers, so the packed colour goes only into
// the button's look.
void SetChapterColour(cGameObject* chapter, const char* colour) {
    chapter->GetProperties().SetByName("color_n", colour);
    // An object of another type gets the attribute only and no redraw of its look.
    if (auto* button = dynamic_cast<cGameButton*>(chapter))
        button->UpdateStateVisual();
}

void SetLocalTranslation(cGameObject* object, const cVector3& at) {
    cMatrix local = object->GetTransform().GetLocalMatrix();
    // Only the translation is replaced; the scale and rotation in the matrix stay.
    local.PutTranslation(at);
    object->GetTransform().SetLocalMatrix(local);
}

// The attribute's value; empty when missing.
std::string GuideAttribute(const cXmlNode& node, std::string_view name) {
    const cXmlNode* attribute = node.FindAttribute(name);
    return attribute ? std::string(attribute->GetValue()) : std::string();
}

// A whole number read from text; -1 when the text is none.
long GuideNumber(const std::string& text) {
    long value = -1;
    // Negative numbers count as none, so -1 cannot be mistaken for a value; "0" is a valid result.
    if (!ParseWholeNumber(text, value) || value < 0)
        return -1;
    return value;
}

// A page number read from text: 0 when it is not a whole number up to the
// most pages a guide can have.
int GuidePageNumber(const std::string& text) {
    const long value = GuideNumber(text);
    // The range is checked while the value is still a long, so the cast to int cannot overflow.
    // Pages start at 1, which leaves 0 free to mean "no page".
    return value < 0 || value > cStrategyGuideForm::kMaxPages ? 0 : static_cast<int>(value);
}

}  // namespace

cStrategyGuideForm::cStrategyGuideForm(const std::string& name, cGameObject* parent)
    : cScreenBookForm(name, parent, "") {
    m_fadeParent = new cFadeForm("fade_parent", this);
    // Has to come before the lookups below, which search this model for the buttons.
    LoadFormModel(*m_fadeParent, kBookModel);

    m_nextButton = GetNode().FindDescendant("next");
    m_prevButton = GetNode().FindDescendant("prev");
    m_homeButton = GetNode().FindDescendant("home");
    if (m_nextButton)
        m_nextButton->SetEventHandler("on_click", MakeDelegate(this, &cStrategyGuideForm::OnNext));
    if (m_prevButton)
        m_prevButton->SetEventHandler("on_click", MakeDelegate(this, &cStrategyGuideForm::OnPrev));
    if (m_homeButton)
        m_homeButton->SetEventHandler("on_click", MakeDelegate(this, &cStrategyGuideForm::OnHome));
    // The handler belongs to the base class, so the object is cast to that class to match it in
    // the delegate.
    if (cGameObject* close = GetNode().FindDescendant("close"))
        close->SetEventHandler(
            "on_click", MakeDelegate(static_cast<cScreenBookForm*>(this), &cScreenBookForm::OnCloseClick));

    // Must run before the first GoToPage, which checks the page against the count set here.
    ReadPages();

    cMatrix local = cMatrix::Identity();
    // Squeezes the book's depth to a hundredth around -1000, so that it fills a thin slice: a
    // child at local depth -100 ends up at -1001.
    local.SetScaleTranslation(cVector3(0.0f, 0.0f, -1000.0f), cVector3(1.0f, 1.0f, 0.01f));
    GetTransform().SetLocalMatrix(local);

    m_homePage = new cFadeForm("page", m_fadeParent);
    LoadFormModel(*m_homePage, kHomeModel);
    m_homePage->GetProperties().SetVisible(false);
    // Needs the home model, whose objects the chapter buttons are, and must precede the first
    // turn, because GoToPage marks a chapter from the titles gathered here.
    BindChapters();
    GoToPage(1);
}

void cStrategyGuideForm::ReadPages() {
    // Slots are indexed by page number and slot 0 stays unused, so two slots are enough for the
    // home page alone when the data is missing.
    m_pageEntries.assign(2, {});
    cResourceRef<cXmlResource> data(kDataResource);
    if (!data) {
        LOG_WARNING("strategy guide: no \"%s\"; only the home page shows", kDataResource);
        return;
    }
    const cXmlNode& root = data->GetRoot();
    const std::string prefix = GuideAttribute(root, "picprefix");
    // Without the attribute the form keeps the prefix it already has.
    if (!prefix.empty())
        m_picturePrefix = prefix;
    const std::string count = GuideAttribute(root, "pictures");
    const long pages = GuideNumber(count);
    if (pages < 1)
        LOG_WARNING("strategy guide: the page count \"%s\" is no count; only the home page shows",
                    count.c_str());
    else if (pages > kMaxPages)
        LOG_WARNING("strategy guide: %ld pages are more than a guide can have; the first %d show", pages,
                    kMaxPages);
    // The clamp turns both "no number" (-1) and 0 into a single page and cuts a count that is too
    // high. An accepted count of 12 then gives 13 slots, 0 to 12.
    m_pageCount = static_cast<int>(std::clamp<long>(pages, 1, kMaxPages));
    m_pageEntries.assign(static_cast<size_t>(m_pageCount) + 1, {});
    for (const cXmlNode* pageNode = root.GetFirstChild(); pageNode; pageNode = pageNode->GetNext()) {
        const std::string id = GuideAttribute(*pageNode, "id");
        // An unreadable id becomes 0 and is skipped by the check below, so the index into the
        // slots stays in range.
        const int page = GuidePageNumber(id);
        if (page < 1 || page > m_pageCount) {
            LOG_WARNING("strategy guide: page \"%s\" is outside 1..%d; ignored", id.c_str(), m_pageCount);
            continue;
        }
        // Several nodes with the same page id add to one list in document order. A picture without
        // an id is left out, and the ones after it move up.
        for (const cXmlNode* picture = pageNode->GetFirstChild(); picture; picture = picture->GetNext()) {
            const std::string pictureId = GuideAttribute(*picture, "id");
            if (!pictureId.empty())
                m_pageEntries[static_cast<size_t>(page)].push_back(pictureId);
        }
    }
}

const std::vector<std::string>& cStrategyGuideForm::GetPageEntries(int page) const {
    if (page < 0 || static_cast<size_t>(page) >= m_pageEntries.size())
        return kNoPictures;
    return m_pageEntries[static_cast<size_t>(page)];
}

void cStrategyGuideForm::BindChapters() {
    TextManager* texts = GetTextManager();
    for (int i = 1; i <= kChapterCount; ++i) {
        // Buttons are numbered from 1 but their title texts from 0: "chapter_1" takes the text
        // ending in "chapter0".
        cGameObject* chapter = m_homePage->GetNode().FindDescendant("chapter_" + std::to_string(i));
        if (!chapter)
            continue;
        m_chapterButtons.push_back(chapter);
        chapter->SetEventHandler("on_click", MakeDelegate(this, &cStrategyGuideForm::OnChapter));
        // The button's own "page" attribute says where its chapter starts, and that start page is
        // the key of the title map. A button without a usable number gets no title, and clicking
        // it turns no page.
        const int page = GuidePageNumber(chapter->GetProperties().GetByName("page"));
        if (page != 0 && texts)
            m_chapterTitles[page] = texts->GetText("vx\\strategy_guide\\chapter" + std::to_string(i - 1));
    }
}

std::u16string cStrategyGuideForm::ChapterTitleFor(int page) const {
    // The chapter of a page is the one with the greatest start not above it. With starts 2, 10 and
    // 20, page 15 finds 20 as the first start beyond it and steps back to 10. A page before the
    // first start has no chapter and gets an empty title.
    auto after = m_chapterTitles.upper_bound(page);
    if (after == m_chapterTitles.begin())
        return {};
    return std::prev(after)->second;
}

std::string cStrategyGuideForm::PictureNameFor(int page) const {
    char digits[16];
    // Picture numbers run one behind the pages and have at least three digits: page 2 gives "001",
    // page 13 gives "012". Longer numbers are not cut, and the buffer has room for any int.
    std::snprintf(digits, sizeof(digits), "%03d", page - 1);
    return m_picturePrefix + digits;
}

void cStrategyGuideForm::SetButtonEnabled(cGameObject* button, bool enabled) {
    if (button)
        button->GetProperties().SetEnabled(enabled);
}

void cStrategyGuideForm::MarkChapter() {
    // -1 means that there is nothing to mark; HandleInput sets it once the pointer has touched a
    // chapter button.
    if (m_chapterPage == -1)
        return;
    auto after = m_chapterTitles.upper_bound(m_chapterPage);
    if (after == m_chapterTitles.begin())
        return;
    // The comparison is between texts, so the "page" attribute has to be written plainly, as "7"
    // and not "07", for its button to be marked.
    const std::string start = std::to_string(std::prev(after)->first);
    for (cGameObject* chapter : m_chapterButtons) {
        if (chapter->GetProperties().GetByName("page") != start)
            continue;
        SetChapterColour(chapter, kMarkColour);
    }
}

cGameForm* cStrategyGuideForm::BuildPageForm(int page) {
    // Built under the fade parent, like the home page, so that it belongs to the part of the book
    // that Show and Close fade.
    auto* form = new cFadeForm("page", m_fadeParent);
    cVector3 position;
    if (cGameObject* left = GetNode().FindDescendant("page_left"))
        position = left->GetTransform().GetLocalMatrix().GetTranslation();
    BuildPage(form, page, position);
    return form;
}

// Every page gets its text; the pictures depend on the data. Without entries the page shows one
// picture named after its number, together with the chapter title; with entries it gets a gallery
// instead.
void cStrategyGuideForm::BuildPage(cGameObject* pageForm, int page, const cVector3& position) {
    auto* pageObject = new cGameObject("page" + std::to_string(page), pageForm);
    const std::vector<std::string>& entries = GetPageEntries(page);
    const std::string number = std::to_string(page);
    // A missing text model does not end the work: the pictures below are still built.
    if (cGameObject* text = AddModelChild(
            *pageObject, entries.empty() ? "strategy_guide_page_text_0" : "strategy_guide_page_text",
            "text_page")) {
        if (cGameObject* body = text->GetNode().FindDescendant("text"))
            body->GetProperties().SetByName("text_id", "vx\\strategy_guide\\strategy_text_" + number);
        SetLocalTranslation(text, position);
    }
    if (entries.empty()) {
        const std::string picture = PictureNameFor(page);
        cResourceRef<cTextureResource> texture(picture);
        // Checked before the frame is added, so a page without a picture shows no empty frame.
        if (!texture)
            return;
        cGameObject* parent =
            AddModelChild(*pageObject, "strategy_guide_page_picture_1_small", "picture_parent");
        if (!parent)
            return;
        PutGuideTexture(parent->GetNode().FindDescendant("picture_1"), picture);
        if (cGameObject* title = parent->GetNode().FindDescendant("text_chapter"))
            title->GetProperties().SetWide("text", ChapterTitleFor(page));
        return;
    }
    // The page's own pictures: a gallery whose thumbnails enlarge in its
    // slide show.
    const size_t count = std::min(entries.size(), kMaxPictures);
    auto* gallery = new cPictureGallery("pictures", pageObject);
    gallery->GetSlideShow()->LoadControls(kSlideShowControls);
    gallery->SetPictures("strategy_guide_page_picture_" + std::to_string(count));
    SetLocalTranslation(gallery, position);
    gallery->LoadTextures();
    // Entry j dresses both thumbnail j and slide show page j. A missing texture leaves that place
    // as the model made it and does not shift the others.
    for (size_t j = 0; j < count; ++j)
        if (cResourceRef<cTextureResource> texture(m_picturePrefix + entries[j]); texture)
            gallery->SetPageTexture(j, texture.Get());
}

// Pages outside the book are refused before anything changes, which covers turning past either end
// and the 0 of an unreadable chapter number.
void cStrategyGuideForm::GoToPage(int page) {
    if (page < 1 || page > m_pageCount)
        return;
    cGameForm* next = nullptr;
    if (page == 1) {
        // The home page is made once and reused, while each visit to another page builds a new
        // form.
        m_homePage->GetProperties().SetVisible(true);
        next = m_homePage;
        SetButtonEnabled(m_homeButton, false);
        MarkChapter();
    } else {
        // Kept after the return home, where MarkChapter uses it to find the chapter last read.
        m_chapterPage = page;
        next = BuildPageForm(page);
        SetButtonEnabled(m_homeButton, true);
    }
    // The page left at the turn before is out of sight by now: it goes at
    // the next frame, after whatever still walks the tree this frame.
    if (m_sparePage && m_sparePage != m_homePage && m_sparePage != next && m_sparePage != m_shownPage)
        m_sparePage->DeleteLater();
    // Cleared before the leaving page may take the slot. Turning through 1, 2, 3, 4, page 2
    // becomes the spare at the turn to 3 and is deleted at the turn to 4. The home page can be the
    // spare too but is exempt from deletion.
    m_sparePage = nullptr;
    // Asking for the home page while it is on show must not close it, as it is also the next page.
    if (m_shownPage && m_shownPage != next) {
        SetLocalTranslation(m_shownPage, cVector3());
        m_shownPage->Close();
        // Forcing the states here and below makes the turn immediate instead of waiting for the
        // forms to fade.
        m_shownPage->SelectState(gfsClosed);
        m_sparePage = m_shownPage;
    }
    SetLocalTranslation(next, cVector3(0.0f, 0.0f, -100.0f));
    next->Show();
    next->SelectState(gfsWorking);
    m_shownPage = next;
    m_currentPageNum = page;
    if (cGameObject* number = GetNode().FindDescendant("current_page_num"))
        number->GetProperties().SetByName("text", std::to_string(page));
    SetButtonEnabled(m_prevButton, page > 1);
    SetButtonEnabled(m_nextButton, page < m_pageCount);
}

bool cStrategyGuideForm::OnNext(cGameObject*) {
    GoToPage(m_currentPageNum + 1);
    return true;
}

bool cStrategyGuideForm::OnPrev(cGameObject*) {
    GoToPage(m_currentPageNum - 1);
    return true;
}

bool cStrategyGuideForm::OnHome(cGameObject*) {
    GoToPage(1);
    return true;
}

// The target is read from the clicked button, so one handler serves all chapters.
bool cStrategyGuideForm::OnChapter(cGameObject* button) {
    if (button)
        GoToPage(GuidePageNumber(button->GetProperties().GetByName("page")));
    return true;
}

void cStrategyGuideForm::Show() {
    // The visible book hangs under the fade parent, a form with a state of its own, so it has to
    // be shown and closed along with this one.
    m_fadeParent->Show();
    cScreenBookForm::Show();
}

void cStrategyGuideForm::Close() {
    m_fadeParent->Close();
    cScreenBookForm::Close();
    // Runs after both forms are told to close, so an active minigame takes part again once the
    // guide is going.
    if (cGameObject* minigame = GetActiveMinigame())
        minigame->GetProperties().SetEnabled(true);
}

bool cStrategyGuideForm::IsDisappearDone(float /*dt*/) {
    // The form's own disappearing lasts as long as the fade parent's, so the book is not cut off
    // in the middle of its fade.
    return m_fadeParent->GetState() != gfsDisappear;
}

void cStrategyGuideForm::Update(float dt) {
    if (GetState() == gfsWorking) {
        GameMainForm* game = GetGameMainForm();
        cGamePanel* panel = GetGamePanel();
        // Checked on each update while the guide is open, so a game resumed by something else is
        // paused again. A panel that is disappearing holds this off.
        if (game && panel && !game->IsPaused() && !panel->IsDisappearing())
            game->SetPaused(true);
    }
    cScreenBookForm::Update(dt);
}

bool cStrategyGuideForm::HandleInput() {
    // The mark lasts until the pointer first touches any chapter button. Then all buttons return
    // to the plain colour, and the -1 keeps this from running again until another inner page has
    // been visited.
    if (m_homePage->GetProperties().IsVisible() && m_chapterPage != -1) {
        const bool touched = std::any_of(m_chapterButtons.begin(), m_chapterButtons.end(),
                                         [](cGameObject* chapter) { return chapter->HitTestModel(); });
        if (touched) {
            for (cGameObject* chapter : m_chapterButtons) {
                SetChapterColour(chapter, kPlainColour);
            }
            m_chapterPage = -1;
        }
    }
    return cScreenBookForm::HandleInput();
}

void InstallStrategyGuide() {
    // Only the builder is registered here; the form is made when the builder is called, with the
    // default name standing in for an empty one.
    cFormNavigator::GetInstance()->RegisterScreenBuilder(
        eScreen::StrategyGuide, [](const std::string& name) -> cGameForm* {
            return new cStrategyGuideForm(name.empty() ? cStrategyGuideForm::kFormName : name, nullptr);
        });
}

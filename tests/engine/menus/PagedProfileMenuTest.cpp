// The save-slot menu: the paged user list builds one page per window's worth
// of names from the model's template, and the menu over the profile
// manager's save slots lists, renames, deletes and loads them; the main
// menu makes it only in developer mode.

#include "engine/menus/PagedProfileMenu.h"

#include "core/BinaryEncoding.h"
#include "engine/profiles/CheatSettings.h"
#include "engine/menus/GameMainMenu.h"
#include "engine/profiles/ProfileManager.h"
#include "engine/scene/GameObjectLoad.h"
#include "tests/engine/menus/UserListFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A player's game data: one number, to tell which slot was loaded.
class cSlotTestProfile : public cProfile {
public:
    bool WriteData(cStream& stream) override { return WriteU32(stream, progress); }
    bool ReadData(cStream& stream, int32_t /*dataVersion*/) override { return ReadU32(stream, progress); }
    uint32_t progress = 0;
};

// The list over the fixture's window (three rows), given a width so that
// pages can sit side by side.
class cWidePagedList : public cPagedUserListForm {
public:
    static constexpr float kWidth = 200.0f;

    explicit cWidePagedList(const std::vector<std::u16string>& names)
        : cPagedUserListForm("wide list", nullptr) {
        model.SetByName("profile_menu");
        if (!model || !model->GetRootNode())
            return;
        LoadObjectFromNode(*this, *model->GetRootNode());
        cGameObject* window = GetNode().FindDescendant("window_users");
        window->GetTransform().SetLocalBounds(
            cBox(cVector3(-kWidth / 2, -50.0f, 0.0f), cVector3(kWidth / 2, 50.0f, 0.0f)));
        InitWithTemplate(window, names, names.empty() ? std::u16string() : names.front(),
                         model->FindNode("profile_menu/window_users"));
    }

    cResourceRef<cSceneResource> model;
};

std::vector<std::u16string> LetterNames(size_t count) {
    std::vector<std::u16string> names;
    for (size_t i = 0; i < count; ++i)
        names.push_back(std::u16string(1, static_cast<char16_t>(u'a' + i)));
    return names;
}

class PagedProfileMenuTest : public cUserListFixture {
protected:
    void SetUp() override {
        // The main menu's own model: a board holding "jump".
        m_folder.WriteFile("data/mainmenu.rscene",
                           R"(<scene><object name="board"><object name="jump"/></object></scene>)");
        cUserListFixture::SetUp();
    }
    void TearDown() override {
        GetCheatSettings()->SetCheatMode(false, false, false);
        m_profiles.reset();
        cUserListFixture::TearDown();
    }

    // A player "Ann" whose progress is saved into the slots in order (the
    // slot's progress is its place in the list, from 1); the player then
    // stands at 100.
    void MakeSlots(const std::vector<std::u16string>& slots) {
        CreateProfileListeners();
        m_profiles = std::make_unique<cProfileManager>();
        m_profiles->SetEngineDirectory(m_folder.Path());
        m_profiles->SetSaveSlotsDirectory(m_folder / "SaveSlots");
        m_profiles->Init([] { return std::make_unique<cSlotTestProfile>(); }, nullptr, 3, 1);
        ASSERT_TRUE(m_profiles->EnableSaveSlots());
        ASSERT_TRUE(m_profiles->CreateProfile(u"Ann"));
        ASSERT_TRUE(m_profiles->SelectProfile(u"Ann"));
        for (size_t i = 0; i < slots.size(); ++i) {
            Progress() = static_cast<uint32_t>(i + 1);
            ASSERT_TRUE(m_profiles->SaveToSlot(slots[i]));
        }
        Progress() = 100;
    }
    uint32_t& Progress() { return static_cast<cSlotTestProfile*>(m_profiles->GetCurrent())->progress; }
    std::vector<std::u16string> Slots() {
        std::vector<std::u16string> names;
        m_profiles->GetSaveSlotNames(names);
        return names;
    }
    cPagedProfileMenu* OpenMenu() {
        auto* menu = new cPagedProfileMenu();
        GetObjectManager()->Update(0.0f);
        menu->Show();
        return menu;
    }
    static void Press(cPagedProfileMenu* menu, const char* button) { Click(menu->GetWindow(), button); }

    std::unique_ptr<cProfileManager> m_profiles;
};

// One page per window's worth of names, laid out once; the rows of page k
// are the k-th group of rows, and only page 0 is the window's own content.
// Each page is built as it comes into view.
TEST_F(PagedProfileMenuTest, PagesHoldEveryName) {
    struct sCase {
        size_t names;
        size_t pages;
        const char* rows;
    };
    const sCase kCases[] = {
        {0, 0, "- - -"},
        {3, 0, "[a] b c"},
        {4, 2, "[a] b c d - -"},
        {6, 2, "[a] b c d e f"},
        {7, 3, "[a] b c d e f g - -"},
    };
    for (const sCase& c : kCases) {
        SCOPED_TRACE(c.names);
        auto* list = new cWidePagedList(LetterNames(c.names));
        Attach(list);
        list->Show();
        for (size_t k = c.pages; k-- > 0;)
            list->GoToPage(static_cast<uint32_t>(k), 0.0f);
        EXPECT_EQ(list->GetPageObjects().size(), c.pages);
        EXPECT_EQ(list->GetPageCount(), c.pages);
        EXPECT_EQ(list->GetRowsPerPage(), 3u);
        EXPECT_EQ(RowsShown(list->GetRows()), c.rows);
        cGameObject* window = list->GetWindow();
        cGameObject* clip = window->GetNode().FindChild(cPagedUserListForm::kClipName);
        EXPECT_EQ(clip != nullptr, c.pages > 0);
        for (size_t k = 0; k < list->GetPageObjects().size(); ++k) {
            cGameObject* page = list->GetPageObjects()[k];
            EXPECT_EQ(page->GetName(), "page_" + std::to_string(k));
            EXPECT_EQ(page->GetParent(), list->GetPagesParent());
            EXPECT_FLOAT_EQ(page->GetTransform().GetLocalMatrix().GetTranslation().x,
                            cWidePagedList::kWidth * static_cast<float>(k));
            // Rows moved, buttons did not.
            EXPECT_NE(page->GetNode().FindChild("user_text_0"), nullptr);
            EXPECT_EQ(page->GetNode().FindChild("ok"), nullptr);
        }
        if (c.pages > 0) {
            EXPECT_EQ(list->GetPagesParent()->GetParent(), clip);
            EXPECT_EQ(clip->GetTransform().GetLocalBounds().GetSize().x, cWidePagedList::kWidth);
            EXPECT_EQ(window->GetNode().FindChild("user_text_0"), nullptr);
        }
        // Buttons of every kind stay with the window, not only those of the
        // plain "button" type: the menu's buttons carry their labels
        // ("button_text"), and moved onto the first page they would scroll
        // away with the rows, while the later pages would show unbound
        // copies of them that do nothing when clicked.
        for (const char* button : {"create", "rename", "delete", "ok"})
            EXPECT_EQ(window->GetNode().FindChild(button)->GetParent(), window) << button;
        list->DeleteLater();
        GetObjectManager()->Update(0.0f);
    }
}

// A row on a later page is a row like any other, and the list turns to it.
TEST_F(PagedProfileMenuTest, RowsOfLaterPagesSelect) {
    auto* list = new cWidePagedList(LetterNames(7));
    Attach(list);
    list->Show();
    list->GoToPage(2, 0.0f);
    EXPECT_FLOAT_EQ(list->GetPagesParent()->GetTransform().GetLocalMatrix().GetTranslation().x,
                    -2.0f * cWidePagedList::kWidth);
    list->GetRows()[6]->FireEvent("on_click");
    EXPECT_EQ(list->GetSelected(), u"g");
    EXPECT_EQ(RowsShown(list->GetRows()), "a b c ? ? ? [g] - -");
}

// Thousands of names lay out as many empty pages; a page's rows are copied
// from the template only once it is in view: shown, turned to, or dragged
// half into the window (then with the page it leaves).
TEST_F(PagedProfileMenuTest, OnlyThePagesInViewAreBuilt) {
    std::vector<std::u16string> names;
    for (int i = 0; i < 3000; ++i)
        names.push_back(Utf8ToWideString("slot " + std::to_string(i)));
    auto* list = new cWidePagedList(names);
    Attach(list);
    ASSERT_EQ(list->GetPageCount(), 1000u);
    const auto built = [list] {
        std::string pages;
        for (size_t k = 0; k < list->GetPageObjects().size(); ++k)
            if (!list->GetPageObjects()[k]->GetNode().GetChildren().empty())
                pages += (pages.empty() ? "" : " ") + std::to_string(k);
        return pages;
    };
    EXPECT_EQ(built(), "0");
    list->Show();
    EXPECT_EQ(built(), "0");

    list->GoToPage(500, 0.0f);
    EXPECT_EQ(built(), "0 500");
    EXPECT_EQ(RowShown(list->GetRows()[1501]), "slot 1501");
    list->GetRows()[1501]->FireEvent("on_click");
    EXPECT_EQ(list->GetSelected(), u"slot 1501");

    // Dragged half a page on: both pages are in the window.
    cGameObject* strip = list->GetPagesParent();
    cMatrix at = strip->GetTransform().GetLocalMatrix();
    at.SetTranslation(-500.5f * cWidePagedList::kWidth, 0.0f, 0.0f);
    strip->GetTransform().SetLocalMatrix(at);
    list->Update(0.0f);
    EXPECT_EQ(built(), "0 500 501");
    EXPECT_EQ(RowShown(list->GetRows()[1505]), "slot 1505");
}

TEST_F(PagedProfileMenuTest, ListsTheSlotsWithTheFirstSelected) {
    MakeSlots({u"hall", u"study"});
    cPagedProfileMenu* menu = OpenMenu();
    EXPECT_EQ(menu->GetName(), "save_slots_menu");
    EXPECT_EQ(GetObjectManager()->GetModalTop(), menu);
    EXPECT_EQ(RowsShown(menu->GetRows()), "[hall] study -");
    // List mode: nothing is created, the rename button renames.
    EXPECT_FALSE(menu->IsCreateMode());
    EXPECT_EQ(menu->GetRenameButton()->GetName(), "rename");
    EXPECT_FALSE(menu->GetCreateButton()->IsVisible());
    // A slot saved since shows at the next opening.
    ASSERT_TRUE(m_profiles->SaveToSlot(u"garden"));
    menu->Show();
    EXPECT_EQ(RowsShown(menu->GetRows()), "[hall] study garden");
}

TEST_F(PagedProfileMenuTest, RenameAndDeleteActOnTheSlots) {
    MakeSlots({u"hall", u"study"});
    cPagedProfileMenu* menu = OpenMenu();
    Press(menu, "rename");
    EXPECT_EQ(Typed(), "hall");
    EnterName("entrance");
    EXPECT_EQ(Slots(), (std::vector<std::u16string>{u"entrance", u"study"}));
    EXPECT_EQ(RowsShown(menu->GetRows()), "[entrance] study -");

    // A name already in the list is refused.
    Press(menu, "rename");
    EnterName("study");
    EXPECT_TRUE(IsOpen(OkBox()));
    Click(OkBox(), "ok");
    Click(Entry(), "cancel");

    menu->GetRows()[1]->FireEvent("on_click");
    Press(menu, "delete");
    ASSERT_TRUE(IsOpen(Question()));
    Click(Question(), "yes");
    EXPECT_EQ(Slots(), std::vector<std::u16string>{u"entrance"});
    EXPECT_EQ(RowsShown(menu->GetRows()), "[entrance] - -");
}

// "ok" loads the selected slot into the current player and closes the
// menu; with nothing selected it only closes.
TEST_F(PagedProfileMenuTest, OkLoadsTheSelectedSlot) {
    MakeSlots({u"hall", u"study"});
    cPagedProfileMenu* menu = OpenMenu();
    menu->GetRows()[1]->FireEvent("on_click");
    Press(menu, "ok");
    EXPECT_EQ(Progress(), 2u);
    EXPECT_EQ(m_profiles->GetCurrentProfileName(), u"Ann");
    EXPECT_GE(menu->GetState(), gfsDisappear) << "closing or closed";
    EXPECT_NE(GetObjectManager()->GetModalTop(), menu);

    menu->Show();
    menu->GetRows()[0]->FireEvent("on_click");
    Press(menu, "delete");
    Click(Question(), "yes");
    Press(menu, "delete");
    Click(Question(), "yes");
    ASSERT_TRUE(Slots().empty());
    Progress() = 7;
    Press(menu, "ok");
    EXPECT_EQ(Progress(), 7u);
    EXPECT_GE(menu->GetState(), gfsDisappear) << "closing or closed";
}

// The main menu makes the save-slot menu only in developer mode; otherwise
// "jump" is hidden and no such menu exists anywhere.
TEST_F(PagedProfileMenuTest, MainMenuMakesItOnlyInDeveloperMode) {
    MakeSlots({u"hall"});
    for (bool developer : {false, true}) {
        SCOPED_TRACE(developer);
        GetCheatSettings()->SetCheatMode(developer, false, false);
        auto* mainMenu = new cGameMainMenu();
        Attach(mainMenu);
        mainMenu->Show();
        GetObjectManager()->Update(0.0f);
        cGameObject* jump = mainMenu->GetNode().FindDescendant("jump");
        ASSERT_NE(jump, nullptr);
        EXPECT_EQ(jump->IsVisible(), developer);
        cGameObject* root = GetObjectManager()->GetRoot();
        auto* slots = dynamic_cast<cPagedProfileMenu*>(mainMenu->GetSaveSlotsSlot().GetForm());
        EXPECT_EQ(slots != nullptr, developer);
        EXPECT_EQ(root->GetNode().FindDescendant(cPagedProfileMenu::kFormName) != nullptr, developer);
        if (slots) {
            EXPECT_EQ(slots->GetParent(), GetObjectManager()->GetCamera());
            EXPECT_FALSE(slots->IsVisible());
            jump->FireEvent("on_click");
            EXPECT_TRUE(slots->IsVisible());
            EXPECT_EQ(GetObjectManager()->GetModalTop(), slots);
            EXPECT_EQ(RowsShown(slots->GetRows()), "[hall] - -");
        }
        mainMenu->DeleteLater();
        if (slots)
            slots->DeleteLater();
        GetObjectManager()->Update(0.0f);
    }
}

}  // namespace

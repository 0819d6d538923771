// The user list form on a modal form: the rows and buttons of its window,
// and every name dialog answered as a player would, checked against a table
// of starting lists and what each action leaves behind.

#include "engine/app/Win32Application.h"
#include "engine/scene/GameObjectLoad.h"
#include "engine/widgets/ModalForm.h"
#include "tests/engine/menus/UserListFixture.h"

#include <functional>
#include <memory>
#include <vector>

namespace {

// Records what the list asks of the names' owner.
class cRecordingList : public cUserListForm<cModalForm> {
public:
    // The window's nodes are built from the scene resource "profile_menu", so that resource has to
    // be available by the time the list is constructed. The fixture's SetUp therefore runs the
    // base SetUp first and creates the list afterwards.
    cRecordingList() : cUserListForm<cModalForm>("Recording List", nullptr) {
        cResourceRef<cSceneResource> model("profile_menu");
        if (model && model->GetRootNode())
            LoadObjectFromNode(*this, *model->GetRootNode());
    }
    void Bind(const std::vector<std::u16string>& names, const std::u16string& selected) {
        Init(GetNode().FindDescendant("window_users"), names, selected, true);
    }

    // Calls in the order they arrived. The form outlives a single table case, so the test clears
    // this before each one.
    std::vector<std::string> calls;

protected:
    // The four overrides only record. The changes seen in the rows therefore come from
    // cUserListForm itself, and the strings show what it told the owner. Names are turned into
    // UTF-8 so a case can state them as plain literals.
    void Create(const std::u16string& name) override { calls.push_back("create " + WideToUtf8String(name)); }
    void Rename(const std::u16string& from, const std::u16string& to) override {
        calls.push_back("rename " + WideToUtf8String(from) + " " + WideToUtf8String(to));
    }
    void Delete(const std::u16string& name) override { calls.push_back("delete " + WideToUtf8String(name)); }
    void Select(const std::u16string& name) override { calls.push_back("select " + WideToUtf8String(name)); }
};

// Drives the recording list through its buttons and reduces its state to three strings, Rows(),
// OpenDialog() and Calls(), which a table case can compare directly.
class UserListFormTest : public cUserListFixture {
public:
    void SetUp() override {
        cUserListFixture::SetUp();
        m_list = new cRecordingList();
        Attach(m_list);
        // Starts with no names and no selection. Tests that need names replace them later through
        // SetNames, while the quit test relies on this empty start.
        m_list->Bind({}, u"");
    }

    cGameObject* Button(const char* name) { return m_list->GetWindow()->GetNode().FindChild(name); }
    void Press(const char* button) { Click(m_list->GetWindow(), button); }
    std::string Rows() { return RowsShown(m_list->GetRows()); }
    // Which dialog is open: "entry[typed]", "conflict", "question[text]",
    // "quit" or "none".
    std::string OpenDialog() {
        // The boxes are tested in a fixed order and the first open one is reported, so an entry
        // box hides a message or question open at the same time. An ok box with any text other
        // than the conflict message gives "ok", which no case expects, so a wrong message fails
        // the comparison.
        if (IsOpen(Entry()))
            return "entry[" + Typed() + "]";
        if (IsOpen(OkBox()))
            return Shown(OkBox(), "text_window") == "That name is taken." ? "conflict" : "ok";
        if (IsOpen(Question())) {
            const std::string text = Shown(Question(), "text_window");
            return text == "Quit the game?" ? "quit" : "question[" + text + "]";
        }
        return "none";
    }
    // Joins the calls with ", ", for example "select Ann, select ". With no calls the result is
    // the empty string, which is how a case states that the owner must not be told anything.
    std::string Calls() {
        std::string all;
        for (const std::string& call : m_list->calls)
            all += (all.empty() ? "" : ", ") + call;
        return all;
    }

    cRecordingList* m_list = nullptr;
};

// One scenario: names and selected are the starting list, act is what the player does, and the
// last three are compared with Rows(), OpenDialog() and Calls() afterwards. In rows, brackets mark
// the selected name and "-" stands for a row without one.
struct sListCase {
    const char* label;
    std::vector<std::u16string> names;
    std::u16string selected;
    std::function<void(UserListFormTest&)> act;
    const char* rows;
    const char* dialog;
    const char* calls;
};

TEST_F(UserListFormTest, EachActionLeavesTheListAndDialogsAsThePlayerExpects) {
    using T = UserListFormTest;
    // The lambdas capture nothing, so they reach the fixture's own members through t. Helpers
    // called without it, such as EnterName and Click, work only because they need no fixture
    // object.
    const sListCase cases[] = {
        {"a new name is added, selected and created",
         {u"Ann", u"Bob"},
         u"Ann",
         [](T& t) {
             t.Press("create");
             EnterName("Cid");
         },
         "Ann Bob [Cid]",
         "none",
         "create Cid"},
        {"a name already listed is a conflict; ok asks again with the typed name",
         {u"Ann", u"Bob"},
         u"Ann",
         [](T& t) {
             t.Press("create");
             EnterName("Bob");
             // Checked in the middle of the action because the click on ok closes this box and
             // opens the entry box again, which is the state the table sees.
             EXPECT_EQ(t.OpenDialog(), "conflict");
             Click(OkBox(), "ok");
         },
         "[Ann] Bob -",
         "entry[Bob]",
         ""},
        {"letter case makes another name here (the owner may think otherwise)",
         {u"Ann"},
         u"Ann",
         [](T& t) {
             t.Press("create");
             EnterName("ann");
         },
         "Ann [ann] -",
         "none",
         "create ann"},
        {"an empty name adds nothing while names exist",
         {u"Ann"},
         u"Ann",
         [](T& t) {
             t.Press("create");
             // The handler is called directly instead of through the entry box's own button, so
             // the box is still open, with nothing typed, when the case is checked.
             t.m_list->OnNewNameAccepted(nullptr);
         },
         "[Ann] - -",
         "entry[]",
         ""},
        {"an empty first name becomes the text \"player\"",
         {},
         u"",
         [](T& t) {
             t.Press("create");
             t.m_list->OnNewNameAccepted(nullptr);
         },
         "[Gamer] - -",
         "entry[]",
         "create Gamer"},
        {"cancelling with names left changes nothing",
         {u"Ann"},
         u"",
         [](T& t) {
             t.Press("create");
             Type("Zed");
             Click(Entry(), "cancel");
         },
         "Ann - -",
         "none",
         ""},
        {"a row click selects its name; an empty row does nothing",
         {u"Ann", u"Bob"},
         u"Ann",
         [](T& t) {
             // Index 1 is Bob and index 2 is the unused third row, so the second click must leave
             // the mark on Bob. The empty calls string also shows that a row click does not reach
             // Select.
             t.m_list->OnRowClick(t.m_list->GetRows()[1]);
             t.m_list->OnRowClick(t.m_list->GetRows()[2]);
         },
         "Ann [Bob] -",
         "none",
         ""},
        {"rename keeps the place and selects the new name",
         {u"Ann", u"Bob"},
         u"Ann",
         [](T& t) {
             t.Press("rename");
             EXPECT_EQ(t.OpenDialog(), "entry[Ann]");
             EnterName("Ada");
         },
         "[Ada] Bob -",
         "none",
         "rename Ann Ada"},
        {"renaming to the same name does nothing",
         {u"Ann", u"Bob"},
         u"Bob",
         [](T& t) {
             // Bob is in the list already, yet this must not count as a conflict: the box closes
             // and the owner hears nothing.
             t.Press("rename");
             EnterName("Bob");
         },
         "Ann [Bob] -",
         "none",
         ""},
        {"renaming to a listed name is a conflict; ok asks again",
         {u"Ann", u"Bob"},
         u"Bob",
         [](T& t) {
             t.Press("rename");
             EnterName("Ann");
             EXPECT_EQ(t.OpenDialog(), "conflict");
             Click(OkBox(), "ok");
         },
         "Ann [Bob] -",
         "entry[Ann]",
         ""},
        {"renaming with no selection is a conflict",
         {u"Ann"},
         u"",
         [](T& t) {
             // Ada is not in the list, so the conflict comes from the missing selection alone. The
             // box is left open for the final check.
             t.Press("rename");
             EnterName("Ada");
         },
         "Ann - -",
         "conflict",
         ""},
        {"deleting in the middle selects the next name",
         {u"Ann", u"Bob", u"Cid"},
         u"Bob",
         [](T& t) {
             // Bob is at index 1. Once he is gone Cid moves up to index 1 and takes the selection,
             // so the selected place stays the same.
             t.Press("delete");
             EXPECT_EQ(t.OpenDialog(), "question[Delete Bob?]");
             Click(Question(), "yes");
         },
         "Ann [Cid] -",
         "none",
         "delete Bob"},
        {"deleting the last selects the one before",
         {u"Ann", u"Bob"},
         u"Bob",
         [](T& t) {
             // Bob is at index 1 of two, so no name follows to take his place and the selection
             // steps back to index 0, Ann.
             t.Press("delete");
             Click(Question(), "yes");
         },
         "[Ann] - -",
         "none",
         "delete Bob"},
        {"deleting the only name asks for a new one at once",
         {u"Ann"},
         u"Ann",
         [](T& t) {
             // Nothing presses "create" here: the entry box expected afterwards is opened by the
             // deletion itself, once the list is empty.
             t.Press("delete");
             Click(Question(), "yes");
         },
         "- - -",
         "entry[]",
         "delete Ann"},
        {"\"no\" keeps the name",
         {u"Ann"},
         u"Ann",
         [](T& t) {
             t.Press("delete");
             Click(Question(), "no");
         },
         "[Ann] - -",
         "none",
         ""},
        {"deleting with no selection asks about nobody and does nothing",
         {u"Ann"},
         u"",
         [](T& t) {
             t.Press("delete");
             EXPECT_EQ(t.OpenDialog(), "question[Delete ?]");
             Click(Question(), "yes");
         },
         "Ann - -",
         "none",
         ""},
        {"ok hands over the selection, also an empty one",
         {u"Ann"},
         u"Ann",
         [](T& t) {
             t.Press("ok");
             // The second press happens with Ann listed but not selected. It still calls Select,
             // with an empty name, hence the trailing "select " in the expected calls.
             t.m_list->SetNames({u"Ann"}, u"");
             t.Press("ok");
         },
         "Ann - -",
         "none",
         "select Ann, select "},
        {"names beyond the rows are kept but not shown",
         {u"A", u"B", u"C", u"D"},
         u"D",
         [](T&) {},
         "A B C",
         "none",
         ""},
    };
    for (const sListCase& c : cases) {
        SCOPED_TRACE(c.label);
        // All cases share one form, so whatever dialog the last case left open has to go before
        // the next begins. The update with zero time lets the object manager run once without
        // advancing the clock.
        cStandardDialogs::CloseAll();
        GetObjectManager()->Update(0.0f);
        m_list->calls.clear();
        // A fresh start for the rows' marks between cases.
        for (cGameObject* row : m_list->GetRows())
            row->GetProperties().SetByName("checked", "false");
        // Comes after the marks are cleared, so a mark seen later stems from this selection or
        // from the action. In the last case D has no row, and no mark may remain on A, B or C.
        m_list->SetNames(c.names, c.selected);
        c.act(*this);
        EXPECT_EQ(Rows(), c.rows);
        EXPECT_EQ(OpenDialog(), c.dialog);
        EXPECT_EQ(Calls(), c.calls);
    }
}

TEST_F(UserListFormTest, TheButtonsFollowTheListsLength) {
    // The last case below fills the list with three names and expects "create" to be disabled,
    // which holds only if the window has exactly three rows.
    ASSERT_EQ(m_list->GetRows().size(), 3u);
    const struct {
        std::vector<std::u16string> names;
        bool create, rename, remove;
    } cases[] = {
        {{}, true, false, false},
        {{u"Ann"}, true, true, true},
        {{u"Ann", u"Bob", u"Cid"}, false, true, true},
    };
    for (const auto& c : cases) {
        // The selection is empty in each case, so "rename" and "delete" are shown to depend on
        // whether names exist, not on whether one is selected.
        m_list->SetNames(c.names, u"");
        EXPECT_EQ(Button("create")->IsEnabled(), c.create) << c.names.size();
        EXPECT_EQ(Button("rename")->IsEnabled(), c.rename) << c.names.size();
        EXPECT_EQ(Button("delete")->IsEnabled(), c.remove) << c.names.size();
    }
}

TEST_F(UserListFormTest, AFirstNameThatMayNotBeCancelledAsksToQuit) {
    // Set before "create" is pressed, while the list is still empty, since both conditions
    // together are what disables cancel.
    m_list->m_allowCancelWithoutNames = false;
    Press("create");
    Type("Ze");
    cGameObject* cancel = Entry()->GetNode().FindDescendant("cancel");
    EXPECT_FALSE(cancel->IsEnabled()) << "the first name could be cancelled";
    // Escape still cancels (as the disabled button's handler does): the
    // question to quit comes, "no" asks again with what was typed.
    Click(Entry(), "cancel");
    ASSERT_EQ(OpenDialog(), "quit");
    Click(Question(), "no");
    EXPECT_EQ(OpenDialog(), "entry[Ze]");
    // The same cancel node is checked again after the box was reopened, so the reopened box must
    // keep the button disabled too.
    EXPECT_FALSE(cancel->IsEnabled());
    Click(Entry(), "cancel");
    ASSERT_EQ(OpenDialog(), "quit");
    Click(Question(), "yes");
    EXPECT_TRUE(GetApplication()->IsQuitting());
    delete cWin32Application::Instance();

    // With a name in the list, cancel is allowed again.
    m_list->SetNames({u"Ann"}, u"Ann");
    Press("create");
    EXPECT_TRUE(cancel->IsEnabled());
}

}  // namespace

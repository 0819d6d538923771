// The players' menu over a profile manager in a temporary folder: what it
// lists, what its dialogs do to the players, "ok" choosing the current
// player, and the note on a damaged player's data.

#include "core/BinaryEncoding.h"
#include "engine/profiles/ProfileListener.h"
#include "engine/profiles/ProfileManager.h"
#include "engine/menus/ProfileMenu.h"
#include "tests/engine/menus/UserListFixture.h"
#include "tests/support/LogCapture.h"

#include <memory>

namespace {

// A player's game data: one number of progress.
class cMenuTestPlayer : public cProfile {
public:
    // The number is written and read with the matching U32 calls, so both methods must change
    // together. The data version is ignored because there is one layout.
    bool WriteData(cStream& stream) override { return WriteU32(stream, progress); }
    bool ReadData(cStream& stream, int32_t /*dataVersion*/) override { return ReadU32(stream, progress); }

    uint32_t progress = 0;
};

class ProfileMenuTest : public cUserListFixture {
protected:
    void SetUp() override {
        cUserListFixture::SetUp();
        CreateProfileListeners();
        StartPlayers();
    }
    // The manager goes before the base class destroys the object manager and the remaining
    // singletons.
    void TearDown() override {
        m_players.reset();
        cUserListFixture::TearDown();
    }

    // A fresh manager over the folder, as a new run of the game makes it.
    void StartPlayers() {
        // Without this reset, make_unique would build the second manager while the first was still
        // alive, because an assignment evaluates its right side before it releases the old value.
        m_players.reset();
        m_players = std::make_unique<cProfileManager>();
        m_players->SetEngineDirectory(m_folder.Path());
        m_players->Init([] { return std::make_unique<cMenuTestPlayer>(); }, nullptr, 29, 1);
    }
    void AddPlayers(std::initializer_list<const char16_t*> names) {
        for (const char16_t* name : names)
            ASSERT_TRUE(m_players->CreateProfile(name));
    }
    // Hooks the menu's two events to the counters and runs one update so that its queued attach
    // takes place. The menu comes back still hidden; tests call Show() themselves.
    cProfileMenu* MakeMenu() {
        auto* menu = new cProfileMenu();
        menu->SetEventHandler("on_back", MakeDelegate([this](cGameObject* sender) {
                                  // A wrong sender adds 100 instead of 1, so a check such as
                                  // m_backs == 1 proves both the count and who sent the event.
                                  // m_menu is set only at the end of MakeMenu, and an event fired
                                  // before that would also count 100.
                                  m_backs += sender == m_menu ? 1 : 100;
                                  return true;
                              }));
        menu->SetEventHandler("on_create_new", MakeDelegate([this](cGameObject*) {
                                  ++m_created;
                                  return true;
                              }));
        GetObjectManager()->Update(0.0f);
        m_menu = menu;
        return menu;
    }
    void Press(const char* button) { Click(m_menu->GetWindow(), button); }
    std::string Rows() { return RowsShown(m_menu->GetRows()); }
    std::string Current() { return WideToUtf8String(m_players->GetCurrentProfileName()); }
    // Asks the manager rather than the menu, so a test can tell a change to the players from a
    // change to the rows. Without players the result is an empty string.
    std::string Players() {
        std::vector<std::u16string> names;
        m_players->GetProfileNames(names);
        std::string all;
        for (const std::u16string& name : names)
            all += (all.empty() ? "" : " ") + WideToUtf8String(name);
        return all;
    }

    std::unique_ptr<cProfileManager> m_players;
    cProfileMenu* m_menu = nullptr;
    int m_backs = 0;
    int m_created = 0;
};

TEST_F(ProfileMenuTest, EveryShowingListsThePlayersWithTheCurrentOneChecked) {
    // Added as Bob, Ann but expected as Ann, Bob: the rows do not follow the order of creation.
    AddPlayers({u"Bob", u"Ann"});
    MakeMenu();
    EXPECT_EQ(m_menu->GetName(), "Profile Menu");
    EXPECT_EQ(m_menu->GetParent(), GetObjectManager()->GetRoot()) << "not queued under the root";
    EXPECT_FALSE(m_menu->IsVisible()) << "made shown";
    EXPECT_EQ(Rows(), "Ann Bob -") << "without a current player no row is checked";
    // Both changes come after the menu was made, so the rows below are right only if Show() reads
    // the players again.
    ASSERT_TRUE(m_players->SelectProfile(u"Bob"));
    ASSERT_TRUE(m_players->CreateProfile(u"Cid"));
    m_menu->Show();
    EXPECT_EQ(Rows(), "Ann [Bob] Cid");
    // The model has three rows and Ann, Bob and Cid fill them, which leaves no room for a fourth
    // name.
    EXPECT_FALSE(m_menu->GetCreateButton()->IsEnabled()) << "every row holds a name";
}

TEST_F(ProfileMenuTest, PlayersAreMadeRenamedAndDeletedAtOnceButChosenOnlyWithOk) {
    AddPlayers({u"Ann"});
    ASSERT_TRUE(m_players->SelectProfile(u"Ann"));
    MakeMenu()->Show();
    Press("create");
    EnterName("Bob");
    EXPECT_EQ(Players(), "Ann Bob");
    EXPECT_EQ(m_created, 1);
    // The checked row and the current player part here: the row moves to Bob at once, while the
    // manager stays with Ann until "ok".
    EXPECT_EQ(Rows(), "Ann [Bob] -");
    EXPECT_EQ(Current(), "Ann") << "a new player became current before ok";

    // Other letter case is the same player to the manager.
    for (const char* button : {"create", "rename"}) {
        // The checked row is Bob, so "ANN" clashes with another player for "rename" as well as for
        // "create". The entry outlives the refusal and must be closed before the next round opens
        // it again.
        Press(button);
        EnterName("ANN");
        EXPECT_TRUE(IsOpen(OkBox())) << button << " took a name in other letter case";
        Click(OkBox(), "ok");
        Entry()->Close();
    }
    Press("rename");
    EnterName("Bea");
    EXPECT_EQ(Players(), "Ann Bea");
    EXPECT_EQ(Rows(), "Ann [Bea] -");

    Press("ok");
    EXPECT_EQ(Current(), "Bea");
    EXPECT_EQ(m_backs, 1);
    EXPECT_FALSE(m_menu->IsOpen());

    // Deleting the current player leaves none current; deleting the last
    // asks for a new one at once.
    m_menu->Show();
    // The menu was shown again with Bea current, so Bea is the row being deleted. The check then
    // moves to Ann, yet Ann does not become current.
    Press("delete");
    Click(Question(), "yes");
    EXPECT_EQ(Players(), "Ann");
    EXPECT_EQ(Current(), "");
    EXPECT_EQ(Rows(), "[Ann] - -");
    Press("delete");
    Click(Question(), "yes");
    EXPECT_EQ(Players(), "");
    EXPECT_TRUE(IsOpen(Entry())) << "an empty list does not ask for a name";
}

TEST_F(ProfileMenuTest, OkWithoutSelectionOrOnTheCurrentPlayerOnlyCloses) {
    AddPlayers({u"Ann", u"Bob"});
    MakeMenu()->Show();
    // No player is current, so no row is checked and "ok" has nothing to choose; "on_back" is
    // still sent.
    Press("ok");
    EXPECT_EQ(Current(), "");
    EXPECT_EQ(m_backs, 1);
    EXPECT_FALSE(m_menu->IsOpen());

    ASSERT_TRUE(m_players->SelectProfile(u"Ann"));
    // The 7 exists only in memory because nothing here saves it. Reading Ann from her file again
    // would lose it, which is how the last check notices a needless reload.
    static_cast<cMenuTestPlayer*>(m_players->GetCurrent())->progress = 7;
    m_menu->Show();
    Press("ok");
    EXPECT_EQ(m_backs, 2);
    EXPECT_EQ(static_cast<cMenuTestPlayer*>(m_players->GetCurrent())->progress, 7u)
        << "the player was read again";
}

TEST_F(ProfileMenuTest, ChoosingADamagedPlayerTellsThePlayerOnce) {
    AddPlayers({u"Ann", u"Bob"});
    ASSERT_TRUE(m_players->SelectProfile(u"Bob"));
    static_cast<cMenuTestPlayer*>(m_players->GetCurrent())->progress = 3;
    ASSERT_TRUE(m_players->GetCurrent()->Save());
    // Bob must not be current while his file is changed, so that choosing him later has to read
    // the damaged bytes from the folder.
    ASSERT_TRUE(m_players->SelectProfile(u"Ann"));
    const std::string file = ProfileFileName(u"Bob");
    std::string bytes = m_folder.ReadFile(file);
    ASSERT_GT(bytes.size(), 9u);
    // Flipping one bit makes the byte differ whatever its value was, and the file keeps its
    // length. The size check above keeps index 9 in range.
    bytes[9] = static_cast<char>(bytes[9] ^ 0x10);
    m_folder.WriteFile(file, bytes);

    MakeMenu()->Show();
    // Row 1 is Bob, as the names are listed Ann, Bob.
    m_menu->OnRowClick(m_menu->GetRows()[1]);
    Press("ok");
    EXPECT_EQ(Current(), "Bob");
    ASSERT_TRUE(IsOpen(OkBox())) << "the damage was not told";
    EXPECT_EQ(Shown(OkBox(), "text_title"), "Damaged");
    EXPECT_EQ(Shown(OkBox(), "text_window"), "A player was damaged.");
    EXPECT_EQ(m_folder.ReadFile(file + ".damaged"), bytes) << "the damaged data was not kept aside";
    EXPECT_EQ(m_backs, 1);
    Click(OkBox(), "ok");
    // The second choice is Ann, whose file is intact: the note about Bob must not come up again
    // with it.
    m_menu->Show();
    m_menu->OnRowClick(m_menu->GetRows()[0]);
    Press("ok");
    EXPECT_FALSE(IsOpen(OkBox())) << "told twice";
}

TEST_F(ProfileMenuTest, ANameNoPlayerFileCanHoldLeavesNoRowBehind) {
    AddPlayers({u"Ann"});
    MakeMenu()->Show();
    cLogCapture log;
    Press("create");
    // The escape ends at "z", which is not a hex digit, so the name is "A", the control character
    // 1 and "z". A letter from a to f in that place would be taken into the escape.
    EnterName("A\x01z");
    EXPECT_EQ(Players(), "Ann");
    EXPECT_EQ(Rows(), "Ann - -");
    // "on_create_new" stands for a player really made, so a failed creation must not send it.
    EXPECT_EQ(m_created, 0);
}

}  // namespace

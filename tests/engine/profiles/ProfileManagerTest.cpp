/*
 * Runs the profile manager against real files in temporary folders and checks what survives
 * creating, renaming, deleting, damage and conversion. The usual path is MakePlayers, which leaves
 * saved players on disk and no manager, then an optional change to those files, then Start, which
 * makes a manager that has to read them back. Destroying the manager and calling Start again
 * stands for a new run of the game, so a value seen after it came from disk. Two globals count
 * profile writes and profile objects made, and SetUp clears both before a test.
 */
#include "engine/profiles/ProfileManager.h"

#include "core/BinaryEncoding.h"
#include "core/File.h"
#include "core/FileSystem.h"
#include "core/MemoryStream.h"
#include "engine/profiles/CheckedFile.h"
#include "engine/profiles/ProfileIndex.h"
#include "engine/resources/Config.h"

#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

// Handed to Init as the index version the manager expects, and used again to read the index back.
// The test of another version stores 28, so the two must stay different.
constexpr int32_t kIndexVersion = 29;
// Tests count the log lines holding this text to prove that damage is reported once, not at each
// check.
const char* const kDamageMessage = "profile_damaged_text";

// Every profile written, by name, in order: shows whether a profile was saved.
std::vector<std::u16string> g_profileWrites;
// How many profile objects the creator made: shows whether one was (re)loaded.
int g_profilesMade = 0;

// A player's game data: one number of progress.
class cProgressProfile : public cProfile {
public:
    bool WriteData(cStream& stream) override {
        // Noted before the write itself, so an attempt counts even if the stream then fails.
        g_profileWrites.push_back(GetName());
        return WriteU32(stream, progress);
    }
    bool ReadData(cStream& stream, int32_t /*dataVersion*/) override { return ReadU32(stream, progress); }

    // Zero marks a profile that was made fresh and not loaded, so the players in these tests get
    // other numbers.
    uint32_t progress = 0;
};

// The common record: one best score, and what it heard of the players.
class cScoreTable : public cSaveRecord {
public:
    bool WriteData(cStream& stream) override { return WriteU32(stream, best); }
    bool ReadData(cStream& stream, int32_t /*dataVersion*/) override { return ReadU32(stream, best); }
    void OnProfileDeleted(const std::u16string& name) override { deleted.push_back(name); }

    uint32_t best = 0;
    std::vector<std::u16string> deleted;
};

// Holds two folders, the common record and the manager under test. Init takes the address of the
// record, so it is declared before the manager and outlives it.
class ProfileManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The publisher services are made once per process and register with
        // the manager of that moment: let that be the process's own, so the
        // managers made here (and their files) stay alike in every order.
        CreateProfileListeners();
        // The globals outlive a test, so counts left by an earlier one would show up here.
        g_profileWrites.clear();
        g_profilesMade = 0;
    }
    // The manager goes first, while the folders and the score table it was given still exist.
    void TearDown() override { manager.reset(); }

    // A fresh manager over the folder, as a new run of the game makes it.
    void Start() {
        // Assigning the new manager alone would build it before the old one is destroyed. The
        // reset ends the old run first, so the new one starts from the files it left.
        manager.reset();
        manager = std::make_unique<cProfileManager>();
        manager->SetEngineDirectory(folder.Path());
        // The slots' own folder is the players' one; the game's folder,
        // where earlier versions kept them, is a folder of its own here.
        manager->SetFormerSaveSlotsDirectory(install / "SaveSlots");
        // Called after both directories are set, because loading starts here: tests find the
        // player list and the current profile ready as soon as Start returns.
        manager->Init(
            [] {
                // Counting inside the creator catches any object the manager asks for, whatever
                // the reason for the load.
                ++g_profilesMade;
                return std::make_unique<cProgressProfile>();
            },
            &scores, kIndexVersion, 1);
    }

    // Players with saved files holding their progress, in an otherwise
    // empty folder; the first is current.
    void MakePlayers(const std::vector<std::pair<std::u16string, uint32_t>>& players) {
        // The old manager must be gone before the folder is emptied, or it could still write into
        // it afterwards.
        manager.reset();
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
            std::filesystem::remove_all(entry.path());
        Start();
        // Goes backwards so that the first player is selected last and stays current. With Ann,
        // Bob and Cid the order is Cid, Bob, Ann, and the next Start finds Ann as the current
        // player.
        for (auto it = players.rbegin(); it != players.rend(); ++it) {
            ASSERT_TRUE(manager->CreateProfile(it->first));
            ASSERT_TRUE(manager->SelectProfile(it->first));
            Current()->progress = it->second;
            ASSERT_TRUE(Current()->Save());
        }
        // Leaves no manager behind, so a test can change the files before its own Start reads
        // them.
        manager.reset();
    }

    // The cast holds because the creator given to Init makes nothing but cProgressProfile. It
    // gives null when no profile is current, so tests check for that where it can happen.
    cProgressProfile* Current() { return static_cast<cProgressProfile*>(manager->GetCurrent()); }
    std::vector<std::u16string> Names() {
        std::vector<std::u16string> names;
        manager->GetProfileNames(names);
        return names;
    }
    std::string FileOf(const std::u16string& name) { return folder / ProfileFileName(name); }
    bool HasFile(const std::u16string& name) { return PathExists(FileOf(name)); }

    // Changes one bit of the byte at the offset. XOR with 0x10 cannot give the same byte back, so
    // the file is sure to differ while its size stays the same.
    void FlipByte(const std::string& name, size_t offset) {
        std::string bytes = folder.ReadFile(name);
        ASSERT_LT(offset, bytes.size());
        bytes[offset] = static_cast<char>(bytes[offset] ^ 0x10);
        folder.WriteFile(name, bytes);
    }

    // The payload of "profiles.data" as an index.
    sProfileIndex ReadIndexFile() {
        sProfileIndex index;
        std::unique_ptr<cFileStream> file = OpenFileForReading(folder / cProfileManager::kIndexFile);
        cMemoryStream payload;
        EXPECT_TRUE(ReadChecked(*file, payload));
        // A scratch record takes the score data, so reading the file back leaves the fixture's own
        // scores as they were.
        cScoreTable reader;
        EXPECT_EQ(ReadProfileIndex(
                      payload, true, kIndexVersion, true,
                      [&reader](cStream& stream, bool headerless) {
                          return reader.Deserialize(&stream, headerless);
                      },
                      index),
                  eIndexRead::Read);
        return index;
    }

    // Writes "profiles.data" inside the container.
    void WriteIndexFile(const sProfileIndex& index) {
        // Goes through the same container as a real index, so the length and checksum are right
        // and only the fields set by the test can be refused.
        cMemoryStream payload;
        ASSERT_TRUE(WriteProfileIndex(payload, index, nullptr));
        ASSERT_TRUE(ReplaceFileChecked(folder / cProfileManager::kIndexFile, payload));
    }

    // The engine directory: player files, the index and, by default, the SaveSlots folder live
    // here.
    cTempFolder folder;
    // The game's own folder.
    cTempFolder install;
    // One object serves every manager a test starts, so its values carry over from one Start to
    // the next unless a load replaces them.
    cScoreTable scores;
    std::unique_ptr<cProfileManager> manager;
};

// Covers names that differ only in case, also outside ASCII, for both creating and renaming.
TEST_F(ProfileManagerTest, NamesConflictWithoutRegardToLetterCase) {
    Start();
    ASSERT_TRUE(manager->CreateProfile(u"Bob"));
    ASSERT_TRUE(manager->CreateProfile(u"\u00C9mile"));  // Émile
    struct Case {
        const char* what;
        bool rename;
        std::u16string from, to;
        bool expected;
    };
    // The order matters: the rename from "Ann" has to fail because no such player exists yet, so
    // creating "Ann" comes last.
    const Case kCases[] = {
        {"create bob", false, u"", u"bob", false},
        {"create BOB", false, u"", u"BOB", false},
        {"create empty", false, u"", u"", false},
        {"create with a Latin small letter", false, u"", u"\u00E9mile", false},  // émile
        {"rename onto a case variant", true, u"Bob", u"BOB", false},
        {"rename to empty", true, u"Bob", u"", false},
        {"rename a missing name", true, u"Ann", u"Cid", false},
        {"create a new name", false, u"", u"Ann", true},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.rename ? manager->RenameProfile(c.from, c.to) : manager->CreateProfile(c.to), c.expected)
            << c.what;
    // The list comes back sorted, not in order of creation: Bob, Émile and Ann were added in that
    // order. The refused cases left no trace in it.
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Ann", u"Bob", u"\u00C9mile"}));
}

// Checks both halves of a rename, the name in the running manager and the file a later run loads.
TEST_F(ProfileManagerTest, RenameCarriesThePlayersDataToTheNewFile) {
    MakePlayers({{u"Bob", 4}});
    Start();
    ASSERT_TRUE(manager->RenameProfile(u"Bob", u"Rob"));
    EXPECT_EQ(manager->GetCurrentProfileName(), u"Rob");
    EXPECT_FALSE(HasFile(u"Bob"));
    // Ends the run so that the 4 checked below can only come from the file under the new name.
    manager.reset();
    Start();
    EXPECT_EQ(Names(), std::vector<std::u16string>{u"Rob"});
    ASSERT_NE(Current(), nullptr);
    EXPECT_EQ(Current()->progress, 4u);
}

// A deleted player must not be written by a last save, which would bring the file back.
TEST_F(ProfileManagerTest, DeletingTheCurrentProfileDropsItWithoutSaving) {
    MakePlayers({{u"Ann", 1}, {u"Bob", 2}});
    Start();
    ASSERT_EQ(manager->GetCurrentProfileName(), u"Ann");
    // An unsaved change gives the manager something it might want to save on the way out.
    Current()->progress = 9;
    // Drops the writes made by MakePlayers, which saved Ann too and would spoil the count below.
    g_profileWrites.clear();
    ASSERT_TRUE(manager->DeleteProfile(u"Ann"));
    // No other player is chosen in place of the deleted one: there is no current profile until one
    // is selected.
    EXPECT_EQ(manager->GetCurrent(), nullptr);
    EXPECT_EQ(std::count(g_profileWrites.begin(), g_profileWrites.end(), u"Ann"), 0);
    EXPECT_FALSE(HasFile(u"Ann"));
    EXPECT_TRUE(HasFile(u"Bob"));
    // The common record hears of the deletion by name, so it can drop what it keeps for that
    // player.
    EXPECT_EQ(scores.deleted, std::vector<std::u16string>{u"Ann"});
    EXPECT_EQ(Names(), std::vector<std::u16string>{u"Bob"});
}

TEST_F(ProfileManagerTest, DeletingAnotherProfileKeepsTheCurrentAndUnlistedFiles) {
    MakePlayers({{u"Ann", 1}, {u"Bob", 2}});
    // A file the index does not list was not deleted on purpose: it stays.
    folder.WriteFile("67105100.profile", "not listed");
    // The extra file is written after MakePlayers, which empties the folder, and before this call,
    // so the manager meets it at startup.
    Start();
    // Lower case on purpose: deleting finds "Bob" without regard to case, as creating does, and
    // removes the file under the stored spelling.
    ASSERT_TRUE(manager->DeleteProfile(u"bob"));
    EXPECT_EQ(manager->GetCurrentProfileName(), u"Ann");
    EXPECT_FALSE(HasFile(u"Bob"));
    EXPECT_TRUE(HasFile(u"Ann"));
    EXPECT_TRUE(PathExists(folder / "67105100.profile"));
}

// Creating a player does not select it, so at the save there is no current profile. The index then
// names the first in sorted order, Ann, although Bob was created first.
TEST_F(ProfileManagerTest, IndexWithoutCurrentProfileStoresTheFirstName) {
    Start();
    ASSERT_TRUE(manager->CreateProfile(u"Bob"));
    ASSERT_TRUE(manager->CreateProfile(u"Ann"));
    scores.best = 77;
    ASSERT_TRUE(manager->SaveIndex());
    const sProfileIndex index = ReadIndexFile();
    EXPECT_EQ(index.current, u"Ann");
    EXPECT_EQ(index.names, (std::vector<std::u16string>{u"Ann", u"Bob"}));
    EXPECT_EQ(index.format, cProfileManager::kFormatNumber);
}

TEST_F(ProfileManagerTest, SelectingTheCurrentProfileAgainDoesNotReload) {
    MakePlayers({{u"Ann", 3}});
    Start();
    // Taken after Start, which already made an object for Ann, so only objects made by the calls
    // below would change the count.
    const int made = g_profilesMade;
    // False means that nothing was switched, both for the player who is already current and for an
    // unknown name. The unchanged count shows that the current one was not loaded again, even
    // under another letter case.
    EXPECT_FALSE(manager->SelectProfile(u"Ann"));
    EXPECT_FALSE(manager->SelectProfile(u"ANN"));
    EXPECT_EQ(g_profilesMade, made);
    EXPECT_FALSE(manager->SelectProfile(u"Nobody"));
}

// The list has to be rebuilt from the player files when the index cannot be read, and saving the
// new index must not remove any of them.
TEST_F(ProfileManagerTest, DamagedIndexIsReportedOnceAndKeepsEveryPlayer) {
    // Each way a crash or a disk can spoil the index file.
    struct Case {
        const char* what;
        int flipAt;  // -1: cut instead
        // Bytes to take off the end when flipAt is -1. The 100000 is limited to the file's size,
        // which leaves an empty file.
        size_t keep;
    };
    // The offsets follow the container: the length comes first, then the checksum, and the payload
    // begins at byte 8 with the index magic. A flip at 40 hits data behind the magic, which the
    // checksum has to catch.
    const Case kCases[] = {
        {"flip in the length", 0, 0},   {"flip in the checksum", 5, 0}, {"flip in the magic", 8, 0},
        {"flip in the payload", 40, 0}, {"cut the last byte", -1, 1},   {"empty file", -1, 100000},
    };
    const std::vector<std::u16string> players{u"Ann", u"Bob", u"Cid"};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        MakePlayers({{u"Ann", 1}, {u"Bob", 2}, {u"Cid", 3}});
        if (c.flipAt >= 0) {
            FlipByte(cProfileManager::kIndexFile, static_cast<size_t>(c.flipAt));
        } else {
            // With a keep of 1, a file of 90 bytes becomes 89. The limit by the file's size stops
            // the subtraction from wrapping around.
            const std::string bytes = folder.ReadFile(cProfileManager::kIndexFile);
            folder.WriteFile(cProfileManager::kIndexFile,
                             bytes.substr(0, bytes.size() - std::min(c.keep, bytes.size())));
        }
        // Opened before Start, so a report made while loading is counted as well as one made by
        // the checks.
        cLogCapture log;
        Start();
        EXPECT_TRUE(manager->IsDamaged());
        EXPECT_EQ(Names(), players);
        // The first check after damage returns false and reports it, and the second returns true.
        // IsDamaged is read before them because it describes the load just done.
        EXPECT_FALSE(manager->CheckDamaged());
        EXPECT_TRUE(manager->CheckDamaged());
        ASSERT_TRUE(manager->SaveIndex());
        // Counted after two checks and a save, so none of these may repeat the message.
        EXPECT_EQ(log.CountLines(kDamageMessage), 1);
        for (const std::u16string& name : players)
            EXPECT_TRUE(HasFile(name));
        // The rebuilt index holds them from now on, and the players' data is theirs.
        Start();
        EXPECT_FALSE(manager->IsDamaged());
        EXPECT_EQ(Names(), players);
        // Cid was not current, so this loads a player from its own file and shows that the rebuilt
        // list leads to the right data.
        ASSERT_TRUE(manager->SelectProfile(u"Cid"));
        EXPECT_EQ(Current()->progress, 3u);
        manager.reset();
    }
}

// Here the container is sound but its content belongs to another format or version. The manager
// must treat that as damage and still keep the players.
TEST_F(ProfileManagerTest, IndexOfAnotherFormatOrVersionKeepsThePlayersFiles) {
    struct Case {
        int32_t format, indexVersion;
    };
    const Case kCases[] = {{99, kIndexVersion}, {cProfileManager::kFormatNumber, 28}};
    for (const Case& c : kCases) {
        // Puts both numbers into one trace value: format 99 with version 29 shows as 9929.
        SCOPED_TRACE(c.format * 100 + c.indexVersion);
        MakePlayers({{u"Ann", 1}, {u"Bob", 2}});
        sProfileIndex index;
        index.format = c.format;
        index.indexVersion = c.indexVersion;
        index.names = {u"Ann", u"Bob"};
        index.current = u"Bob";
        WriteIndexFile(index);
        Start();
        EXPECT_TRUE(manager->IsDamaged());
        EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Ann", u"Bob"}));
        EXPECT_TRUE(HasFile(u"Ann"));
        EXPECT_TRUE(HasFile(u"Bob"));
        // The save is the risky moment: an index that was not understood must not lead to the
        // players' files being removed as unlisted.
        ASSERT_TRUE(manager->SaveIndex());
        EXPECT_TRUE(HasFile(u"Ann"));
        EXPECT_TRUE(HasFile(u"Bob"));
        manager.reset();
    }
}

TEST_F(ProfileManagerTest, OlderIndexConvertsEveryProfile) {
    // The older layout: no container, no record headers.
    cMemoryStream older;
    // The fields go in the order the old layout has them: magic, version, score data, number of
    // names, the names, then the current player.
    WriteU32(older, kProfileIndexMagic);
    WriteU32(older, kIndexVersion);
    WriteU32(older, 55);  // the score table's data
    WriteU32(older, 2);
    WriteWideString(older, u"Ann");
    WriteWideString(older, u"Bob");
    // The current player follows the list and is not part of its count of 2.
    WriteWideString(older, u"Bob");
    // Written as bare bytes, with no length or checksum in front, which is what marks the file as
    // older.
    folder.WriteFile(cProfileManager::kIndexFile,
                     std::string(reinterpret_cast<const char*>(older.GetData()), older.GetSize()));
    // The explicit size of 4 is needed because the string would otherwise end at the first zero
    // byte. The low byte comes first, so 0x0b reads as 11 and 0x16 below as 22.
    folder.WriteFile(ProfileFileName(u"Ann"), std::string("\x0b\0\0\0", 4));
    folder.WriteFile(ProfileFileName(u"Bob"), std::string("\x16\0\0\0", 4));

    Start();
    EXPECT_EQ(scores.best, 55u);
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Ann", u"Bob"}));
    ASSERT_EQ(manager->GetCurrentProfileName(), u"Bob");
    EXPECT_EQ(Current()->progress, 22u);
    manager.reset();

    // Everything now reads in the current layout only.
    Start();
    // Bare data is accepted only while the old files are converted. In this second run a player
    // file left in the old layout would fail to load.
    EXPECT_FALSE(manager->AcceptsHeaderless());
    ASSERT_NE(Current(), nullptr);
    EXPECT_TRUE(Current()->IsLoadedOk());
    EXPECT_EQ(Current()->progress, 22u);
    // Ann was not current in the first run, so this shows that the conversion reached players who
    // were not selected.
    ASSERT_TRUE(manager->SelectProfile(u"Ann"));
    EXPECT_TRUE(Current()->IsLoadedOk());
    EXPECT_EQ(Current()->progress, 11u);
    EXPECT_EQ(scores.best, 55u);
}

TEST_F(ProfileManagerTest, DamagedProfileIsReplacedAndKeptWhileTheOthersLoad) {
    MakePlayers({{u"Ann", 1}, {u"Bob", 2}, {u"Cid", 3}});
    // Flips a bit in Bob's file and keeps the resulting bytes, to compare with the copy set aside
    // later.
    const std::string bobBytes = [&] {
        FlipByte(ProfileFileName(u"Bob"), 9);
        return folder.ReadFile(ProfileFileName(u"Bob"));
    }();
    cLogCapture log;
    Start();
    // Nothing to report yet: Ann is current and sound, and Bob's file is looked at only when Bob
    // is selected.
    EXPECT_TRUE(manager->CheckDamaged());
    // Selecting succeeds although the load fails, so the player stays chosen and the damage shows
    // in IsLoadedOk.
    ASSERT_TRUE(manager->SelectProfile(u"Bob"));
    EXPECT_FALSE(Current()->IsLoadedOk());
    // This call does the work: it reports, keeps the bad file under ".damaged" and puts a fresh
    // profile in its place. That is why the state changes between the checks before and after it,
    // and progress is 0 instead of 2.
    EXPECT_FALSE(manager->CheckDamaged());
    EXPECT_EQ(manager->GetCurrentProfileName(), u"Bob");
    EXPECT_TRUE(Current()->IsLoadedOk());
    EXPECT_EQ(Current()->progress, 0u);
    EXPECT_EQ(folder.ReadFile(ProfileFileName(u"Bob") + ".damaged"), bobBytes);
    EXPECT_TRUE(manager->CheckDamaged());
    EXPECT_EQ(log.CountLines(kDamageMessage), 1);
    ASSERT_TRUE(manager->SelectProfile(u"Cid"));
    EXPECT_EQ(Current()->progress, 3u);
    ASSERT_TRUE(manager->SelectProfile(u"Ann"));
    EXPECT_EQ(Current()->progress, 1u);
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Ann", u"Bob", u"Cid"}));
}

// Slots are named copies of the current player's data, apart from the player's own file.
TEST_F(ProfileManagerTest, SaveSlotsKeepTheirNamesApart) {
    MakePlayers({{u"Ann", 5}});
    Start();
    std::vector<std::u16string> slots;
    EXPECT_FALSE(manager->SaveToSlot(u"one"));  // slots are off until enabled
    EXPECT_FALSE(manager->GetSaveSlotNames(slots));
    ASSERT_TRUE(manager->EnableSaveSlots());
    EXPECT_TRUE(manager->SaveToSlot(u"one"));
    // A taken slot name is refused instead of written over, so slot "one" keeps progress 5.
    EXPECT_FALSE(manager->SaveToSlot(u"one"));
    // Makes the two slots differ, so a load from the wrong one would show.
    Current()->progress = 6;
    EXPECT_TRUE(manager->SaveToSlot(u"two"));
    EXPECT_FALSE(manager->RenameSlot(u"two", u"one"));
    EXPECT_FALSE(manager->RenameSlot(u"none", u"three"));
    EXPECT_TRUE(manager->RenameSlot(u"two", u"three"));
    manager.reset();

    // A new run has to find the slots on disk, with the renamed one under its new name. Slots must
    // be enabled again in each run.
    Start();
    ASSERT_TRUE(manager->EnableSaveSlots());
    ASSERT_TRUE(manager->GetSaveSlotNames(slots));
    EXPECT_EQ(slots, (std::vector<std::u16string>{u"one", u"three"}));
    // Loading brings in the slot's data only: the current player keeps the name Ann.
    ASSERT_TRUE(manager->LoadFromSlot(u"one"));
    EXPECT_EQ(Current()->progress, 5u);
    EXPECT_EQ(manager->GetCurrentProfileName(), u"Ann");
    ASSERT_TRUE(manager->LoadFromSlot(u"three"));
    EXPECT_EQ(Current()->progress, 6u);
    EXPECT_TRUE(manager->DeleteSlot(u"one"));
    EXPECT_FALSE(PathExists(folder / ("SaveSlots/" + ProfileFileName(u"one"))));
    // The same vector is passed again and holds just the names left, so the call replaces its
    // content instead of adding to it.
    ASSERT_TRUE(manager->GetSaveSlotNames(slots));
    EXPECT_EQ(slots, std::vector<std::u16string>{u"three"});
}

TEST_F(ProfileManagerTest, SlotsOfTheGamesFolderAreCopiedToThePlayersFolderOnceAndKept) {
    MakePlayers({{u"Ann", 5}});
    // An earlier version's slots, in the game's folder.
    Start();
    // Points this run at the game's folder before slots are enabled, so "old" is stored where an
    // earlier version would have put it.
    manager->SetSaveSlotsDirectory(install / "SaveSlots");
    ASSERT_TRUE(manager->EnableSaveSlots());
    ASSERT_TRUE(manager->SaveToSlot(u"old"));
    manager.reset();

    Start();
    EXPECT_EQ(manager->GetSaveSlotsDirectory(), folder / "SaveSlots/");
    // Enabling is the step that copies the former slots. The players' folder has none of its own
    // at this point.
    ASSERT_TRUE(manager->EnableSaveSlots());
    std::vector<std::u16string> slots;
    ASSERT_TRUE(manager->GetSaveSlotNames(slots));
    EXPECT_EQ(slots, std::vector<std::u16string>{u"old"});
    // Sets a value other than the slot's 5, so the check after the load proves that the copied
    // slot was read.
    Current()->progress = 9;
    ASSERT_TRUE(manager->LoadFromSlot(u"old"));
    EXPECT_EQ(Current()->progress, 5u);
    EXPECT_TRUE(PathExists(install / ("SaveSlots/" + ProfileFileName(u"old")))) << "the former slot went";
    // Once the players' folder has its own index, the former one is left alone.
    ASSERT_TRUE(manager->DeleteSlot(u"old"));
    manager.reset();
    Start();
    ASSERT_TRUE(manager->EnableSaveSlots());
    ASSERT_TRUE(manager->GetSaveSlotNames(slots));
    EXPECT_TRUE(slots.empty()) << "a slot deleted in the players' folder came back";
}

TEST_F(ProfileManagerTest, ACutPlayerFileIsNeverWrittenOverAndIsKeptAsideWhenThePlayerIsTold) {
    MakePlayers({{u"Ann", 7}, {u"Bob", 2}});
    std::string annBytes = folder.ReadFile(ProfileFileName(u"Ann"));
    // The index still lists Ann and names her as current, so the cut file is met at startup and
    // not on a later selection.
    annBytes.resize(annBytes.size() - 10);
    folder.WriteFile(ProfileFileName(u"Ann"), annBytes);
    cLogCapture log;
    Start();
    ASSERT_EQ(manager->GetCurrentProfileName(), u"Ann");
    ASSERT_FALSE(Current()->IsLoadedOk());
    // What the exit save and a switch of players would do before the
    // player was told: neither writes over the damaged file.
    EXPECT_FALSE(Current()->Save());
    ASSERT_TRUE(manager->SelectProfile(u"Bob"));
    ASSERT_TRUE(manager->SelectProfile(u"Ann"));
    EXPECT_EQ(folder.ReadFile(ProfileFileName(u"Ann")), annBytes);

    // Telling the player and setting the file aside happen in the same call. Only after it does
    // the profile count as loaded, and saving works again.
    EXPECT_FALSE(manager->CheckDamaged());
    EXPECT_EQ(folder.ReadFile(ProfileFileName(u"Ann") + ".damaged"), annBytes);
    EXPECT_EQ(log.CountLines("profile \"Ann\" did not load cleanly: its file is kept aside"), 1);
    EXPECT_EQ(log.CountLines(kDamageMessage), 1);
    EXPECT_TRUE(manager->CheckDamaged()) << "the player is told once";
    EXPECT_TRUE(Current()->IsLoadedOk());
    Current()->progress = 1;
    EXPECT_TRUE(Current()->Save());
    manager.reset();

    Start();
    EXPECT_TRUE(manager->CheckDamaged());
    EXPECT_EQ(Current()->progress, 1u) << "the player starts afresh under a new file";
    EXPECT_EQ(folder.ReadFile(ProfileFileName(u"Ann") + ".damaged"), annBytes);
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Ann", u"Bob"}));
}

// A failed slot load must leave the current player, the player's file and the damage state as they
// were.
TEST_F(ProfileManagerTest, ASaveSlotThatFailsToLoadChangesNothing) {
    const std::string slotFile = "SaveSlots/" + ProfileFileName(u"one");
    const struct {
        const char* damage;
        std::function<void(cTempFolder&)> apply;
    } cases[] = {{"missing", [&](cTempFolder& f) { std::filesystem::remove(f / slotFile); }},
                 {"cut by 10 bytes",
                  [&](cTempFolder& f) {
                      std::string bytes = f.ReadFile(slotFile);
                      f.WriteFile(slotFile, bytes.substr(0, bytes.size() - 10));
                  }},
                 {"a byte flipped", [&](cTempFolder& f) {
                      std::string bytes = f.ReadFile(slotFile);
                      bytes[12] = static_cast<char>(bytes[12] ^ 0x10);
                      f.WriteFile(slotFile, bytes);
                  }}};
    // Each pass begins with MakePlayers, which clears the slots folder too. Without that the
    // second pass could not save slot "one", since a taken name is refused.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damage);
        MakePlayers({{u"Ann", 5}});
        Start();
        ASSERT_TRUE(manager->EnableSaveSlots());
        ASSERT_TRUE(manager->SaveToSlot(u"one"));
        // The slot holds 5 and the player now 9, so even a partly applied load would be noticed.
        Current()->progress = 9;
        ASSERT_TRUE(Current()->Save());
        // Taken after the save, so the comparison below covers the player's latest file.
        const std::string annBytes = folder.ReadFile(ProfileFileName(u"Ann"));
        c.apply(folder);
        cLogCapture log;
        EXPECT_FALSE(manager->LoadFromSlot(u"one"));
        EXPECT_EQ(log.CountLines("save slot \"one\""), 1);
        EXPECT_TRUE(Current()->IsLoadedOk());
        EXPECT_EQ(Current()->progress, 9u);
        EXPECT_TRUE(manager->CheckDamaged()) << "nothing to report, nothing set aside";
        EXPECT_EQ(folder.ReadFile(ProfileFileName(u"Ann")), annBytes);
        EXPECT_FALSE(PathExists(FileOf(u"Ann") + ".damaged"));
    }
}

TEST_F(ProfileManagerTest, LongNamesGetShortFilesAndComeBackWholeFromTheFiles) {
    const std::u16string accents(45, u'\u00e9');
    // At 300 characters this name passes the usual 255 limit for a file name even at one character
    // each, so its file needs a shortened name.
    const std::u16string longA(300, u'a');
    // Differs from longA only in its last character, so shortening by cutting the end off would
    // give both players the same file.
    const std::u16string longB = longA.substr(1) + u"b";  // the same first digits
    const std::vector<std::u16string> names{accents, longA, longB, u"A"};
    MakePlayers({{accents, 1}, {longA, 2}, {longB, 3}, {u"A", 4}});
    EXPECT_EQ(ProfileFileName(u"A"), "65.profile") << "short names keep their files";
    std::set<std::string> files;
    for (const std::u16string& name : names) {
        const std::string file = ProfileFileName(name);
        // Leaves room for the ending added when a damaged file is set aside: 8 characters, so the
        // file name itself may have 247.
        EXPECT_LE(file.size() + std::strlen(".damaged"), 255u) << file;
        EXPECT_TRUE(HasFile(name)) << file;
        files.insert(file);
    }
    // The set drops repeats, so it is smaller than the list if two names lead to one file.
    EXPECT_EQ(files.size(), names.size()) << "two long names share a file";
    // Without the index the list comes from the files, with the full names.
    std::filesystem::remove(folder / cProfileManager::kIndexFile);
    cLogCapture log;
    Start();
    EXPECT_EQ(log.CountLines("does not name a player"), 0);
    std::vector<std::u16string> sorted = names;
    // The manager lists names by character code: "A" is 65, "a" is 97 and "é" is 233, so the
    // accented name comes last.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(Names(), sorted);
    for (uint32_t i = 0; i < names.size(); ++i) {
        ASSERT_TRUE(manager->SelectProfile(names[i]));
        // MakePlayers gave the names 1 to 4 in this order, so the number shows that each name
        // leads to its own file.
        EXPECT_EQ(Current()->progress, i + 1);
    }
    // A rename carries the kept name along; the old one goes with its file.
    ASSERT_TRUE(manager->RenameProfile(longA, longA + u"c"));
    manager.reset();
    // Removes the index again, so the renamed player can be found only through the files kept
    // beside it.
    std::filesystem::remove(folder / cProfileManager::kIndexFile);
    Start();
    EXPECT_TRUE(manager->ProfileExists(longA + u"c"));
    EXPECT_FALSE(manager->ProfileExists(longA));
    EXPECT_FALSE(PathExists(folder / ProfileNameFileOf(ProfileFileName(longA))));
}

TEST_F(ProfileManagerTest, ANameNoFileCanHoldIsRefusedWhenItIsGiven) {
    MakePlayers({{u"Ann", 1}});
    Start();
    const std::u16string refused[] = {u"", u"a\nb", std::u16string(u"x") + char16_t(0xD800)};
    for (const std::u16string& name : refused) {
        cLogCapture log;
        EXPECT_FALSE(manager->CreateProfile(name));
        EXPECT_FALSE(manager->RenameProfile(u"Ann", name));
        // The two bad names are logged once for the create and once for the rename, which makes 2.
        // An empty name is refused without a message.
        EXPECT_EQ(log.CountLines("is refused"), name.empty() ? 0 : 2);
    }
    EXPECT_EQ(Names(), std::vector<std::u16string>{u"Ann"});
    EXPECT_EQ(Current()->progress, 1u);
}

TEST_F(ProfileManagerTest, EngineFolderComesFromTheSettingsWithASeparator) {
    // Made without SetEngineDirectory, so it has to take the folder from the settings.
    cProfileManager own;
    std::string saved;
    // The settings are shared by the whole process, so the earlier value is kept and put back at
    // the end.
    const bool had = GetConfig()->GetByName("engine_directory", saved);
    GetConfig()->SetText("engine_directory", folder.Path());
    // The setting has no separator at its end and the manager adds one, so file names can be
    // appended directly.
    EXPECT_EQ(own.GetEngineDirectory(), folder.Path() + "/");
    EXPECT_EQ(own.ProfilePath(u"A", false), folder.Path() + "/65.profile");
    if (had)
        GetConfig()->SetText("engine_directory", saved);
}

}  // namespace

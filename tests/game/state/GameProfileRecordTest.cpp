// The game profile as the engine's player profile: the game part travels as
// the record's derived data through a profile file, and a read of the game
// part (loaded or refused) never touches the player's name or options.

#include "game/state/GameProfile.h"

#include "core/MemoryStream.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The game part as bytes, used both as input for reads and to compare two profiles without regard
// to name or options.
Bytes GamePart(const cGameProfile& profile) {
    cMemoryStream stream;
    EXPECT_TRUE(profile.Write(stream));
    return Bytes(stream.GetData(), stream.GetData() + stream.GetSize());
}

// Puts something into three separate areas, the inventory, the current location and a variable of
// another scope, so that a loaded profile can be told from a reset one.
cGameProfile PlayedProfile() {
    cGameProfile profile;
    profile.ChangeInventoryCount("key", 1);
    profile.SetCurrentLocation("garden");
    profile.GetVariable("hall.door_locked") = "false";
    return profile;
}

TEST(GameProfileRecord, AReadOfTheGamePartKeepsTheNameAndOptions) {
    const Bytes played = GamePart(PlayedProfile());
    Bytes damaged = played;
    // Half of a valid part is a truncation, which the reader refuses.
    damaged.resize(damaged.size() / 2);
    struct Case {
        const char* what;
        // Refers to the two vectors above, which outlive the table and are not changed after it is
        // filled.
        const Bytes& bytes;
        eGamePartRead result;
        const char* location;
    };
    const Case kCases[] = {
        {"a stored game", played, eGamePartRead::Loaded, "garden"},
        {"a damaged game part", damaged, eGamePartRead::Damaged, ""},
    };
    for (const Case& c : kCases) {
        cLogCapture log;
        cGameProfile profile;
        profile.SetName(u"Ann");
        profile.m_soundVolume = 0.25f;
        profile.m_systemCursor = true;
        profile.m_widescreen = true;
        // Differs from both expected results: a load replaces "hall" with "garden", and a refusal
        // resets it to the empty string. Finding "hall" afterwards would mean the read did
        // nothing.
        profile.SetCurrentLocation("hall");
        EXPECT_EQ(profile.ReadGamePart(c.bytes.data(), c.bytes.size(), c.what), c.result) << c.what;
        EXPECT_EQ(profile.GetCurrentLocation(), c.location) << c.what;
        EXPECT_TRUE(profile.GetName() == u"Ann") << c.what;
        EXPECT_EQ(profile.m_soundVolume, 0.25f) << c.what;
        EXPECT_TRUE(profile.m_systemCursor) << c.what;
        EXPECT_TRUE(profile.m_widescreen) << c.what;
    }
}

TEST(GameProfileRecord, AProfileFileCarriesTheGamePart) {
    cTempFolder folder;
    cGameProfile saved = PlayedProfile();
    saved.SetName(u"Ann");
    // Asserted, as the load below has nothing to read if the file was not saved.
    ASSERT_TRUE(saved.SaveTo(folder / "ann.profile"));

    cGameProfile loaded;
    loaded.SetName(u"Ann");
    loaded.LoadFrom(folder / "ann.profile");
    EXPECT_TRUE(loaded.IsLoadedOk());
    // Comparing bytes covers the location and the variable too, not only the inventory count
    // looked up below.
    EXPECT_EQ(GamePart(loaded), GamePart(saved));
    EXPECT_EQ(loaded.GetInventoryCount("key"), 1);
}

TEST(GameProfileRecord, AHeaderlessRecordIsTheGamePartAlone) {
    const Bytes played = GamePart(PlayedProfile());
    cMemoryStream stream;
    stream.Write(played.data(), static_cast<uint32_t>(played.size()));
    // Back to the start, since the write left the position behind the last byte.
    stream.Seek(0, eSeekOrigin::Start);
    cGameProfile profile;
    // With true as its second argument, Deserialize takes the stream as the bare game part, with
    // no profile header expected ahead of it.
    EXPECT_TRUE(profile.Deserialize(&stream, true));
    EXPECT_EQ(profile.GetCurrentLocation(), "garden");
    EXPECT_EQ(profile.PeekVariable("hall.door_locked"), "false");
}

}  // namespace

// The item flights: how long each style takes, where a picture passes and
// lands, when a flight counts as arrived, and that finished flights go.
// Without a game panel a flight lands at the trail's own place, at the
// strip's default height.

#include "game/panel/IspyTrail.h"

#include "game/panel/InventoryItem.h"
#include "game/panel/ItemPicture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr float kEpsilon = 1e-3f;

// Three frames of flight at 800 units a second: the landing point is
// (0, -344, 0), and the start lies 800 units from it once the depth is
// the trail's.
cInventoryItemInfo FlightFrom800(const std::string& style, bool immediate) {
    cInventoryItemInfo info;
    info.name = "shell";
    info.style = style;
    info.count = 1;
    info.fly = true;
    info.immediate = immediate;
    info.transform.SetTranslation(480.0f, 296.0f, 50.0f);
    return info;
}

// Moves the trail's flights on; the pose then shows the time reached.
void Advance(cIspyTrail& trail, float seconds) {
    trail.Update(seconds);
    trail.Update(0.0f);
}

TEST(IspyTrailTest, EachStyleTakesItsTimeAndARestingStartWaitsFirst) {
    struct sCase {
        const char* style;
        bool immediate;
        float end;
    };
    const sCase cases[] = {
        {"", true, 1.0f + 0.001f},
        {"", false, 0.2f + 1.0f + 0.001f},
        {"shadow", false, 0.2f + 1.0f + 0.001f},
        {"center", true, 1.0f + 1.3f + 0.001f},
        {"center", false, 0.2f + 1.0f + 1.3f + 0.001f},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(std::string(c.style) + (c.immediate ? " immediate" : " resting"));
        cIspyTrail trail("fly", nullptr);
        trail.Launch(nullptr, FlightFrom800(c.style, c.immediate));
        EXPECT_NEAR(trail.GetFirstFlightLength(), c.end, kEpsilon);
        EXPECT_TRUE(trail.IsVisible());
    }
}

TEST(IspyTrailTest, APictureStartsInTheTrailsDepthAndLandsAtTheStripHeightFadingOut) {
    cIspyTrail trail("fly", nullptr);
    trail.Launch(nullptr, FlightFrom800("", false));
    const cAnimationTrack* track = trail.GetFirstFlightTrack();
    ASSERT_NE(track, nullptr);
    cVector3 at = track->GetMatrix().GetTranslation();
    EXPECT_NEAR(at.x, 480.0f, kEpsilon);
    EXPECT_NEAR(at.y, 296.0f, kEpsilon);
    EXPECT_NEAR(at.z, 0.0f, kEpsilon);

    // Still resting, then halfway at 800 units a second.
    Advance(trail, 0.2f);
    EXPECT_NEAR(track->GetMatrix().GetTranslation().x, 480.0f, kEpsilon);
    Advance(trail, 0.5f);
    EXPECT_NEAR(track->GetMatrix().GetTranslation().x, 240.0f, 0.1f);
    EXPECT_NEAR(track->GetMatrix().GetTranslation().y, -24.0f, 0.1f);

    // Just before the landing key: the fade after it is only a thousandth.
    Advance(trail, 0.4995f);
    at = track->GetMatrix().GetTranslation();
    EXPECT_NEAR(at.x, 0.0f, 0.5f);
    EXPECT_NEAR(at.y, cIspyTrail::kDefaultTargetY, 0.5f);
    EXPECT_NEAR(track->GetColour().a, 1.0f, 0.01f);
}

TEST(IspyTrailTest, TheCentreStyleArrivesInTheMiddleFourTimesLargerAndStopsCountingAsFlying) {
    cIspyTrail trail("fly", nullptr);
    trail.Launch(nullptr, FlightFrom800("center", false));
    const cAnimationTrack* track = trail.GetFirstFlightTrack();
    ASSERT_NE(track, nullptr);

    // Rest 0.2 s, then half the way's time (0.5 s) to the middle.
    Advance(trail, 0.69f);
    EXPECT_TRUE(trail.IsFlying());
    Advance(trail, 0.01f);
    const cMatrix& middle = track->GetMatrix();
    EXPECT_NEAR(middle.GetTranslation().x, 0.0f, 0.1f);
    EXPECT_NEAR(middle.GetTranslation().y, 0.0f, 0.1f);
    EXPECT_NEAR(middle(0, 0), cIspyTrail::kCentreScale, 0.01f);
    EXPECT_NEAR(middle(1, 1), cIspyTrail::kCentreScale, 0.01f);
    EXPECT_NEAR(middle(2, 2), 1.0f, 0.01f);

    // Arrived: no longer flying, though the picture is still on its way.
    Advance(trail, 0.02f);
    EXPECT_FALSE(trail.IsFlying());
    EXPECT_EQ(trail.GetFlightCount(), 1u);
}

TEST(IspyTrailTest, APlainFlightCountsAsFlyingUntilItLandsAndThenGoes) {
    cIspyTrail trail("fly", nullptr);
    trail.Launch(nullptr, FlightFrom800("", true));
    trail.Launch(nullptr, FlightFrom800("", false));
    int frames = 0;
    while (trail.GetFlightCount() > 0 && frames < 100) {
        EXPECT_TRUE(trail.IsFlying());
        trail.Update(0.05f);
        ++frames;
    }
    EXPECT_EQ(trail.GetFlightCount(), 0u);
    EXPECT_FALSE(trail.IsFlying());
    // Nothing left to draw: the trail hides until the next launch.
    EXPECT_FALSE(trail.IsVisible());
    trail.Launch(nullptr, FlightFrom800("", true));
    EXPECT_TRUE(trail.IsVisible());
}

TEST(IspyTrailTest, StopEndsEveryFlightAtOnce) {
    cIspyTrail trail("fly", nullptr);
    trail.Launch(nullptr, FlightFrom800("center", false));
    trail.Launch(nullptr, FlightFrom800("", false));
    trail.Stop();
    EXPECT_EQ(trail.GetFlightCount(), 0u);
    EXPECT_FALSE(trail.IsFlying());
    EXPECT_EQ(trail.GetFirstFlightTrack(), nullptr);
}

TEST(IspyTrailTest, ALandingFlightShowsItsItemInTheSlot) {
    cInventoryItem item("inventory_1", nullptr);
    cMatrix slot;
    slot.SetTranslation(100.0f, 50.0f, 0.0f);
    item.GetTransform().SetLocalMatrix(slot);
    item.UpdateWorld(true, true);
    item.SetInsideWindow(true);
    cIspyTrail* trail = item.GetFlight();
    ASSERT_NE(trail, nullptr);
    trail->Launch(nullptr, FlightFrom800("", true));
    // Just before landing: over the slot, at the strip's height.
    Advance(*trail, trail->GetFirstFlightLength() - 0.002f);
    const cVector3 at = trail->GetFirstFlightTrack()->GetMatrix().GetTranslation();
    EXPECT_NEAR(at.x, 100.0f, 2.0f);
    EXPECT_NEAR(at.y, cIspyTrail::kDefaultTargetY, 2.0f);
    EXPECT_FALSE(item.IsShown());
    while (trail->GetFlightCount() > 0 && trail->GetFirstFlightTrack()->m_time < 10.0f) {
        trail->Update(0.1f);
    }
    EXPECT_EQ(trail->GetFlightCount(), 0u);
    EXPECT_TRUE(item.IsShown());
}

}  // namespace

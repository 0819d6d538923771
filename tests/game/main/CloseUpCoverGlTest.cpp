// An open close-up covers the place it was opened from: inside its
// background the screen shows the close-up and nothing of the room behind
// it. Each case opens a chain of close-ups of a demo location, draws the
// screen, then draws it again with the scenes of the locations around it
// hidden (the close-up alone) and once more with them, and compares the
// background's rectangle of the pictures. The room's pictures lie farther
// than the close-up but are not all opaque, so this holds only when the draw
// order puts the close-up after them, whatever the depth test does. The
// first case's screen is written to screenshots/close_up_hall_drawer.png
// (docs/ keeps a copy).
//
// The game runs in this process on the offscreen GL driver with the packed
// demo content of the build's bin/.

#include "game/logic/CloseUpFrame.h"
#include "game/logic/LocationForm.h"
#include "game/logic/SubLocationManager.h"
#include "tests/game/main/LocationPlay.h"
#include "tests/game/main/PngFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace close_up_cover {

// Long enough for a close-up's zoom and fades to end.
constexpr float kCoverSettleTime = 2.5f;
// Pixels kept off the background's edges: its outline is antialiased and
// the frame's border lies over it.
constexpr int kCoverInset = 24;
// A channel may differ this much (the same draw twice); a pixel that
// differs more shows something else.
constexpr int kCoverChannelTolerance = 6;

struct sCloseUpCase {
    const char* location;
    // Opened in turn, each inside the one before.
    std::vector<std::string> chain;
    // The screenshot's name, empty for none.
    const char* screenshot;
};

const sCloseUpCase kCoverCases[] = {
    {"hall", {"hall_drawer"}, "close_up_hall_drawer"},
    {"study", {"study_desk"}, ""},
    {"study", {"study_castle"}, ""},
    {"study", {"study_ispy_shelf", "study_ispy_box"}, ""},
};

struct sScreenBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

class CloseUpCoverGlTest : public cLocationPlay, public ::testing::WithParamInterface<sCloseUpCase> {
protected:
    // The background's rectangle on the screen, inset, inside the window.
    static sScreenBox InnerBox(cGameObject* background) {
        const cBox& bounds = background->GetTransform().GetLocalBounds();
        const sPixel a = ToScreen(background, cVector3(bounds.m_min.x, bounds.m_min.y, 0.0f));
        const sPixel b = ToScreen(background, cVector3(bounds.m_max.x, bounds.m_max.y, 0.0f));
        sScreenBox box;
        box.left = std::clamp(std::min(a.x, b.x) + kCoverInset, 0, kPlayScreenWidth);
        box.right = std::clamp(std::max(a.x, b.x) - kCoverInset, 0, kPlayScreenWidth);
        box.top = std::clamp(std::min(a.y, b.y) + kCoverInset, 0, kPlayScreenHeight);
        box.bottom = std::clamp(std::max(a.y, b.y) - kCoverInset, 0, kPlayScreenHeight);
        return box;
    }

    // The whole screen as the next frame draws it (BGRA, rows top first).
    static std::vector<uint8_t> Draw() {
        std::vector<uint8_t> bgra;
        if (!GetGraphics()->BeginFrame())
            return bgra;
        GetObjectManager()->Render();
        GetGraphics()->GetDevice()->ReadBackBuffer(sGpuRect{0, 0, kPlayScreenWidth, kPlayScreenHeight}, bgra);
        GetGraphics()->EndFrame();
        return bgra;
    }

    static bool PixelsDiffer(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, size_t at) {
        for (int channel = 0; channel < 3; ++channel)
            if (std::abs(int(a[at + channel]) - int(b[at + channel])) > kCoverChannelTolerance)
                return true;
        return false;
    }

    // The pixels inside the box where the close-up alone differs from the
    // screen with its room, drawn before and after it. A pixel in which the
    // two screens with the room differ already belongs to something that
    // moves from one draw to the next (a star twinkling over an active
    // area), not to the room.
    static int DifferingPixels(const std::vector<uint8_t>& withRoom,
                               const std::vector<uint8_t>& withRoomAgain, const std::vector<uint8_t>& alone,
                               const sScreenBox& box) {
        int differing = 0;
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x) {
                const size_t at = (static_cast<size_t>(y) * kPlayScreenWidth + x) * 4;
                if (!PixelsDiffer(withRoom, withRoomAgain, at) && PixelsDiffer(withRoom, alone, at))
                    ++differing;
            }
        return differing;
    }

    static void WriteScreenshot(const std::string& name, const std::vector<uint8_t>& bgra) {
        EXPECT_TRUE(WriteBgraPng(std::string(GAME_SCREENSHOT_DIR) + "/" + name + ".png", kPlayScreenWidth,
                                 kPlayScreenHeight, bgra));
    }
};

TEST_P(CloseUpCoverGlTest, TheCloseUpCoversItsRoom) {
    const sCloseUpCase& c = GetParam();
    // The player's screen is the window's size: the offscreen window cannot
    // grow to a full screen of another size.
    ASSERT_NO_FATAL_FAILURE(StartPlayers("close_up_cover_test", [](cConfig&) {
        GetGraphics()->OverrideDesktop(kPlayScreenWidth, kPlayScreenHeight,
                                       sIntRect{0, 0, kPlayScreenWidth, kPlayScreenHeight});
    }));
    ASSERT_NO_FATAL_FAILURE(RunStartSwitch({"-location", c.location}, c.location));
    ASSERT_EQ(GetGraphics()->GetGameViewport().width, kPlayScreenWidth);
    Wait(kCoverSettleTime);

    // Opened as the scripts open them; the pointer rests in the window's
    // corner, on none of them.
    m_at = {4, 4};
    cLocationForm* innermost = m_game->GetLocation();
    for (const std::string& name : c.chain) {
        cSubLocationManager& closeUps = innermost->GetSubLocations();
        innermost = closeUps.Open(closeUps.GetOrCreate(name));
        ASSERT_NE(innermost, nullptr) << name;
        Wait(kCoverSettleTime);
        ASSERT_EQ(innermost->GetState(), gfsWorking) << name;
    }
    cGameObject* background = innermost->GetCloseUpFrame()->GetBackground();
    ASSERT_NE(background, nullptr);
    const sScreenBox box = InnerBox(background);
    ASSERT_GT(box.right - box.left, 100) << "the close-up's background is not on the screen";
    ASSERT_GT(box.bottom - box.top, 100) << "the close-up's background is not on the screen";

    const std::vector<uint8_t> withRoom = Draw();
    // The close-up alone: the scenes of the locations around it hidden.
    for (cLocationForm* form = innermost->GetParentLocation(); form; form = form->GetParentLocation())
        form->GetSceneRoot()->GetProperties().SetVisible(false);
    const std::vector<uint8_t> alone = Draw();
    for (cLocationForm* form = innermost->GetParentLocation(); form; form = form->GetParentLocation())
        form->GetSceneRoot()->GetProperties().SetVisible(true);
    const std::vector<uint8_t> withRoomAgain = Draw();
    ASSERT_EQ(withRoom.size(), size_t(kPlayScreenWidth) * kPlayScreenHeight * 4);
    ASSERT_EQ(alone.size(), withRoom.size());
    ASSERT_EQ(withRoomAgain.size(), withRoom.size());

    if (*c.screenshot)
        WriteScreenshot(c.screenshot, withRoom);
    EXPECT_EQ(DifferingPixels(withRoom, withRoomAgain, alone, box), 0)
        << c.chain.back() << ": the room shows through the close-up inside (" << box.left << ", " << box.top
        << ") - (" << box.right << ", " << box.bottom << ")";
}

INSTANTIATE_TEST_SUITE_P(DemoCloseUps, CloseUpCoverGlTest, ::testing::ValuesIn(kCoverCases),
                         [](const ::testing::TestParamInfo<sCloseUpCase>& info) {
                             return info.param.chain.back();
                         });

}  // namespace close_up_cover

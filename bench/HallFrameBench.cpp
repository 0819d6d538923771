// One whole frame of the game's first location, the keeper's hall, as the
// game runs it (GameFrameBench.h): the game screen started by "-location
// hall", measured once the location is built and working, with the panel
// under it. Target: the main thread's wall time within 1.5x of its processor
// time.

#include "bench/GameFrameBench.h"
#include "game/logic/GameMainForm.h"
#include "game/logic/LocationForm.h"
#include "game/script/ScriptHost.h"
#include "game/state/GameProfile.h"

namespace {

// The game screen runs the hall and the hall works.
bool HallIsWorking() {
    const GameMainForm* screen = GetGameMainForm();
    const cLocationForm* location = screen ? screen->GetLocationForm() : nullptr;
    return screen && screen->GetLoadState() == glsRunning && location && location->GetName() == "hall" &&
           location->GetState() == gfsWorking;
}

void BM_Hall_Frame(benchmark::State& state) {
    cBenchGame hall;
    if (!hall.Start("hall_bench", {"-location", "hall"})) {
        state.SkipWithError("the game could not start (content built? offscreen driver?)");
        return;
    }
    // As a player who switched the tutorials off: no first-visit hint.
    if (cGameProfile* profile = GetScriptProfile())
        profile->m_helpEnabled = false;
    if (!hall.FramesUntil(HallIsWorking)) {
        state.SkipWithError("the hall never came up");
        return;
    }
    RunGameFrames(state, hall);
}
BENCHMARK(BM_Hall_Frame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

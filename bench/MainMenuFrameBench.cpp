// One whole frame of the demo's first screen, the main menu backdrop, as the
// game runs it (GameFrameBench.h): the form "mainmenu" with its "appear" clip
// playing, the lamp's flicker, the turning beam and the spyglass inset, which
// is drawn through a render target. Target: at least 60 frames per second,
// and the main thread's wall time within 1.5x of its processor time.

#include "bench/GameFrameBench.h"
#include "engine/scene/GameObject.h"

namespace {

void BM_MainMenu_Frame(benchmark::State& state) {
    cBenchGame menu;
    if (!menu.Start("main_menu_bench", {"-form", "mainmenu", "-play", "appear"}) ||
        !GetObjectManager()->GetCamera()->GetNode().FindChild("mainmenu")) {
        state.SkipWithError("the main menu could not be shown (content built? offscreen driver?)");
        return;
    }
    RunGameFrames(state, menu);
}
BENCHMARK(BM_MainMenu_Frame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// A measuring aid, loaded into a program with LD_PRELOAD: timestamps each
// SDL_GL_SwapWindow and writes one line per present to the file named by
// FRAME_TIMES_OUT (default frame_times.txt in the current folder):
//   wall_ns cpu_ns
// wall_ns is the wall clock (CLOCK_REALTIME, so a script can set its own
// `date +%s%N` marks beside it) when the present was asked for; cpu_ns is the
// CPU time the presenting thread (the game's main thread) had used by then.
// The difference of two lines is one frame: its length on the wall and the
// main thread's own work in it, which a loaded machine does not stretch.
//   FRAME_TIMES_OUT=hall.txt LD_PRELOAD=build/tools/frame_times/libframe_times.so build/bin/game -location hall
// The game itself is unchanged; a line is written straight through (no
// buffer), so a game that is killed leaves every frame it showed.

#include <dlfcn.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using tSwap = void (*)(void*);

int64_t Nanoseconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

struct sRecorder {
    tSwap swap = nullptr;
    int out = -1;
    bool tried = false;

    bool Ready() {
        if (tried)
            return swap != nullptr;
        tried = true;
        swap = reinterpret_cast<tSwap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
        const char* path = std::getenv("FRAME_TIMES_OUT");
        out = open(path && *path ? path : "frame_times.txt", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        return swap != nullptr;
    }

    void Write(int64_t wall, int64_t cpu) const {
        if (out < 0)
            return;
        char line[64];
        const int length = std::snprintf(line, sizeof(line), "%lld %lld\n", static_cast<long long>(wall),
                                         static_cast<long long>(cpu));
        if (length > 0 && write(out, line, static_cast<size_t>(length)) != length)
            return;  // a full disk loses a line, never the game's frame
    }
};

sRecorder g_recorder;

}  // namespace

extern "C" void SDL_GL_SwapWindow(void* window) {
    sRecorder& r = g_recorder;
    if (!r.Ready())
        return;
    r.Write(Nanoseconds(CLOCK_REALTIME), Nanoseconds(CLOCK_THREAD_CPUTIME_ID));
    r.swap(window);
}

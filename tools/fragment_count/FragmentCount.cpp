// A measuring aid, loaded into a program with LD_PRELOAD: counts the
// fragments each frame draws (an occlusion query of GL_SAMPLES_PASSED from
// one SDL_GL_SwapWindow to the next, so render-target passes count too) and
// writes a line "frame fragments" per frame to the file named by
// FRAGMENT_COUNT_OUT (default fragment_count.txt in the current folder).
// The same library measures the game and the frame benchmarks, so their
// counts compare:
//   FRAGMENT_COUNT_OUT=game.txt LD_PRELOAD=build/tools/fragment_count/libfragment_count.so build/bin/game -location hall
// A new GL context (a benchmark's next game) starts a new query; the first
// frame of each context is not counted.

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using tGenQueries = void (*)(int, unsigned*);
using tBeginQuery = void (*)(unsigned, unsigned);
using tEndQuery = void (*)(unsigned);
using tGetQueryResult = void (*)(unsigned, unsigned, uint64_t*);
using tSwap = void (*)(void*);
using tGetProc = void* (*)(const char*);
using tCurrentContext = void* (*)();

constexpr unsigned kSamplesPassed = 0x8914;  // GL_SAMPLES_PASSED
constexpr unsigned kQueryResult = 0x8866;    // GL_QUERY_RESULT

struct sCounter {
    tSwap swap = nullptr;
    tCurrentContext currentContext = nullptr;
    tGenQueries genQueries = nullptr;
    tBeginQuery beginQuery = nullptr;
    tEndQuery endQuery = nullptr;
    tGetQueryResult getResult = nullptr;
    void* context = nullptr;
    unsigned query = 0;
    bool counting = false;
    long frame = 0;
    FILE* out = nullptr;

    bool Ready() {
        if (swap)
            return out != nullptr;
        swap = reinterpret_cast<tSwap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
        currentContext = reinterpret_cast<tCurrentContext>(dlsym(RTLD_DEFAULT, "SDL_GL_GetCurrentContext"));
        auto getProc = reinterpret_cast<tGetProc>(dlsym(RTLD_DEFAULT, "SDL_GL_GetProcAddress"));
        if (!swap || !currentContext || !getProc)
            return false;
        genQueries = reinterpret_cast<tGenQueries>(getProc("glGenQueries"));
        beginQuery = reinterpret_cast<tBeginQuery>(getProc("glBeginQuery"));
        endQuery = reinterpret_cast<tEndQuery>(getProc("glEndQuery"));
        getResult = reinterpret_cast<tGetQueryResult>(getProc("glGetQueryObjectui64v"));
        const char* path = std::getenv("FRAGMENT_COUNT_OUT");
        if (genQueries && beginQuery && endQuery && getResult)
            out = std::fopen(path ? path : "fragment_count.txt", "w");
        return out != nullptr;
    }
};

sCounter g_counter;

}  // namespace

extern "C" void SDL_GL_SwapWindow(void* window) {
    sCounter& c = g_counter;
    if (!c.Ready()) {
        if (c.swap)
            c.swap(window);
        return;
    }
    void* context = c.currentContext();
    if (context != c.context) {
        c.context = context;
        c.counting = false;
        c.genQueries(1, &c.query);
    }
    if (c.counting) {
        c.endQuery(kSamplesPassed);
        uint64_t fragments = 0;
        c.getResult(c.query, kQueryResult, &fragments);
        std::fprintf(c.out, "%ld %llu\n", c.frame, static_cast<unsigned long long>(fragments));
        std::fflush(c.out);
    }
    c.swap(window);
    ++c.frame;
    c.beginQuery(kSamplesPassed, c.query);
    c.counting = true;
}

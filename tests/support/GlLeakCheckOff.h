#pragma once
// Include in exactly one source file of a test program that draws with a
// real GL context. Mesa's GL driver keeps allocations past the end of the
// process, which the leak checker of the sanitizer build would report against
// every drawing test; programs that draw nothing keep the leak checker on.

extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

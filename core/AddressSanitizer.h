#pragma once
// GAME_ADDRESS_SANITIZER is 1 in a build under AddressSanitizer (GCC says so
// with __SANITIZE_ADDRESS__, clang with __has_feature), else 0. Memory pools
// step aside or poison what they hold under it, so that the sanitizer still
// sees each use after free.

#if defined(__SANITIZE_ADDRESS__)
#define GAME_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GAME_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef GAME_ADDRESS_SANITIZER
#define GAME_ADDRESS_SANITIZER 0
#endif

// A saved file's path as a message box shows it: home as "~", a long path
// shortened in its middle folders, the file and its folder kept whole.

#include "game/extras/DisplayPath.h"

#include <gtest/gtest.h>

namespace {

TEST(DisplayPathTest, ALongPathIsShortenedInItsMiddleFoldersToFitALine) {
    struct Case {
        const char* path;
        const char* home;
        size_t maxChars;
        const char* shown;
    };
    const Case kCases[] = {
        {"/home/ann/Pictures/lamp.png", "/home/ann", 40, "~/Pictures/lamp.png"},
        {"/home/annabel/x.png", "/home/ann", 40, "/home/annabel/x.png"},
        {"/home/ann/.local/share/Quenwick_Ossivane/wallpapers/lamp.png", "/home/ann", 40,
         "~/.local/.../wallpapers/lamp.png"},
        {"/home/ann/.local/share/Quenwick_Ossivane/wallpapers/lamp.png", "/home/ann", 36,
         "~/.local/.../wallpapers/lamp.png"},
        {"/home/ann/.local/share/Quenwick_Ossivane/wallpapers/lamp.png", "/home/ann", 20,
         ".../wallpapers/lamp.png"},
        {"/srv/games/data/share/Quenwick_Ossivane/wallpapers/lamp.png", "", 40,
         "/srv/.../wallpapers/lamp.png"},
        {"lamp.png", "/home/ann", 4, "lamp.png"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(PathForDisplay(c.path, c.home, c.maxChars), c.shown) << c.path << " in " << c.maxChars;
}

}  // namespace

/*
 * Shortens a path step by step until it fits the given length. The home folder is replaced first;
 * then the path is split at its slashes and rejoined by Join with fewer and fewer middle parts,
 * and the first result that fits is returned.
 */
#include "game/extras/DisplayPath.h"

#include <vector>

namespace {

constexpr const char* kElided = "...";

// One "..." stands for the whole gap: a, b, c, d, e with 1 kept in front and 2 at the back give
// "a/.../d/e".
std::string Join(const std::vector<std::string>& parts, size_t keepFront, size_t keepBack) {
    std::string joined;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i >= keepFront && i + keepBack < parts.size()) {
            if (i == keepFront)
                joined += std::string(kElided) + "/";
            continue;
        }
        joined += parts[i];
        if (i + 1 < parts.size())
            joined += "/";
    }
    return joined;
}

}  // namespace

std::string PathForDisplay(const std::string& path, const std::string& home, size_t maxChars) {
    std::string shown = path;
    // The home folder must end at a slash or at the path's end, or "/home/ann" would also match
    // "/home/anna/x".
    if (!home.empty() && home != "/" && shown.compare(0, home.size(), home) == 0 &&
        (shown.size() == home.size() || shown[home.size()] == '/'))
        shown = "~" + shown.substr(home.size());
    if (shown.size() <= maxChars)
        return shown;
    std::vector<std::string> parts;
    for (size_t start = 0;;) {
        const size_t slash = shown.find('/', start);
        parts.push_back(shown.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    // Folders go from the middle outwards: the root's first folder and the
    // file with its folder stay longest.
    const size_t kept = parts.size() < 3 ? parts.size() : 2;
    size_t front = parts.size() > kept ? 2 : 0;
    if (front + kept > parts.size())
        front = parts.size() - kept;
    // "~/a/b/c/d.png" starts with front 2 and back 3, then shrinks to "~/a/.../c/d.png",
    // "~/.../c/d.png" and ".../c/d.png".
    size_t back = parts.size() - front;
    std::string best = shown;
    while (back > kept) {
        --back;
        best = Join(parts, front, back);
        if (best.size() <= maxChars)
            return best;
    }
    while (front > 0) {
        --front;
        best = Join(parts, front, back);
        if (best.size() <= maxChars)
            return best;
    }
    // The shortest form is returned even when it is still longer than maxChars.
    return best;
}

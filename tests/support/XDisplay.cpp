#include "tests/support/XDisplay.h"

#include "core/BinaryReader.h"
#include "tests/support/ChildProcess.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

// The fixed part of an xwd file: 25 big-endian 32-bit fields, the window's
// name after it (up to the header size), then the colour map (12 bytes an
// entry) and the pixels.
enum eXwdField {
    XWD_HEADER_SIZE,
    XWD_VERSION,
    XWD_FORMAT,
    XWD_DEPTH,
    XWD_WIDTH,
    XWD_HEIGHT,
    XWD_XOFFSET,
    XWD_BYTE_ORDER,
    XWD_BITMAP_UNIT,
    XWD_BITMAP_BIT_ORDER,
    XWD_BITMAP_PAD,
    XWD_BITS_PER_PIXEL,
    XWD_BYTES_PER_LINE,
    XWD_VISUAL_CLASS,
    XWD_RED_MASK,
    XWD_GREEN_MASK,
    XWD_BLUE_MASK,
    XWD_BITS_PER_RGB,
    XWD_COLORMAP_ENTRIES,
    XWD_COLOR_COUNT,
    XWD_FIELD_COUNT = 25
};
constexpr uint32_t kXwdVersion = 7;
constexpr uint32_t kZPixmap = 2;
// Visual classes with the colour in the pixel's bits. A GL window may get a
// direct-colour visual; its colour maps are the identity on an X server
// nobody has changed them on.
constexpr uint32_t kTrueColor = 4;
constexpr uint32_t kDirectColor = 5;
constexpr size_t kXwdColorSize = 12;
// Far beyond any test screen; keeps a lying header from asking for gigabytes.
constexpr uint32_t kMaxSide = 16384;

// The fd Xvfb writes its display number to.
constexpr int kDisplayFd = 3;

}  // namespace

bool SameInRegion(const sXPicture& a, const sXPicture& b, const sXRegion& region) {
    if (a.width != b.width || a.height != b.height || region.left < 0 || region.top < 0 ||
        a.width < region.left + region.width || a.height < region.top + region.height)
        return false;
    for (int y = region.top; y < region.top + region.height; ++y)
        for (int x = region.left; x < region.left + region.width; ++x)
            if (a.At(x, y) != b.At(x, y))
                return false;
    return true;
}

double LitShare(const sXPicture& picture) {
    size_t lit = 0;
    for (uint32_t rgb : picture.pixels)
        if ((rgb >> 16 & 0xFF) > 8 || (rgb >> 8 & 0xFF) > 8 || (rgb & 0xFF) > 8)
            ++lit;
    return picture.pixels.empty() ? 0.0 : double(lit) / double(picture.pixels.size());
}

bool ParseXwd(const std::vector<uint8_t>& bytes, sXPicture& out, std::string& error) {
    cBinaryReader in(bytes.data(), bytes.size(), "xwd picture");
    uint32_t field[XWD_FIELD_COUNT] = {};
    for (uint32_t& value : field) {
        if (!in.ReadU32(value)) {
            error = "short xwd header";
            return false;
        }
        value = __builtin_bswap32(value);  // xwd writes its header most significant byte first
    }
    if (field[XWD_VERSION] != kXwdVersion || field[XWD_FORMAT] != kZPixmap ||
        field[XWD_BITS_PER_PIXEL] != 32 ||
        (field[XWD_VISUAL_CLASS] != kTrueColor && field[XWD_VISUAL_CLASS] != kDirectColor)) {
        error = "xwd picture not a 32-bit true-colour ZPixmap";
        return false;
    }
    const uint32_t width = field[XWD_WIDTH], height = field[XWD_HEIGHT];
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide ||
        field[XWD_BYTES_PER_LINE] < width * 4) {
        error = "xwd picture size " + std::to_string(width) + "x" + std::to_string(height);
        return false;
    }
    // The colour map is there for a true-colour picture too, and unused.
    if (!in.Seek(field[XWD_HEADER_SIZE]) || !in.Skip(size_t(field[XWD_COLOR_COUNT]) * kXwdColorSize)) {
        error = "xwd header or colour map past the end";
        return false;
    }
    auto shiftOf = [](uint32_t mask) { return mask ? __builtin_ctz(mask) : 0; };
    const uint32_t masks[3] = {field[XWD_RED_MASK], field[XWD_GREEN_MASK], field[XWD_BLUE_MASK]};
    const bool lsbFirst = field[XWD_BYTE_ORDER] == 0;
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.pixels.assign(size_t(width) * height, 0);
    for (uint32_t y = 0; y < height; ++y) {
        std::span<const uint8_t> row;
        if (!in.ReadView(row, field[XWD_BYTES_PER_LINE])) {
            error = "xwd pixels end at row " + std::to_string(y);
            return false;
        }
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* p = row.data() + x * 4;
            const uint32_t value =
                lsbFirst ? uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24
                         : uint32_t(p[3]) | uint32_t(p[2]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[0]) << 24;
            uint32_t rgb = 0;
            for (uint32_t mask : masks)
                rgb = rgb << 8 | (((value & mask) >> shiftOf(mask)) & 0xFF);
            out.pixels[size_t(y) * width + x] = rgb;
        }
    }
    return true;
}

std::string cXvfbDisplay::MissingTool() {
    for (const char* tool : {"xdotool", "xwd"})
        if (!IsProgramOnPath(tool))
            return tool;
    return {};
}

cXvfbDisplay::cXvfbDisplay(int width, int height) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        m_error = "no pipe for Xvfb";
        return;
    }
    // -noreset: by default the server resets itself when its last client
    // leaves, and drops a client that connects while it does; a test's
    // window closing and the next test's opening (or one xdotool run after
    // another) meet just there.
    std::vector<std::string> words = {
        "Xvfb",      "-displayfd", std::to_string(kDisplayFd),
        "-screen",   "0",          std::to_string(width) + "x" + std::to_string(height) + "x24",
        "-nolisten", "tcp",        "-noreset"};
    std::vector<char*> args;
    for (std::string& word : words)
        args.push_back(word.data());
    args.push_back(nullptr);
    std::vector<std::string> entries = MergedEnvironment({});
    std::vector<char*> envp;
    for (std::string& entry : entries)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], kDisplayFd);
    // The server's chatter about fonts and extensions is no test output.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawnp(&pid, "Xvfb", &actions, nullptr, args.data(), envp.data()) == 0)
        m_pid = pid;
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (m_pid <= 0) {
        ::close(pipeFds[0]);
        m_error = "Xvfb could not be started";
        return;
    }
    // The server writes its display number once it accepts connections.
    std::string number;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
        pollfd fd{pipeFds[0], POLLIN, 0};
        if (::poll(&fd, 1, 100) <= 0)
            continue;
        char buffer[32];
        const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        number.append(buffer, static_cast<size_t>(got));
    }
    ::close(pipeFds[0]);
    const size_t line = number.find('\n');
    if (line == std::string::npos || line == 0) {
        m_error = "Xvfb gave no display number";
        return;
    }
    m_name = ":" + number.substr(0, line);
}

cXvfbDisplay::~cXvfbDisplay() {
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGTERM);
    ::waitpid(m_pid, nullptr, 0);
}

std::vector<std::string> cXvfbDisplay::Environment() const {
    return {"DISPLAY=" + m_name};
}

std::string cXvfbDisplay::FindWindowOf(int pid, int timeLimitSeconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(timeLimitSeconds);
    while (std::chrono::steady_clock::now() < end) {
        const sChildResult found =
            RunChild({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid)}, Environment());
        const size_t line = found.output.find('\n');
        if (found.code == 0 && line != std::string::npos && line > 0)
            return found.output.substr(0, line);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {};
}

bool cXvfbDisplay::PressKey(const std::string& key) {
    return RunChild({"xdotool", "key", key}, Environment()).code == 0;
}

bool cXvfbDisplay::MoveMouse(int x, int y) {
    return RunChild({"xdotool", "mousemove", std::to_string(x), std::to_string(y)}, Environment()).code == 0;
}

bool cXvfbDisplay::ClickMouse() {
    return RunChild({"xdotool", "click", "1"}, Environment()).code == 0;
}

bool cXvfbDisplay::Grab(const std::string& windowId, sXPicture& out) {
    std::vector<std::string> words = {"xwd", "-silent"};
    if (windowId.empty())
        words.push_back("-root");
    else
        words.insert(words.end(), {"-id", windowId});
    const sChildResult grabbed = RunChild(words, Environment());
    if (grabbed.code != 0) {
        m_error = "xwd failed with " + std::to_string(grabbed.code);
        return false;
    }
    const std::vector<uint8_t> bytes(grabbed.output.begin(), grabbed.output.end());
    return ParseXwd(bytes, out, m_error);
}

bool cXvfbDisplay::GrabWhenStill(const std::string& windowId, const sXRegion& region, sXPicture& out,
                                 double minLitShare, int timeLimitSeconds) {
    sXPicture previous;
    out = sXPicture();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(timeLimitSeconds);
    // A window the server is still mapping or resizing cannot be read
    // (BadMatch): that grab is tried again until the time is up.
    bool grabbed = false;
    do {
        std::swap(previous, out);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        grabbed = Grab(windowId, out);
        if (!grabbed)
            out = sXPicture();
    } while ((!grabbed || !SameInRegion(previous, out, region) || LitShare(out) < minLitShare) &&
             std::chrono::steady_clock::now() < end);
    return grabbed;
}

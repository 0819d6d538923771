/*
 * Checks a link, then hands it to the installed opener, or starts the browser program when none is
 * installed. The opener is the only state kept between calls, and one lock guards both reading and
 * replacing it.
 */
#include "core/UrlOpener.h"

#include "core/Log.h"
#include "core/ProgramRunner.h"
#include "core/TextConvert.h"

#include <mutex>
#include <sys/wait.h>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Built on first use, so an opener can be installed even while other static objects are still
// being constructed.
std::mutex& OpenerLock() {
    static std::mutex lock;
    return lock;
}

cUrlOpener& InstalledOpener() {
    static cUrlOpener opener;
    return opener;
}

bool StartBrowser(const std::string& url) {
    pid_t pid = 0;
    if (!SpawnProgram(BrowserCommand(url), pid))
        return false;
    // Reap the child when it ends so it does not linger as a zombie.
    std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
    return true;
}

}  // namespace

std::vector<std::string> BrowserCommand(const std::string& url) {
    return {"xdg-open", url};
}

bool IsOpenableUrl(const std::string& url) {
    if (url.empty() || url.front() == '-')
        return false;
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7F)
            return false;
    std::string lower = ToLower(url.substr(0, 8));
    return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

bool AcceptUrl(const std::string& url) {
    if (IsOpenableUrl(url))
        return true;
    // The text may hold control characters: log only its printable part.
    std::string shown;
    for (unsigned char c : url)
        shown += (c < 0x20 || c == 0x7F) ? '?' : static_cast<char>(c);
    LOG_WARNING("refusing to open a link that is not a plain http or https address: \"%s\"", shown.c_str());
    return false;
}

bool OpenUrl(const std::string& url) {
    if (!AcceptUrl(url))
        return false;
    // The opener is copied under the lock and called after its release, so it may itself call
    // SetUrlOpener without deadlock.
    cUrlOpener opener;
    {
        std::lock_guard<std::mutex> lock(OpenerLock());
        opener = InstalledOpener();
    }
    return opener ? opener(url) : StartBrowser(url);
}

void SetUrlOpener(cUrlOpener opener) {
    std::lock_guard<std::mutex> lock(OpenerLock());
    InstalledOpener() = std::move(opener);
}

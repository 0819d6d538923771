#include "platform/window/SingleInstance.h"

#include "core/Log.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

cSingleInstanceGuard::~cSingleInstanceGuard() {
    Release();
}

eInstanceCheck cSingleInstanceGuard::Acquire(const std::string& folder, const std::string& name) {
    Release();
    if (folder.empty() || name.empty() || name.find('/') != std::string::npos) {
        LOG_WARNING("Single instance check skipped: no folder or a bad name (\"%s\")", name.c_str());
        return INSTANCE_UNCHECKED;
    }
    std::string base = folder.back() == '/' ? folder + name : folder + "/" + name;
    std::string lockPath = base + ".lock";
    int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        LOG_WARNING("Single instance check skipped: can not open \"%s\": %s", lockPath.c_str(),
                    std::strerror(errno));
        return INSTANCE_UNCHECKED;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int error = errno;
        close(fd);
        if (error == EWOULDBLOCK) {
            SendRaiseRequest(base + ".raise");
            return INSTANCE_ANOTHER_RUNNING;
        }
        LOG_WARNING("Single instance check skipped: can not lock \"%s\": %s", lockPath.c_str(),
                    std::strerror(error));
        return INSTANCE_UNCHECKED;
    }
    m_lockFd = fd;
    // The holder's process id, for whoever wonders which copy is running.
    std::string pid = std::to_string(getpid()) + "\n";
    if (ftruncate(fd, 0) == 0 && pwrite(fd, pid.data(), pid.size(), 0) < 0)
        LOG_WARNING("Can not write \"%s\"", lockPath.c_str());
    OpenRaisePipe(base + ".raise");
    return INSTANCE_FIRST;
}

void cSingleInstanceGuard::OpenRaisePipe(const std::string& path) {
    struct stat info;
    if (lstat(path.c_str(), &info) == 0 && !S_ISFIFO(info.st_mode))
        unlink(path.c_str());
    if (mkfifo(path.c_str(), 0600) != 0 && errno != EEXIST) {
        LOG_WARNING("Can not make \"%s\": %s; a second copy can not raise this window", path.c_str(),
                    std::strerror(errno));
        return;
    }
    // Non-blocking: opening for reading does not wait for a writer, and
    // reading an empty pipe returns at once.
    m_pipeFd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (m_pipeFd < 0)
        LOG_WARNING("Can not open \"%s\": %s", path.c_str(), std::strerror(errno));
    else
        TakeRaiseRequest();  // drop what an earlier holder left unread
}

void cSingleInstanceGuard::SendRaiseRequest(const std::string& path) {
    // Fails at once (ENXIO) when nobody has the pipe open for reading.
    int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISFIFO(info.st_mode)) {
        close(fd);
        return;
    }
    // The holder may close its end between our open and our write: keep the
    // resulting SIGPIPE from ending this process, and take it back if it came.
    sigset_t pipeSignal, previous;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    const char request = 'r';
    ssize_t written = write(fd, &request, 1);
    if (written < 0 && errno == EPIPE) {
        timespec zero = {0, 0};
        sigtimedwait(&pipeSignal, nullptr, &zero);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    close(fd);
}

bool cSingleInstanceGuard::TakeRaiseRequest() {
    if (m_pipeFd < 0)
        return false;
    bool requested = false;
    char buffer[64];
    for (;;) {
        ssize_t got = read(m_pipeFd, buffer, sizeof(buffer));
        if (got > 0) {
            requested = true;
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        break;  // empty (EAGAIN) or no writer left (0)
    }
    return requested;
}

void cSingleInstanceGuard::Release() {
    if (m_pipeFd >= 0) {
        close(m_pipeFd);
        m_pipeFd = -1;
    }
    if (m_lockFd >= 0) {
        // Closing the descriptor drops the lock. The file stays: removing it
        // would let a copy that opened it just before lock a file nobody
        // else can find any more.
        close(m_lockFd);
        m_lockFd = -1;
    }
}

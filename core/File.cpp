/*
 * Wraps a POSIX descriptor and layers a shared handle and a cStream on top of it. cWin32File opens
 * the path, cFileHandle keeps the object only if that worked, and cFileStream takes over the
 * shared pointer, so a null pointer stands for a failed open and the stream's operations test for
 * it. Descriptor and position belong to the cWin32File and last until its final owner lets go.
 */
#include "core/File.h"

#include "core/FileSystem.h"
#include "core/Log.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

cWin32File::~cWin32File() {
    if (m_fd >= 0)
        ::close(m_fd);
}

bool cWin32File::Open(const std::string& path, int creation, int access, int /*share*/) {
    // Keeps the descriptor from leaking into programs started with exec.
    int flags = O_CLOEXEC;
    bool read = access & FILE_ACCESS_READ, write = access & FILE_ACCESS_WRITE;
    // Without read or write access, as with the execute bit alone, the file is opened read-only.
    flags |= (read && write) ? O_RDWR : write ? O_WRONLY : O_RDONLY;
    switch (creation) {
    case FILE_CREATE_ALWAYS:
        flags |= O_CREAT | O_TRUNC;
        break;
    case FILE_CREATE_NEW:
        // O_EXCL makes the open fail when the file already exists.
        flags |= O_CREAT | O_EXCL;
        break;
    case FILE_OPEN_ALWAYS:
        flags |= O_CREAT;
        break;
    // FILE_OPEN_EXISTING and unknown modes add no flags, so a missing file is an error.
    default:
        break;
    }
    std::string native = ToNativePath(path);
    // The mode counts only when a file is created, and the process umask still narrows it.
    m_fd = ::open(native.c_str(), flags, 0644);
    if (m_fd < 0) {
        LOG_ERROR("Could not open file: %s error: %x", path.c_str(), errno);
        return false;
    }
    struct stat info {};
    // Opening a directory read-only succeeds on POSIX, so it is turned away here. Resetting m_fd
    // stops the destructor from closing the number again after it may have been reused.
    if (::fstat(m_fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(m_fd);
        m_fd = -1;
        LOG_ERROR("Could not open file: %s error: %x", path.c_str(), EISDIR);
        return false;
    }
    return true;
}

bool cWin32File::Read(void* buffer, uint32_t count, uint32_t& bytesRead) {
    m_eof = false;
    bytesRead = 0;
    auto* out = static_cast<uint8_t*>(buffer);
    // read may return less than asked or be interrupted by a signal; the loop goes on until the
    // buffer is full, the file ends or a real error occurs.
    while (bytesRead < count) {
        ssize_t n = ::read(m_fd, out + bytesRead, count - bytesRead);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            LOG_ERROR("file read failed with critical error: %d", errno);
            return false;
        }
        if (n == 0)
            break;
        bytesRead += static_cast<uint32_t>(n);
    }
    // A partial read is not yet the end: with 10 bytes left, a request for 16 gives 10 and leaves
    // m_eof false, and the next request gives 0 and sets it.
    if (bytesRead == 0 && count > 0)
        m_eof = true;
    return true;
}

bool cWin32File::Write(const void* buffer, uint32_t count, uint32_t& bytesWritten) {
    m_eof = false;
    bytesWritten = 0;
    auto* in = static_cast<const uint8_t*>(buffer);
    while (bytesWritten < count) {
        ssize_t n = ::write(m_fd, in + bytesWritten, count - bytesWritten);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytesWritten += static_cast<uint32_t>(n);
    }
    return true;
}

uint32_t cWin32File::Seek(int32_t offset, eSeekOrigin origin) {
    m_eof = false;
    int whence = origin == eSeekOrigin::Start     ? SEEK_SET
                 : origin == eSeekOrigin::Current ? SEEK_CUR
                                                  : SEEK_END;
    off_t position = ::lseek(m_fd, offset, whence);
    // A refused seek, such as one to before the start, leaves the position alone, and the caller
    // is told where it still is.
    if (position < 0)
        position = ::lseek(m_fd, 0, SEEK_CUR);
    return static_cast<uint32_t>(position < 0 ? 0 : position);
}

bool cWin32File::SetEndOfFile(uint32_t size) {
    m_eof = false;
    if (::ftruncate(m_fd, size) != 0)
        return false;
    // ftruncate does not move the position, so it is set to the new end, where the next write will
    // append.
    return ::lseek(m_fd, size, SEEK_SET) >= 0;
}

uint32_t cWin32File::GetSize() const {
    struct stat info {};
    if (::fstat(m_fd, &info) != 0)
        return 0;
    return static_cast<uint32_t>(info.st_size);
}

bool cWin32File::Sync() {
    return ::fsync(m_fd) == 0;
}

cFileHandle::cFileHandle(const std::string& path, int creation, int access, int share) {
    auto file = std::make_shared<cWin32File>();
    if (file->Open(path, creation, access, share))
        m_file = std::move(file);
}

// The temporary handle dies after this initializer; the copied shared pointer keeps the file open.
cFileStream::cFileStream(const std::string& path, int creation, int access, int share)
    : m_file(cFileHandle(path, creation, access, share).Get()) {}

bool cFileStream::IsEof() {
    return !m_file || m_file->IsEof();
}

uint32_t cFileStream::GetSize() {
    return m_file ? m_file->GetSize() : 0;
}

void cFileStream::SetSize(uint32_t size) {
    if (m_file)
        m_file->SetEndOfFile(size);
}

uint32_t cFileStream::Read(void* buffer, uint32_t count) {
    uint32_t done = 0;
    if (!m_file || !m_file->Read(buffer, count, done))
        return 0;
    return done;
}

uint32_t cFileStream::Write(const void* buffer, uint32_t count) {
    uint32_t done = 0;
    // A failed write reports 0 even if part of the data reached the file, so callers comparing
    // counts see the failure.
    if (!m_file || !m_file->Write(buffer, count, done))
        return 0;
    return done;
}

uint32_t cFileStream::Seek(int32_t offset, eSeekOrigin origin) {
    return m_file ? m_file->Seek(offset, origin) : 0;
}

bool cFileStream::Sync() {
    return m_file && m_file->Sync();
}

// The pointer is never null, even when the open failed; test IsOpen on the result.
std::unique_ptr<cFileStream> OpenFileForReading(const std::string& path) {
    return std::make_unique<cFileStream>(path, FILE_OPEN_EXISTING, FILE_ACCESS_READ, FILE_SHARE_READ_BIT);
}

#pragma once
// Files: a POSIX descriptor behind the engine's own open codes, a shared
// handle on it, and the file stream that implements cStream over it.
//
// Paths are UTF-8 and may use either separator ("data\tex\wall.png" and
// "data/tex/wall.png" name the same file); names are matched exactly.

#include "core/Stream.h"

#include <memory>
#include <string>

// Creation modes of the open codes.
enum eFileCreation {
    FILE_CREATE_ALWAYS = 0,
    FILE_CREATE_NEW = 1,
    FILE_OPEN_ALWAYS = 2,
    FILE_OPEN_EXISTING = 3
};
// Access bits.
enum eFileAccess { FILE_ACCESS_EXECUTE = 1, FILE_ACCESS_READ = 2, FILE_ACCESS_WRITE = 4 };
// Share bits. POSIX has no mandatory sharing: they are accepted and ignored.
enum eFileShare { FILE_SHARE_DELETE_BIT = 1, FILE_SHARE_READ_BIT = 2, FILE_SHARE_WRITE_BIT = 4 };

// The engine's file handle (a descriptor on this platform).
class cWin32File {
public:
    cWin32File() = default;
    virtual ~cWin32File();
    cWin32File(const cWin32File&) = delete;
    cWin32File& operator=(const cWin32File&) = delete;

    // Logs "Could not open file: <path> error: <errno in hex>" on failure.
    bool Open(const std::string& path, int creation, int access, int share);
    bool IsValid() const { return m_fd >= 0; }
    bool Read(void* buffer, uint32_t count, uint32_t& bytesRead);
    bool Write(const void* buffer, uint32_t count, uint32_t& bytesWritten);
    uint32_t Seek(int32_t offset, eSeekOrigin origin);
    bool SetEndOfFile(uint32_t size);
    uint32_t GetSize() const;
    // Pushes written data to the disk (fsync).
    bool Sync();
    bool IsEof() const { return m_eof; }

private:
    int m_fd = -1;
    bool m_eof = false;
};

// A shared cWin32File, opened by the constructor; empty when the open failed.
class cFileHandle {
public:
    cFileHandle(const std::string& path, int creation, int access, int share);
    virtual ~cFileHandle() = default;
    const std::shared_ptr<cWin32File>& Get() const { return m_file; }

private:
    std::shared_ptr<cWin32File> m_file;
};

class cFileStream : public cStream {
public:
    cFileStream(const std::string& path, int creation, int access, int share);
    explicit cFileStream(std::shared_ptr<cWin32File> file) : m_file(std::move(file)) {}

    bool IsOpen() const { return m_file != nullptr; }
    // True only after a read that returned nothing (or without a file).
    bool IsEof() override;
    uint32_t GetSize() override;
    void SetSize(uint32_t size) override;
    uint32_t Read(void* buffer, uint32_t count) override;
    uint32_t Write(const void* buffer, uint32_t count) override;
    uint32_t Seek(int32_t offset, eSeekOrigin origin) override;
    bool Sync();

    // Streams over the same file share one descriptor (and its position).
    const std::shared_ptr<cWin32File>& GetFile() const { return m_file; }

private:
    std::shared_ptr<cWin32File> m_file;
};

// Opens for reading the usual way: open existing, read access, read sharing.
std::unique_ptr<cFileStream> OpenFileForReading(const std::string& path);

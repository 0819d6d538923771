#pragma once
// Paths, folders and the file-system helpers.
//
// The engine and its data write paths with backslashes; this platform uses
// slashes. Every helper here accepts both, and paths we build use '/'.

#include "core/FunctionRef.h"

#include <string>
#include <vector>

class cStream;

// The path with every backslash turned into a slash.
std::string ToNativePath(const std::string& path);
// Joins a folder and a name with '/' (the name alone when the folder is empty).
std::string JoinPath(const std::string& folder, const std::string& name);

// The parts of one path (example: data\tex\Wall.PNG).
class cDirectoryEntry {
public:
    explicit cDirectoryEntry(const std::string& path);
    cDirectoryEntry(const cDirectoryEntry&) = default;
    cDirectoryEntry& operator=(const cDirectoryEntry&) = default;
    virtual ~cDirectoryEntry() = default;

    // The folder name when there is a folder, else the current folder and the path.
    std::string GetFullPath() const;

    std::string m_path;        // data\tex\Wall.PNG
    std::string m_extension;   // png (lower case)
    std::string m_folder;      // data\tex (empty without a folder)
    std::string m_name;        // Wall
    std::string m_folderName;  // data\tex\Wall (Wall without a folder)
    std::string m_fileName;    // Wall.PNG
};

// The folders and files matching a pattern: a path whose last part may hold
// the wildcards '*' and '?' ("*.*" matches every name, as "*" does). A pattern
// without wildcards is the existence test of that one path. Entries carry
// only their own names, never the pattern's folder; lists are sorted by name
// so that everything built from them comes out the same on every machine.
class cDirectoryListing {
public:
    cDirectoryListing(const std::string& pattern, bool fullPath);
    virtual ~cDirectoryListing() = default;

    void Refresh();
    void DestroyEntries() { m_files.clear(); }

    const std::vector<std::string>& GetFolders() const { return m_folders; }
    const std::vector<cDirectoryEntry>& GetFiles() const { return m_files; }
    bool IsEmpty() const { return m_folders.empty() && m_files.empty(); }

private:
    std::string m_pattern;
    std::vector<std::string> m_folders;
    std::vector<cDirectoryEntry> m_files;
    bool m_fullPath;
};

// True when a file or folder of that path exists.
bool PathExists(const std::string& path);
bool FolderExists(const std::string& path);

// Per-user folders (XDG): created when missing; no trailing separator.
std::string GetAppDataFolder();    // $XDG_DATA_HOME, else ~/.local/share
std::string GetDocumentsFolder();  // XDG documents folder, else ~/Documents
// XDG pictures folder, else ~/Pictures; NOT created here (the one writer
// that uses it makes its own folder inside when it first writes).
std::string GetPicturesFolder();
// The folder of the running executable.
std::string GetModuleFolder();

// The current folder (main thread only: the current folder is process-wide).
std::string GetCurrentFolder();
bool SetCurrentFolder(const std::string& path);
void PushCurrentFolder(const std::string& path);
void PopCurrentFolder();

void DeleteFileUtf8(const std::string& path);
// Moves a file, replacing an existing target. The source is deleted only once
// its bytes are safely at the target; returns false (source untouched) else.
bool MoveFileUtf8(const std::string& from, const std::string& to);
// Copies a file, replacing an existing target; false on any failure.
bool CopyFileUtf8(const std::string& from, const std::string& to);
// Writes a file so that a crash never leaves it half written: `write` fills
// "<path>.tmp", which is synced and renamed over the old file. On any failure
// the old file stays as it was, the temporary file goes and an error is logged.
bool WriteFileSafely(const std::string& path, cFunctionRef<bool(cStream&)> write);
// Flushes the folder's entries (a rename into it) to the disk; false when the
// folder cannot be opened or synced.
bool SyncFolder(const std::string& path);
// The folder part of a path ("." for a bare name).
std::string FolderOf(const std::string& path);
// Creates the folder and every missing parent; true when it exists afterwards.
bool CreateFolderTree(const std::string& path);

// Index of the first element equal to text, -1 when there is none.
int FindString(const std::vector<std::string>& texts, const std::string& text);

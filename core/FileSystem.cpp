/*
 * Wraps the POSIX file calls behind helpers that accept both slash styles: most paths go through
 * ToNativePath before they reach the system. Folder lookups build on IsFolder and the XDG
 * variables, and the app-data and documents getters create their folder through CreateFolderTree.
 * Saving runs as a chain: WriteFileSafely fills a temporary file, then MoveFileUtf8 renames it,
 * falling back to CopyFileUtf8 across file systems. PushCurrentFolder and PopCurrentFolder share
 * one process-wide stack and must be called in pairs.
 */
#include "core/FileSystem.h"

#include "core/File.h"
#include "core/Log.h"
#include "core/TextConvert.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

std::string ToNativePath(const std::string& path) {
    std::string native = path;
    std::replace(native.begin(), native.end(), '\\', '/');
    return native;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty())
        return name;
    if (folder.back() == '/' || folder.back() == '\\')
        return folder + name;
    return folder + "/" + name;
}

// Cuts at the last separator of either kind, then at the last dot of the file name, so "a.tar.gz"
// gives the name "a.tar" and the extension "gz", while ".profile" gives an empty name and the
// extension "profile". The separator found is used again in m_folderName, which keeps the style of
// the input.
cDirectoryEntry::cDirectoryEntry(const std::string& path) : m_path(path) {
    size_t slash = path.find_last_of("\\/");
    char separator = '/';
    if (slash != std::string::npos) {
        m_folder = path.substr(0, slash);
        separator = path[slash];
    }
    m_fileName = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = m_fileName.rfind('.');
    if (dot != std::string::npos) {
        m_extension = ToLower(m_fileName.substr(dot + 1));
        m_name = m_fileName.substr(0, dot);
    } else {
        m_name = m_fileName;
    }
    // Without a folder the name stands alone: a leading separator would make
    // it a path from the file-system root here.
    m_folderName = m_folder.empty() ? m_name : m_folder + separator + m_name;
}

std::string cDirectoryEntry::GetFullPath() const {
    if (!m_folder.empty())
        return m_folderName;
    return JoinPath(GetCurrentFolder(), m_path);
}

namespace {

bool HasWildcard(const std::string& text) {
    return text.find_first_of("*?") != std::string::npos;
}

// stat follows symbolic links, so a link to a folder counts as a folder; a path that cannot be
// read counts as none.
bool IsFolder(const std::string& nativePath) {
    struct stat info {};
    return ::stat(nativePath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

cDirectoryListing::cDirectoryListing(const std::string& pattern, bool fullPath)
    : m_pattern(pattern), m_fullPath(fullPath) {
    Refresh();
}

// Rebuilds both lists from the stored pattern, so a later call picks up changes on the disk. A
// pattern "data\*.txt" is read as the folder "data" and the name pattern "*.txt"; wildcards work
// only in that last part.
void cDirectoryListing::Refresh() {
    m_folders.clear();
    m_files.clear();
    std::string native = ToNativePath(m_pattern);
    // With a trailing slash the last part would be empty, so "data/" is treated as "data". A lone
    // "/" stays.
    while (native.size() > 1 && native.back() == '/')
        native.pop_back();
    if (native.empty())
        return;
    std::string base;
    if (m_fullPath) {
        base = GetCurrentFolder();
        if (base.empty() || base.back() != '/')
            base += '/';
    }

    size_t slash = native.rfind('/');
    std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : native.substr(0, slash));
    std::string namePattern = slash == std::string::npos ? native : native.substr(slash + 1);

    // A plain name needs one stat instead of a folder scan, and yields one entry or none.
    if (!HasWildcard(namePattern)) {
        struct stat info {};
        if (namePattern == "." || namePattern == ".." || ::stat(native.c_str(), &info) != 0)
            return;
        if (S_ISDIR(info.st_mode))
            m_folders.push_back(namePattern);
        else
            m_files.emplace_back(base + namePattern);
        return;
    }
    // fnmatch takes the dot literally, so "*.*" would miss names such as "README".
    if (namePattern == "*.*")
        namePattern = "*";

    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    std::vector<std::string> files;
    while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        // Without flags fnmatch lets '*' match a leading dot, so hidden names are listed too, and
        // it compares case-sensitively.
        if (name == "." || name == ".." || ::fnmatch(namePattern.c_str(), name.c_str(), 0) != 0)
            continue;
        bool isFolder = entry->d_type == DT_DIR;
        // Some file systems do not report a type, and a link has to be judged by its target; only
        // these entries cost an extra stat.
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK)
            isFolder = IsFolder(JoinPath(folder, name));
        (isFolder ? m_folders : files).push_back(name);
    }
    ::closedir(dir);
    // readdir gives no useful order. The sort compares bytes, so "Zoo" comes before "apple".
    std::sort(m_folders.begin(), m_folders.end());
    std::sort(files.begin(), files.end());
    for (const auto& name : files)
        m_files.emplace_back(base + name);
}

bool PathExists(const std::string& path) {
    struct stat info {};
    return ::stat(ToNativePath(path).c_str(), &info) == 0;
}

bool FolderExists(const std::string& path) {
    return IsFolder(ToNativePath(path));
}

namespace {

// A HOME that is unset or not absolute is ignored, so paths built on the result always start with
// a slash.
std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home && *home == '/')
        return home;
    return "/tmp";
}

std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// Reads XDG_<KEY>_DIR from the environment or the user-dirs file.
std::string XdgUserFolder(const std::string& key, const std::string& fallbackName) {
    std::string variable = "XDG_" + key + "_DIR";
    // The environment wins over the file; a relative value is skipped as if it were unset.
    if (const char* value = std::getenv(variable.c_str()); value && *value == '/')
        return WithoutTrailingSlash(value);
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    std::string config = (configHome && *configHome == '/') ? configHome : HomeFolder() + "/.config";
    std::ifstream file(config + "/user-dirs.dirs");
    std::string line;
    while (std::getline(file, line)) {
        // rfind with position 0 tests only the start of the line, so comment lines and other keys
        // drop out.
        if (line.rfind(variable + "=", 0) != 0)
            continue;
        std::string value = line.substr(variable.size() + 1);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // The file is not run through a shell, so the quotes and $HOME are resolved by hand:
        // "$HOME/Docs" with the home /home/user becomes /home/user/Docs.
        if (value.rfind("$HOME", 0) == 0)
            value = HomeFolder() + value.substr(5);
        if (!value.empty() && value.front() == '/')
            return WithoutTrailingSlash(value);
    }
    return HomeFolder() + "/" + fallbackName;
}

// A function-local static is built on first use, so it is ready even for a call made during static
// initialization.
std::vector<std::string>& FolderStack() {
    static std::vector<std::string> stack;
    return stack;
}

}  // namespace

std::string GetAppDataFolder() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    std::string folder =
        (dataHome && *dataHome == '/') ? WithoutTrailingSlash(dataHome) : HomeFolder() + "/.local/share";
    CreateFolderTree(folder);
    return folder;
}

std::string GetDocumentsFolder() {
    std::string folder = XdgUserFolder("DOCUMENTS", "Documents");
    CreateFolderTree(folder);
    return folder;
}

std::string GetPicturesFolder() {
    return XdgUserFolder("PICTURES", "Pictures");
}

std::string GetModuleFolder() {
    char buffer[PATH_MAX];
    // readlink writes no terminator, so the string is built from the returned length.
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (n <= 0)
        return GetCurrentFolder();
    std::string path(buffer, static_cast<size_t>(n));
    size_t slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
}

std::string GetCurrentFolder() {
    char buffer[PATH_MAX];
    if (!::getcwd(buffer, sizeof(buffer)))
        return {};
    return buffer;
}

bool SetCurrentFolder(const std::string& path) {
    return ::chdir(ToNativePath(path).c_str()) == 0;
}

void PushCurrentFolder(const std::string& path) {
    // The old folder is pushed even when the change then fails, so each push still matches one
    // pop.
    FolderStack().push_back(GetCurrentFolder());
    if (!SetCurrentFolder(path))
        LOG_WARNING("can not change to folder %s", path.c_str());
}

void PopCurrentFolder() {
    auto& stack = FolderStack();
    if (stack.empty())
        return;
    SetCurrentFolder(stack.back());
    stack.pop_back();
}

void DeleteFileUtf8(const std::string& path) {
    ::unlink(ToNativePath(path).c_str());
}

bool CopyFileUtf8(const std::string& from, const std::string& to) {
    int in = ::open(ToNativePath(from).c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    // O_TRUNC empties an existing target, so a shorter source leaves no tail of the old content
    // behind.
    int out = ::open(ToNativePath(to).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = true;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(in, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        // write may take fewer bytes than asked: if 40000 of 65536 are taken, the next round
        // starts at offset 40000 with 25536 left.
        for (ssize_t done = 0; done < n;) {
            ssize_t w = ::write(out, buffer + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                ok = false;
                break;
            }
            done += w;
        }
        if (!ok)
            break;
    }
    // The system call stands first in both lines so that it runs even after an earlier failure;
    // errors that show up only on flushing or closing also make the copy fail.
    ok = ::fsync(out) == 0 && ok;
    ok = ::close(out) == 0 && ok;
    ::close(in);
    return ok;
}

bool MoveFileUtf8(const std::string& from, const std::string& to) {
    std::string source = ToNativePath(from), target = ToNativePath(to);
    if (::rename(source.c_str(), target.c_str()) == 0)
        return true;
    // Only a move between file systems is worth a copy; any other error ends here with the source
    // in place.
    if (errno != EXDEV)
        return false;
    // Across file systems: copy, and delete the source only after the copy
    // is complete and on the disk.
    if (!CopyFileUtf8(from, to))
        return false;
    ::unlink(source.c_str());
    return true;
}

bool WriteFileSafely(const std::string& path, cFunctionRef<bool(cStream&)> write) {
    // The temporary file lies beside the target, so the move is normally a plain rename within one
    // file system.
    const std::string temporary = path + ".tmp";
    bool ok = false;
    {
        // The inner block closes the stream before the file is moved or deleted. Sync runs only if
        // the callback reported success, and its result counts too.
        cFileStream file(temporary, FILE_CREATE_ALWAYS, FILE_ACCESS_READ | FILE_ACCESS_WRITE, 0);
        if (!file.IsOpen())
            return false;
        ok = write(file) && file.Sync();
    }
    if (ok && MoveFileUtf8(temporary, path))
        return true;
    LOG_ERROR("could not write %s", path.c_str());
    DeleteFileUtf8(temporary);
    return false;
}

bool SyncFolder(const std::string& path) {
    const std::string native = ToNativePath(path.empty() ? std::string(".") : path);
    const int fd = ::open(native.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

std::string FolderOf(const std::string& path) {
    const std::string native = ToNativePath(path);
    const size_t slash = native.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : native.substr(0, slash);
}

// Works from the top down by recursion: for "a/b/c" with only "a" present, the inner call makes
// "a/b" before "a/b/c" is made. An empty path counts as done.
bool CreateFolderTree(const std::string& path) {
    std::string native = WithoutTrailingSlash(ToNativePath(path));
    if (native.empty() || IsFolder(native))
        return true;
    size_t slash = native.rfind('/');
    // For "/x" the slash is at 0 and the parent is the root, which needs no creating.
    if (slash != std::string::npos && slash > 0) {
        std::string parent = native.substr(0, slash);
        if (!IsFolder(parent) && !CreateFolderTree(parent))
            return false;
    }
    if (::mkdir(native.c_str(), 0755) == 0)
        return true;
    // Someone else may have made the folder since the check above, which is fine; a file of that
    // name is a failure.
    return errno == EEXIST && IsFolder(native);
}

int FindString(const std::vector<std::string>& texts, const std::string& text) {
    for (size_t i = 0; i < texts.size(); ++i)
        if (texts[i] == text)
            return static_cast<int>(i);
    return -1;
}

#include "engine/resources/PackCommand.h"

#include "core/BinaryEncoding.h"
#include "core/FileSystem.h"
#include "core/Log.h"
#include "core/NumberText.h"
#include "engine/resources/Localization.h"
#include "engine/resources/ResourceFile.h"
#include "engine/resources/ResourceManager.h"

#include <algorithm>

namespace {

bool HasWord(const std::vector<std::string>& args, const char* word) {
    return std::find(args.begin(), args.end(), word) != args.end();
}

// Writes a mounted source as one pack; a source that is not mounted leaves
// an empty file. The old pack stays until the new one is complete.
void SavePack(const std::string& source, const std::string& target, int mode) {
    LOG_INFO("Packing resources: %s -> %s", source.c_str(), target.c_str());
    WriteFileSafely(target, [&](cStream& output) {
        cResourceFile* file = GetResourceManager()->GetFile(source);
        return !file || file->WritePack(output, mode);
    });
}

// Mounts a folder, writes it as a pack and unmounts it.
void PackOneFolder(const std::string& folder, const std::string& target, int mode) {
    cResourceManager* manager = GetResourceManager();
    manager->AddFile(folder);
    SavePack(folder, target, mode);
    manager->RemoveFile(folder);
}

void DeleteFiles(const std::string& folder, const std::string& pattern) {
    cDirectoryListing stale(JoinPath(folder, pattern), false);
    for (const cDirectoryEntry& file : stale.GetFiles())
        DeleteFileUtf8(JoinPath(folder, file.m_path));
}

// Sets the byte order, makes the output folder and gives the pack mode.
int StartPacking(bool compress, bool swap, const std::string& outputFolder) {
    SetByteSwap(swap);
    if (!CreateFolderTree(outputFolder))
        LOG_ERROR("Packing resources: cannot create the output folder %s", outputFolder.c_str());
    return compress ? PACK_MODE_DEFAULT : PACK_MODE_STORE;
}

// The size limit of "-multipack N", N read as atoi reads it (within 64 bits);
// 0 without one.
int64_t MultipackLimit(const std::vector<std::string>& args) {
    for (size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == "-multipack")
            return std::max<int64_t>(ReadLeadingInt64(args[i + 1]), 0);
    }
    return 0;
}

}  // namespace

bool IsPackCommand(const std::vector<std::string>& args) {
    return HasWord(args, "-pack") || MultipackLimit(args) > 0;
}

bool RunPackCommand(const std::vector<std::string>& args, const std::string& defaultOutputFolder,
                    const std::string& filePrefix) {
    const int64_t limit = MultipackLimit(args);
    if (!IsPackCommand(args)) {
        for (size_t i = 0; i + 1 < args.size(); ++i) {
            if (args[i] != "-loc")
                continue;
            // The code becomes part of a path.
            if (IsValidLanguageCode(args[i + 1]))
                GetResourceManager()->AddFile("localization." + args[i + 1]);
            else
                LOG_WARNING("-loc \"%s\" ignored: a language code holds only letters, digits, '_' and '-'",
                            args[i + 1].c_str());
        }
        return true;
    }

    const bool compress = !HasWord(args, "-no_compress");
    const bool swap = HasWord(args, "-reorder");
    std::string pattern;
    std::string output = defaultOutputFolder;
    for (size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == "-f")
            pattern = args[++i];
        else if (args[i] == "-o")
            output = args[++i];
    }
    if (!pattern.empty())
        PackFolder(compress, swap, output, filePrefix, pattern);
    else
        PackDataFolders(compress, swap, output, filePrefix, limit);
    return false;
}

void PackDataFolders(bool compress, bool swap, const std::string& outputFolder, const std::string& filePrefix,
                     int64_t limit) {
    const int mode = StartPacking(compress, swap, outputFolder);
    cResourceManager* manager = GetResourceManager();

    const std::string sourcePrefix = FolderExists(filePrefix + "data") ? filePrefix : std::string();
    const std::string data = sourcePrefix + "data";
    const std::string dataTarget = JoinPath(outputFolder, filePrefix + "data");
    // Mounted by the start-up as a rule; mounting again only logs.
    manager->AddFile(data);
    if (limit <= 0) {
        SavePack(data, dataTarget, mode);
    } else {
        // A smaller run must not leave stale parts of an earlier one behind.
        DeleteFiles(outputFolder, filePrefix + "data*");
        LOG_INFO("Packing resources: %s -> %s (parts of at most %lld bytes)", data.c_str(),
                 dataTarget.c_str(), static_cast<long long>(limit));
        manager->PackFile(data, dataTarget, limit, mode);
    }

    if (FolderExists("SaveSlots")) {
        manager->AddFile("SaveSlots");
        SavePack("SaveSlots", JoinPath(outputFolder, filePrefix + "SaveSlots"), mode);
    }

    manager->RemoveFile("localization");
    const cDirectoryListing localizations("*localization*", false);
    for (const std::string& folder : localizations.GetFolders()) {
        const size_t dot = folder.find('.');
        const std::string suffix = dot == std::string::npos ? std::string() : folder.substr(dot);
        PackOneFolder(folder, JoinPath(outputFolder, filePrefix + "localization" + suffix), mode);
    }

    // Sounds and pictures are compressed already: they are stored.
    for (const char* pattern : {"dataAudio*", "dataWallpapers*"}) {
        const cDirectoryListing folders(pattern, false);
        for (const std::string& folder : folders.GetFolders())
            PackOneFolder(folder, JoinPath(outputFolder, folder), PACK_MODE_STORE);
    }
}

void PackFolder(bool compress, bool swap, const std::string& outputFolder, const std::string& filePrefix,
                const std::string& pattern) {
    const int mode = StartPacking(compress, swap, outputFolder);
    GetResourceManager()->RemoveFile("localization");
    const cDirectoryListing folders(pattern, false);
    for (const std::string& folder : folders.GetFolders())
        PackOneFolder(folder, JoinPath(outputFolder, filePrefix + folder), mode);
}

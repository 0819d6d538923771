/*
 * Tests file streams, path splitting, folder listings and the file system helpers against real
 * files. Tests that touch the disk work in a temporary folder of their own, and expected log lines
 * are caught by a capture object that must exist before the call that logs. Some tests also change
 * state of the whole process, namely the current folder and environment variables, and put it back
 * or clear it before they end. Paths are given with both kinds of slash, as the helpers must
 * accept either.
 */
#include "core/File.h"
#include "core/FileSystem.h"

#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Opening never gives a null pointer: the caller gets a stream that is closed, has size 0, is
// already at its end and moves no bytes, so code may read from it without checking first.
TEST(FileTest, MissingFileGivesAnEmptyStreamAndOneLogLine) {
    cTempFolder folder;
    cLogCapture log;
    auto stream = OpenFileForReading(folder / "missing.bin");
    EXPECT_FALSE(stream->IsOpen());
    EXPECT_EQ(stream->GetSize(), 0u);
    EXPECT_TRUE(stream->IsEof());
    char byte = 0;
    EXPECT_EQ(stream->Read(&byte, 1), 0u);
    EXPECT_EQ(stream->Write("x", 1), 0u);
    // 2 is the system's error number for a file that does not exist (ENOENT).
    EXPECT_TRUE(log.Contains("Could not open file: " + (folder / "missing.bin") + " error: 2"));
}

// Reading exactly the 4 bytes present does not yet count as the end; the next read, which returns
// 0, does. A loop that tests the end before reading must therefore cope with one empty read.
// Seeking clears the state again.
TEST(FileTest, EndOfFileOnlyAfterAReadThatReturnedNothing) {
    cTempFolder folder;
    folder.WriteFile("four.bin", "abcd");
    auto stream = OpenFileForReading(folder / "four.bin");
    char buffer[8] = {};
    EXPECT_EQ(stream->Read(buffer, 4), 4u);
    EXPECT_FALSE(stream->IsEof());
    EXPECT_EQ(stream->Read(buffer, 4), 0u);
    EXPECT_TRUE(stream->IsEof());
    // The result is the new position from the start: 4 - 2 = 2.
    EXPECT_EQ(stream->Seek(-2, eSeekOrigin::End), 2u);
    EXPECT_FALSE(stream->IsEof());
    // Asking for more than is left gives a short count, not a failure.
    EXPECT_EQ(stream->Read(buffer, 8), 2u);
    EXPECT_EQ(std::string(buffer, 2), "cd");
}

TEST(FileTest, CreationModesAndSetSize) {
    cTempFolder folder;
    folder.WriteFile("old.txt", "old content");
    const int readWrite = FILE_ACCESS_READ | FILE_ACCESS_WRITE;
    // FILE_CREATE_NEW refuses a file that exists, and FILE_OPEN_EXISTING one that does not.
    EXPECT_FALSE(cFileStream(folder / "old.txt", FILE_CREATE_NEW, readWrite, 0).IsOpen());
    EXPECT_FALSE(cFileStream(folder / "none.txt", FILE_OPEN_EXISTING, readWrite, 0).IsOpen());
    {
        // FILE_OPEN_ALWAYS keeps the 11 bytes already there. The inner block closes the stream
        // before the file is read back.
        cFileStream always(folder / "old.txt", FILE_OPEN_ALWAYS, readWrite, 0);
        EXPECT_EQ(always.GetSize(), 11u);
        // Cuts the text to "old" and leaves the position at the new end, so the "!" lands at
        // offset 3. A write at offset 0 would give "!ld" instead.
        always.SetSize(3);
        EXPECT_EQ(always.Write("!", 1), 1u);
    }
    EXPECT_EQ(folder.ReadFile("old.txt"), "old!");
    { cFileStream truncating(folder / "old.txt", FILE_CREATE_ALWAYS, readWrite, 0); }
    // FILE_CREATE_ALWAYS empties an existing file on opening, without any write.
    EXPECT_EQ(folder.ReadFile("old.txt"), "");
}

// On this platform a backslash is an ordinary character in a file name, so the open must turn it
// into a slash or it would look for one oddly named file.
TEST(FileTest, BackslashPathsNameTheSameFile) {
    cTempFolder folder;
    folder.WriteFile("data/tex/wall.png", "png");
    EXPECT_TRUE(OpenFileForReading(folder.Path() + "\\data\\tex\\wall.png")->IsOpen());
}

// The extension begins after the last dot and is lower-cased, while the other parts keep their
// case. Separators stay as given.
TEST(DirectoryEntryTest, Decomposition) {
    struct Case {
        const char *path, *extension, *folder, *name, *folderName, *fileName;
    };
    // In "data/tex/a.b.Ogg" the last dot counts, leaving the name "a.b". A leading dot is no
    // exception: ".hidden" has an empty name and the extension "hidden".
    const Case kCases[] = {
        {"data\\tex\\Wall.PNG", "png", "data\\tex", "Wall", "data\\tex\\Wall", "Wall.PNG"},
        {"data/tex/a.b.Ogg", "ogg", "data/tex", "a.b", "data/tex/a.b", "a.b.Ogg"},
        {"readme", "", "", "readme", "readme", "readme"},
        {".hidden", "hidden", "", "", "", ".hidden"},
    };
    for (const auto& c : kCases) {
        cDirectoryEntry entry(c.path);
        EXPECT_EQ(entry.m_extension, c.extension) << c.path;
        EXPECT_EQ(entry.m_folder, c.folder) << c.path;
        EXPECT_EQ(entry.m_name, c.name) << c.path;
        EXPECT_EQ(entry.m_folderName, c.folderName) << c.path;
        EXPECT_EQ(entry.m_fileName, c.fileName) << c.path;
    }
}

TEST(DirectoryListingTest, PatternsAndExistenceTests) {
    cTempFolder folder;
    folder.WriteFile("b.txt", "");
    folder.WriteFile("a.txt", "");
    folder.WriteFile("c.dat", "");
    folder.WriteFile("noext", "");
    folder.WriteFile("sub/inner.txt", "");
    folder.WriteFile("only_folders/x/y.txt", "");
    struct Case {
        std::string pattern;
        std::vector<std::string> files, folders;
    };
    // Results are compared in order, so a listing must come back sorted by name. "*.*" also
    // matches names without a dot, as "noext" and the folders show. A pattern without wildcards
    // works as an existence test, and whether the name lands among files or folders tells which it
    // is.
    const Case kCases[] = {
        {"*.txt", {"a.txt", "b.txt"}, {}},
        {"*.*", {"a.txt", "b.txt", "c.dat", "noext"}, {"only_folders", "sub"}},
        {"?.dat", {"c.dat"}, {}},
        {"sub\\*.txt", {"inner.txt"}, {}},
        {"only_folders/*.*", {}, {"x"}},
        {"a.txt", {"a.txt"}, {}},
        {"sub", {}, {"sub"}},
        {"missing", {}, {}},
        {"*.none", {}, {}},
    };
    // The patterns are relative, so the temporary folder must be the current one. Being declared
    // after it, this object is destroyed first, before the folder is removed.
    cScopedCurrentFolder inFolder(folder.Path());
    for (const auto& c : kCases) {
        cDirectoryListing listing(c.pattern, false);
        std::vector<std::string> files;
        for (const auto& entry : listing.GetFiles())
            files.push_back(entry.m_path);
        EXPECT_EQ(files, c.files) << c.pattern;
        EXPECT_EQ(listing.GetFolders(), c.folders) << c.pattern;
    }
    cDirectoryListing full("a.txt", true);
    // Must stop the test on a wrong count, as the next line indexes the first entry.
    ASSERT_EQ(full.GetFiles().size(), 1u);
    // With true the path is made absolute. It is compared with the current folder as the system
    // reports it, since the temporary path may run through a symbolic link.
    EXPECT_EQ(full.GetFiles()[0].m_path, GetCurrentFolder() + "/a.txt");
}

TEST(FileSystemTest, CreateFolderTreeMakesEveryMissingParent) {
    cTempFolder folder;
    // Makes the first level beforehand, so the deeper call has to pass over a parent that exists
    // and go on creating.
    CreateFolderTree(folder / "A");
    EXPECT_TRUE(CreateFolderTree(folder.Path() + "\\A\\B\\C"));
    EXPECT_TRUE(FolderExists(folder / "A/B/C"));
    EXPECT_TRUE(CreateFolderTree(folder / "A/B/C"));  // existing: still true
    folder.WriteFile("file", "");
    // A plain file in the middle of the path cannot hold a folder, so the call reports failure.
    EXPECT_FALSE(CreateFolderTree(folder / "file/sub"));
}

TEST(FileSystemTest, MoveReplacesTargetAndKeepsSourceOnFailure) {
    cTempFolder folder;
    folder.WriteFile("from.txt", "new");
    folder.WriteFile("to.txt", "old");
    EXPECT_TRUE(MoveFileUtf8(folder / "from.txt", folder / "to.txt"));
    EXPECT_EQ(folder.ReadFile("to.txt"), "new");
    EXPECT_FALSE(PathExists(folder / "from.txt"));

    folder.WriteFile("keep.txt", "precious");
    // The target's folder does not exist. The move must fail without creating it and without
    // losing the source.
    EXPECT_FALSE(MoveFileUtf8(folder / "keep.txt", folder / "no/such/folder/x.txt"));
    EXPECT_EQ(folder.ReadFile("keep.txt"), "precious");
}

// New content goes to the path plus ".tmp" and replaces the real file once the callback has
// returned true. The three stages build on each other: after the first one "new" must survive both
// failures.
TEST(FileSystemTest, WriteFileSafelyReplacesTheFileOnlyWhenTheWriteSucceeds) {
    cTempFolder folder;
    const std::string path = folder / "settings.xml";
    folder.WriteFile("settings.xml", "old");
    // Makes a callback that writes the text and then reports the given result. With false the
    // bytes have already been written, as when saving breaks off halfway, and must still not reach
    // the real file.
    auto writeText = [](const std::string& text, bool result) {
        return [text, result](cStream& out) {
            out.Write(text.data(), static_cast<uint32_t>(text.size()));
            return result;
        };
    };

    EXPECT_TRUE(WriteFileSafely(path, writeText("new", true)));
    EXPECT_EQ(folder.ReadFile("settings.xml"), "new");
    EXPECT_FALSE(PathExists(path + ".tmp"));

    {
        cLogCapture log;
        EXPECT_FALSE(WriteFileSafely(path, writeText("half", false)));
        EXPECT_TRUE(log.Contains("could not write " + path));
    }
    EXPECT_EQ(folder.ReadFile("settings.xml"), "new");
    EXPECT_FALSE(PathExists(path + ".tmp"));

    // A folder where the temporary file goes: it cannot be opened.
    std::filesystem::create_directories(path + ".tmp/inside");
    // Records whether the callback ran; it must not be called when there is no open file to write
    // to.
    bool called = false;
    EXPECT_FALSE(WriteFileSafely(path, [&called](cStream&) { return called = true; }));
    EXPECT_FALSE(called);
    EXPECT_EQ(folder.ReadFile("settings.xml"), "new");
}

TEST(FileSystemTest, FolderStackReturnsAndIgnoresExtraPops) {
    cTempFolder folder;
    std::string start = GetCurrentFolder();
    PushCurrentFolder(folder.Path());
    // The system reports the current folder with symbolic links resolved, so the temporary path is
    // resolved too before comparing.
    EXPECT_EQ(GetCurrentFolder(), std::filesystem::canonical(folder.Path()).string());
    PopCurrentFolder();
    EXPECT_EQ(GetCurrentFolder(), start);
    // One pop more than there were pushes: the current folder stays as it is.
    PopCurrentFolder();
    EXPECT_EQ(GetCurrentFolder(), start);
}

TEST(FileSystemTest, UserFoldersFollowXdgVariables) {
    cTempFolder folder;
    // The final 1 lets the call overwrite a value inherited from the user's session.
    setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    setenv("XDG_DOCUMENTS_DIR", (folder / "docs").c_str(), 1);
    EXPECT_EQ(GetAppDataFolder(), folder / "data");
    EXPECT_EQ(GetDocumentsFolder(), folder / "docs");
    // Nothing in the test made this folder, so asking for its path must have created it.
    EXPECT_TRUE(FolderExists(folder / "data"));
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_DOCUMENTS_DIR");
}

// Gives the zero-based index of the first match, or -1 when there is none.
TEST(FileSystemTest, FindStringGivesTheFirstMatch) {
    EXPECT_EQ(FindString({"a", "b", "a"}, "a"), 0);
    EXPECT_EQ(FindString({"a", "b"}, "c"), -1);
}

}  // namespace

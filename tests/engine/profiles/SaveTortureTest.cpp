// A save must survive the process dying at any moment. A child process
// replaces a file and is killed at each step of the sequence in turn, or
// runs out of room for its file midway; the parent then reads the file and
// must find exactly the old or the new content. The steps are counted
// through the replace sequence's step hook, so nothing here depends on
// timing.

#include "core/File.h"
#include "core/FileSystem.h"
#include "core/MemoryStream.h"
#include "engine/profiles/CheckedFile.h"
#include "engine/profiles/ProfileFileWriter.h"

#include "tests/engine/profiles/CheckedFilePayload.h"
#include "tests/support/StreamBytes.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Big enough that the new content takes several write chunks.
const std::string kOld(150000, 'o');
const std::string kNew(3 * kReplaceWriteChunk + 1234, 'n');

int g_killAtStep = 0;
int g_stepsSeen = 0;
std::vector<eReplaceStep> g_steps;

void KillAtChosenStep(eReplaceStep) {
    if (++g_stepsSeen == g_killAtStep)
        std::raise(SIGKILL);
}

void RecordStep(eReplaceStep step) {
    g_steps.push_back(step);
}

// What the file holds now: "old", "new", or what else it is.
std::string SavedPayload(const std::string& path) {
    const std::string bytes = CheckedFilePayload(path);
    return bytes == kOld   ? "old"
           : bytes == kNew ? "new"
           : bytes == kNoCheckedFile || bytes == kDamagedCheckedFile
               ? bytes
               : "other content of " + std::to_string(bytes.size()) + " bytes";
}

// How the child writes: at once on its main thread, or queued for the
// profile file writer's worker as a save in the middle of play is.
enum class eChildWrite { Now, Queued };

// Replaces the file with kNew in a child process that is killed at the given
// step (0: never) and may write files of at most fileSizeLimit bytes (0: no
// limit). The child's exit code (0 saved, 1 refused), or minus the signal
// that ended it.
int ReplaceInChild(const std::string& path, int killAtStep, rlim_t fileSizeLimit,
                   eChildWrite how = eChildWrite::Now) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (fileSizeLimit > 0) {
            // A write past the limit then fails with EFBIG instead of ending the process.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{fileSizeLimit, fileSizeLimit};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                ::_exit(2);
        }
        g_killAtStep = killAtStep;
        SetReplaceStepHook(KillAtChosenStep);
        cMemoryStream payload = StreamOf(kNew);
        if (how == eChildWrite::Queued) {
            // A writer of the child's own: a service the parent made would
            // have no worker in the child.
            cProfileFileWriter writer;
            writer.Queue(path, payload);
            writer.Flush();
            ::_exit(writer.GetQueuedWritesDone() == 1 ? 0 : 1);
        }
        ::_exit(ReplaceFileChecked(path, payload) ? 0 : 1);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid)
        return -1000;
    return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
}

// The parent saves kOld, which must work whatever an earlier killed child left.
void SaveOld(const std::string& path) {
    cMemoryStream payload = StreamOf(kOld);
    ASSERT_TRUE(ReplaceFileChecked(path, payload));
    ASSERT_EQ(SavedPayload(path), "old");
}

// Killed after each step of the replace in turn, the file is the old one
// until the rename and the new one from then on; a child left alone saves.
void ExpectOldOrNewAtEveryStep(eChildWrite how) {
    cTempFolder folder;
    const std::string path = folder / "1.profile";

    // The sequence as it runs undisturbed.
    g_steps.clear();
    SetReplaceStepHook(RecordStep);
    cMemoryStream payload = StreamOf(kNew);
    ASSERT_TRUE(ReplaceFileChecked(path, payload));
    SetReplaceStepHook(nullptr);
    const std::vector<eReplaceStep> steps = g_steps;
    ASSERT_GE(steps.size(), 7u);  // opened, at least 3 chunks, synced, renamed, folder synced

    bool leftoverSeen = false;
    for (size_t step = 1; step <= steps.size(); ++step) {
        SaveOld(path);
        ASSERT_EQ(ReplaceInChild(path, static_cast<int>(step), 0, how), -SIGKILL) << "step " << step;
        const bool renamed =
            steps[step - 1] == eReplaceStep::Renamed || steps[step - 1] == eReplaceStep::FolderSynced;
        EXPECT_EQ(SavedPayload(path), renamed ? "new" : "old") << "killed after step " << step;
        leftoverSeen = leftoverSeen || PathExists(folder / kTempFileName);
    }
    // The temporary files of killed children did not stop the saves above.
    EXPECT_TRUE(leftoverSeen);

    SaveOld(path);
    EXPECT_EQ(ReplaceInChild(path, static_cast<int>(steps.size()) + 1, 0, how), 0);
    EXPECT_EQ(SavedPayload(path), "new");
    EXPECT_FALSE(PathExists(folder / kTempFileName));
}

TEST(SaveTortureTest, KilledAtEveryStepTheSaveIsOldOrNew) {
    ExpectOldOrNewAtEveryStep(eChildWrite::Now);
}

// A save handed to the writer's worker, as a save in the middle of play is.
TEST(SaveTortureTest, KilledAtEveryStepOfAQueuedSaveTheSaveIsOldOrNew) {
    ExpectOldOrNewAtEveryStep(eChildWrite::Queued);
}

TEST(SaveTortureTest, FileSizeLimitMidwayKeepsTheOldSave) {
    cTempFolder folder;
    const std::string path = folder / "profiles.data";
    const rlim_t whole = 8 + kNew.size();
    const rlim_t kLimits[] = {1, 6, 8, 9, kReplaceWriteChunk, kReplaceWriteChunk + 8, whole - 1};
    for (const rlim_t limit : kLimits) {
        SaveOld(path);
        EXPECT_EQ(ReplaceInChild(path, 0, limit), 1) << "limit " << limit;
        EXPECT_EQ(SavedPayload(path), "old") << "limit " << limit;
        EXPECT_FALSE(PathExists(folder / kTempFileName)) << "limit " << limit;
    }
    SaveOld(path);
    EXPECT_EQ(ReplaceInChild(path, 0, whole), 0);
    EXPECT_EQ(SavedPayload(path), "new");
}

}  // namespace

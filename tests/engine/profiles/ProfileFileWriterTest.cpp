// The profile file writer: saves made in the middle of play go to disk on
// its worker, in the order they were asked for, and are never overtaken by
// a later save made at once.

#include "core/FileSystem.h"
#include "core/MemoryStream.h"
#include "core/Thread.h"
#include "engine/profiles/CheckedFile.h"
#include "engine/profiles/ProfileFileWriter.h"

#include "tests/engine/profiles/CheckedFilePayload.h"
#include "tests/support/StreamBytes.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// The hook adds to the list on the writer's thread while the test reads it on its own, so both
// take this lock.
std::mutex g_threadsLock;
std::vector<std::thread::id> g_writingThreads;

// Runs on whichever thread replaces the file. The step itself is ignored, so one write may record
// its thread more than once.
void RecordThread(eReplaceStep) {
    std::lock_guard<std::mutex> lock(g_threadsLock);
    g_writingThreads.push_back(std::this_thread::get_id());
}

class ProfileFileWriterTest : public ::testing::Test {
protected:
    void TearDown() override {
        SetReplaceStepHook(nullptr);
        // Deleting the writer gives the next test fresh counts. It also happens before m_folder is
        // destroyed, so the writer is gone before the folder its files are in.
        if (cProfileFileWriter::IsCreated())
            delete cProfileFileWriter::Instance();
    }
    cTempFolder m_folder;
};

}  // namespace

TEST_F(ProfileFileWriterTest, AQueuedSaveIsWrittenOffTheCallersThread) {
    g_writingThreads.clear();
    SetReplaceStepHook(RecordThread);
    const std::string path = m_folder / "1.profile";
    GetProfileFileWriter()->Queue(path, StreamOf("new"));
    // Waits for the queued write; without it the file might not be there yet when it is read.
    GetProfileFileWriter()->Flush();
    EXPECT_EQ(CheckedFilePayload(path), "new");
    EXPECT_EQ(GetProfileFileWriter()->GetQueuedWritesDone(), 1);
    std::lock_guard<std::mutex> lock(g_threadsLock);
    // With an empty list the loop below would pass without having checked a single thread.
    ASSERT_FALSE(g_writingThreads.empty());
    for (const std::thread::id& id : g_writingThreads)
        EXPECT_NE(id, std::this_thread::get_id());
}

TEST_F(ProfileFileWriterTest, SavesLandInTheOrderTheyWereAskedFor) {
    const std::string profile = m_folder / "1.profile";
    const std::string index = m_folder / "profiles.data";
    cProfileFileWriter* writer = GetProfileFileWriter();
    // A wrong order between two threads depends on timing, so repeating the round gives it more
    // chances to show.
    for (int round = 0; round < 20; ++round) {
        writer->Queue(profile, StreamOf("queued " + std::to_string(round)));
        writer->Queue(index, StreamOf("index " + std::to_string(round)));
        writer->Queue(profile, StreamOf("queued again " + std::to_string(round)));
        // A save made at once comes after every queued one.
        cMemoryStream now = StreamOf("now " + std::to_string(round));
        // Has to wait for the three queued saves. Otherwise "queued again 0" could land after "now
        // 0" and leave the older data in the file.
        ASSERT_TRUE(writer->WriteNow(profile, now));
        EXPECT_EQ(CheckedFilePayload(profile), "now " + std::to_string(round));
        // The index was only queued and there is no Flush, so finding it here shows that WriteNow
        // waits for other files' saves too.
        EXPECT_EQ(CheckedFilePayload(index), "index " + std::to_string(round));
    }
    EXPECT_EQ(writer->GetFailedWrites(), 0);
    EXPECT_FALSE(PathExists(m_folder / kTempFileName));
}

TEST_F(ProfileFileWriterTest, AFailedWriteKeepsTheOldFileAndIsCounted) {
    const std::string path = m_folder / "1.profile";
    cMemoryStream old = StreamOf("old");
    ASSERT_TRUE(GetProfileFileWriter()->WriteNow(path, old));
    // The folder does not exist, so the write fails on the worker, after Queue has returned; the
    // failure is learned from the count.
    GetProfileFileWriter()->Queue(m_folder / "no such folder/2.profile", StreamOf("lost"));
    GetProfileFileWriter()->Flush();
    EXPECT_EQ(GetProfileFileWriter()->GetFailedWrites(), 1);
    EXPECT_EQ(CheckedFilePayload(path), "old");
}

// The threads end with the message loop; the saves at exit come after.
TEST_F(ProfileFileWriterTest, WithItsWorkerStoppedTheWritesRunInTheFlush) {
    // Fetched before StopAll, so the writer already exists when the threads are stopped.
    cProfileFileWriter* writer = GetProfileFileWriter();
    cThread::StopAll();
    const std::string path = m_folder / "1.profile";
    writer->Queue(path, StreamOf("late"));
    // No worker is left to take the queued save, so Flush has to write it on this thread and must
    // not wait for one.
    writer->Flush();
    EXPECT_EQ(CheckedFilePayload(path), "late");
}

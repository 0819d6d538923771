#pragma once
// Writes player files on a worker, so that a save made in the middle of play
// (each location switch saves the player) does not hold the frame while the
// file and its folder are synced to disk.
//
// Every replace of a player file goes through here, queued or at once, and
// they happen one at a time in the order they were asked for: the files of
// one folder share one temporary file (CheckedFile.h), and a later save must
// never be overtaken by an earlier one. A queued write of a file that has not
// started yet is replaced by a newer one of the same file. A write at once
// first waits for the queue; so does the writer's end, and so does Flush.
// A write that fails is logged; the old file stays, as with every replace.
//
// Threads: Queue, WriteNow and Flush on the main thread; the worker writes.
// The queue lock is the only lock here; a write runs without it.

#include "core/MemoryStream.h"
#include "core/Singleton.h"
#include "core/Thread.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>

class cProfileFileWriter : public cSingleton<cProfileFileWriter> {
public:
    cProfileFileWriter();
    ~cProfileFileWriter() override;

    // Replaces the file with the payload (inside the checked container) on
    // the worker, after the writes queued before it.
    void Queue(const std::string& path, cMemoryStream payload);
    // Replaces the file now, on this thread, once the queue is done; the
    // result of the replace.
    bool WriteNow(const std::string& path, cMemoryStream& payload);
    // Returns once every queued write is done. When the worker has stopped
    // (the threads end with the message loop), the writes left run here.
    void Flush();

    // Writes that went to disk through the queue and writes that failed, for
    // the game's own checks.
    int GetQueuedWritesDone() const;
    int GetFailedWrites() const;

private:
    struct sJob {
        std::string path;
        cMemoryStream payload;
    };
    class cWorker : public cThread {
    public:
        explicit cWorker(cProfileFileWriter& owner) : m_owner(owner) {}
        ~cWorker() override { Stop(); }
        void OnStop() override;
        bool Step() override;

    private:
        cProfileFileWriter& m_owner;
    };

    // Takes the first job and writes it; false when there was none.
    bool WriteNext(std::unique_lock<std::mutex>& lock);

    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<sJob> m_jobs;
    bool m_writing = false;
    int m_done = 0;
    int m_failed = 0;
    cWorker m_worker;
};

cProfileFileWriter* GetProfileFileWriter();

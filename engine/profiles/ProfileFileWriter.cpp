/*
 * Keeps a queue of whole-file writes that a worker thread empties one by one. One mutex guards the
 * queue, the counters and m_writing, and is released for the disk work; m_writing then stands in
 * for it and keeps a second replace from starting. New jobs and finished writes are announced on
 * m_changed, which both the worker and a flushing caller sleep on.
 */
#include "engine/profiles/ProfileFileWriter.h"

#include "core/Log.h"
#include "engine/profiles/CheckedFile.h"

#include <chrono>

namespace {

// How long a waiting caller sleeps before it looks whether the worker has
// stopped and the queue is left to it.
constexpr auto kFlushPoll = std::chrono::milliseconds(20);

}  // namespace

cProfileFileWriter* GetProfileFileWriter() {
    return cProfileFileWriter::Get();
}

cProfileFileWriter::cProfileFileWriter() : m_worker(*this) {
    // m_worker is declared last, so the lock, queue and flags it uses exist before the thread
    // starts.
    m_worker.Start();
}

cProfileFileWriter::~cProfileFileWriter() {
    // Step takes no job once a stop is requested, so the queue is emptied first.
    Flush();
    m_worker.Stop();
}

void cProfileFileWriter::Queue(const std::string& path, cMemoryStream payload) {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // The first job may be the one being written: only those after it
        // can still be replaced.
        const size_t firstWaiting = m_writing ? 1 : 0;
        // A replaced job keeps its place: with A and B waiting, a new A is still written before B.
        bool replaced = false;
        for (size_t i = firstWaiting; i < m_jobs.size() && !replaced; ++i) {
            if (m_jobs[i].path == path) {
                m_jobs[i].payload = std::move(payload);
                replaced = true;
            }
        }
        if (!replaced)
            m_jobs.push_back({path, std::move(payload)});
    }
    m_changed.notify_all();
}

bool cProfileFileWriter::WriteNow(const std::string& path, cMemoryStream& payload) {
    Flush();
    std::unique_lock<std::mutex> lock(m_lock);
    m_writing = true;
    lock.unlock();
    const bool ok = ReplaceFileChecked(path, payload);
    lock.lock();
    m_writing = false;
    lock.unlock();
    m_changed.notify_all();
    return ok;
}

void cProfileFileWriter::Flush() {
    std::unique_lock<std::mutex> lock(m_lock);
    while (!m_jobs.empty() || m_writing) {
        // The worker may still be finishing its last write, so this thread takes over only when
        // m_writing is clear.
        if (m_worker.IsStopRequested() && !m_writing) {
            WriteNext(lock);
            continue;
        }
        m_changed.wait_for(lock, kFlushPoll);
    }
}

bool cProfileFileWriter::WriteNext(std::unique_lock<std::mutex>& lock) {
    if (m_jobs.empty() || m_writing)
        return false;
    m_writing = true;
    // The job stays at the front until its write ends; Queue leaves it alone meanwhile and adds a
    // newer save of that path behind it.
    sJob& job = m_jobs.front();
    const std::string path = job.path;
    cMemoryStream payload = std::move(job.payload);
    lock.unlock();
    const bool ok = ReplaceFileChecked(path, payload);
    if (!ok)
        LOG_ERROR("profiles: %s could not be written in the background; the old file stays", path.c_str());
    lock.lock();
    m_jobs.pop_front();
    m_writing = false;
    ++(ok ? m_done : m_failed);
    lock.unlock();
    m_changed.notify_all();
    // The caller passed the lock in held and gets it back held.
    lock.lock();
    return true;
}

int cProfileFileWriter::GetQueuedWritesDone() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_done;
}

int cProfileFileWriter::GetFailedWrites() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_failed;
}

void cProfileFileWriter::cWorker::OnStop() {
    // Under the lock: a worker between its check and its wait cannot miss it.
    std::lock_guard<std::mutex> lock(m_owner.m_lock);
    m_owner.m_changed.notify_all();
}

bool cProfileFileWriter::cWorker::Step() {
    std::unique_lock<std::mutex> lock(m_owner.m_lock);
    if (IsStopRequested())
        return false;
    if (!m_owner.WriteNext(lock))
        m_owner.m_changed.wait(
            lock, [this] { return IsStopRequested() || (!m_owner.m_jobs.empty() && !m_owner.m_writing); });
    return !IsStopRequested();
}

#pragma once
// Worker threads. A thread is created idle, started explicitly, repeats its
// step until the step returns false or a stop is requested, and is joined by
// whoever stops it. All threads are listed so that the application can stop
// them together when its message loop ends.
//
// A class that derives from cThread and owns what its step uses must call
// Stop() in its own destructor: by the time the base destructor runs, the
// derived part (and its Step) is gone. A step may also destroy its own object
// as its last action: the worker then ends at once, without OnExit.
//
// Threads: Start, Stop and StopAll may be called from any thread, Stop also
// from the worker's own step. The worker learns its own identity (m_workerId)
// before its first step, so "am I the worker?" never reads m_thread, which
// Start may still be assigning when the first step runs. m_thread itself is
// touched only under m_threadLock. Lock order: the list lock and a thread's
// m_threadLock are never held together, and the list lock never while joining.

#include <atomic>
#include <mutex>
#include <thread>

class cThread {
public:
    cThread();
    virtual ~cThread();
    cThread(const cThread&) = delete;
    cThread& operator=(const cThread&) = delete;

    // Called on the stopping thread before the worker is joined: a worker that
    // sleeps on its own event sets it here.
    virtual void OnStop() {}
    // Called on the worker after its loop has ended.
    virtual void OnExit() {}
    // One unit of work: true to go on, false to end the loop.
    virtual bool Step() = 0;

    // Starts the worker; a thread is started once.
    void Start();
    bool IsStopRequested() const { return m_stopRequested.load(std::memory_order_acquire); }
    bool IsRunning() const { return m_running.load(std::memory_order_acquire); }
    // Requests the stop and, unless called on the worker itself, waits until
    // the worker has left its loop. Safe to call any number of times.
    void Stop();

    // Stops every listed thread in registration order and empties the list.
    static void StopAll();

    // Runs first on every worker thread (the crash handler gives each thread
    // its own signal stack there). Set once at start-up.
    static void SetThreadStartHook(void (*hook)());

private:
    void ThreadProc();
    bool IsWorkerThread() const;
    void StopAndJoin();

    std::mutex m_threadLock;  // guards m_thread: Start, join and detach
    std::thread m_thread;
    std::atomic<std::thread::id> m_workerId{};  // set by the worker itself
    std::atomic<bool> m_stopRequested{false};
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_started{false};
};

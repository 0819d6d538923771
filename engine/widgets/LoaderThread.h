#pragma once
// Loader threads: large forms are built on worker threads so that the main
// thread keeps drawing, and while a loader exists the process-wide loading
// form is shown. A loader shows it as it is constructed (when asked to and
// the form is hidden or disappearing) and closes it as it is destroyed; so
// overlapping loaders show it once and the first one destroyed closes it.
//
// A concrete loader stores its data in its constructor and then calls
// Start(). Its Step builds the form detached (taking the object manager's
// lock around the creation), hands it to the tree with QueueAttach, may
// WaitWhileLoadingFormAppears, and returns false. Like every cThread owner
// it calls Stop() in its own destructor.
//
// Threads: construction and destruction on the main thread (they show and
// close the loading form); Step on the worker, which reads nothing of the
// loading form but its state. SetLoadingForm on the main thread, before the
// loaders that should see it are made.

#include "core/Thread.h"

class cGameForm;

// The loading form (null: loaders show nothing). It must outlive every
// loader; the game's screens set it once at start-up.
void SetLoadingForm(cGameForm* form);
cGameForm* GetLoadingForm();

class cLoaderThread : public cThread {
public:
    explicit cLoaderThread(bool showLoadingForm);
    // Stops the worker, then closes the loading form when it is appearing
    // or working. One that is disappearing, closed or hidden is left alone:
    // closing it again would replay its close sound and bring a hidden form
    // back for a second disappear.
    ~cLoaderThread() override;

protected:
    // Sleeps 10 ms at a time while the loading form is in its appear state,
    // leaving early when a stop is requested: the loading form then plays
    // its appear animation to the end before the loader ends and closes it.
    // Worker thread.
    void WaitWhileLoadingFormAppears();
};

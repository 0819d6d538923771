#pragma once
// A loader that builds one screen form on a worker thread while the main
// thread keeps drawing (and the loading form shows), then hands the form to
// the main thread through the object manager's deferred attach.
//
// The builder runs on the worker. It must build its form detached: it may
// make objects without a parent and queue attaches, but it must not touch
// the live tree or write the profile (the main thread reads both every
// frame). What must happen on the main thread once the form is in the tree
// goes in the screen's OnScreenAttached (FormNavigator.h), which the loader
// runs there before anything else sees the form.
//
// After the attach, on the main thread: OnScreenAttached, the completion
// handler with the form (a child-form slot's attach delegate), then, with
// the show flag, Show and the on-shown handler, and last the owner's
// finished callback, in which the owner may destroy the loader. A builder
// that makes no form still ends this way, with a null form and no show.
//
// Ownership: the owner keeps the loader until its finished callback or its
// own end; destroying the loader stops the worker first and cuts its queued
// hand-over off, so a late attach calls nothing of a loader that is gone.
// Construction and destruction on the main thread.

#include "engine/scene/Delegate.h"
#include "engine/widgets/LoaderThread.h"

#include <functional>
#include <memory>
#include <string>

class cGameForm;
class cGameObject;

// Builds a screen form with the given object name, detached. Null when it
// cannot (it logs why).
using ScreenBuilder = std::function<cGameForm*(const std::string& name)>;

class cFormLoaderThread : public cLoaderThread {
public:
    struct sRequest {
        ScreenBuilder builder;
        std::string name;
        // Where the form goes at the hand-over; null leaves it detached.
        cGameObject* parent = nullptr;
        cDelegateHandle completion;
        cDelegateHandle shown;
        bool show = true;
        bool showLoadingForm = true;
        // Main thread, last; the loader may be destroyed in it.
        std::function<void(cFormLoaderThread*)> finished;
    };

    // Shows the loading form when asked, stores the request and starts.
    explicit cFormLoaderThread(sRequest request);
    ~cFormLoaderThread() override;

    // The worker's one step: build, queue the hand-over, wait while the
    // loading form appears, end.
    bool Step() override;

    const std::string& GetFormName() const { return m_request.name; }

private:
    // The hand-over on the main thread.
    void OnLoaded(cGameObject* object);

    sRequest m_request;
    // Shared with the queued hand-over; cleared by the destructor.
    std::shared_ptr<cFormLoaderThread*> m_self;
};

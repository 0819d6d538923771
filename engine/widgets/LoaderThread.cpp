#include "engine/widgets/LoaderThread.h"

#include "engine/widgets/GameForm.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Written on the main thread, read by the workers.
std::atomic<cGameForm*> g_loadingForm{nullptr};

constexpr auto kWaitStep = std::chrono::milliseconds(10);

}  // namespace

void SetLoadingForm(cGameForm* form) {
    g_loadingForm.store(form, std::memory_order_release);
}

cGameForm* GetLoadingForm() {
    return g_loadingForm.load(std::memory_order_acquire);
}

cLoaderThread::cLoaderThread(bool showLoadingForm) {
    cGameForm* form = GetLoadingForm();
    if (showLoadingForm && form && (!form->IsVisible() || form->GetState() == gfsDisappear))
        form->Show();
}

cLoaderThread::~cLoaderThread() {
    // The worker may still be waiting on the loading form's state.
    Stop();
    cGameForm* form = GetLoadingForm();
    if (!form)
        return;
    const int state = form->GetState();
    if (state == gfsAppear || state == gfsWorking)
        form->Close();
}

void cLoaderThread::WaitWhileLoadingFormAppears() {
    // The state alone answers "shown and appearing": SelectState shows a
    // form whenever it enters appear, and the worker must not read the
    // property table the main thread writes.
    while (!IsStopRequested()) {
        cGameForm* form = GetLoadingForm();
        if (!form || form->GetState() != gfsAppear)
            return;
        std::this_thread::sleep_for(kWaitStep);
    }
}

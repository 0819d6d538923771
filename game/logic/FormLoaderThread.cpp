#include "game/logic/FormLoaderThread.h"

#include "core/Log.h"
#include "engine/widgets/GameForm.h"
#include "engine/scene/ObjectManager.h"
#include "game/logic/FormNavigator.h"

cFormLoaderThread::cFormLoaderThread(sRequest request)
    : cLoaderThread(request.showLoadingForm),
      m_request(std::move(request)),
      m_self(std::make_shared<cFormLoaderThread*>(this)) {
    Start();
}

cFormLoaderThread::~cFormLoaderThread() {
    // The hand-over may still be queued: it must not reach this loader.
    *m_self = nullptr;
    Stop();
}

bool cFormLoaderThread::Step() {
    cGameForm* form = nullptr;
    if (m_request.builder)
        form = m_request.builder(m_request.name);
    else
        LOG_ERROR("cFormLoaderThread: no builder for the screen %s", m_request.name.c_str());
    if (!form)
        LOG_ERROR("cFormLoaderThread: the screen %s was not built", m_request.name.c_str());

    // The only way into the main thread; a null form only runs the handler.
    std::shared_ptr<cFormLoaderThread*> self = m_self;
    cDelegateHandle handOver = MakeDelegate([self](cGameObject* object) {
        if (cFormLoaderThread* loader = *self)
            loader->OnLoaded(object);
        return true;
    });
    if (cObjectManager* manager = cObjectManager::GetActive())
        manager->QueueAttach(form, form ? m_request.parent : nullptr, handOver);
    else
        delete form;

    WaitWhileLoadingFormAppears();
    return false;
}

void cFormLoaderThread::OnLoaded(cGameObject* object) {
    auto* form = dynamic_cast<cGameForm*>(object);
    if (form)
        if (auto* screen = dynamic_cast<cNavigatorScreen*>(form))
            screen->OnScreenAttached();
    // Copies: the handlers may replace what the request holds, and the
    // finished callback may destroy this loader.
    cDelegateHandle completion = m_request.completion;
    cDelegateHandle shown = m_request.shown;
    if (completion)
        completion->Invoke(form);
    if (form && m_request.show) {
        form->Show();
        if (shown)
            shown->Invoke(form);
    }
    auto finished = m_request.finished;
    if (finished)
        finished(this);
}

#include "engine/widgets/ChildFormSlot.h"

#include "core/Log.h"
#include "engine/widgets/GameForm.h"
#include "engine/scene/ObjectManager.h"

#include <typeinfo>

namespace {

// A slot operation that the slot cuts off as it is destroyed: the queue or
// a form may still hold the handle after the slot has gone.
class cSlotDelegate : public cDelegate {
public:
    using Method = bool (cChildFormSlot::*)(cGameObject*);
    cSlotDelegate(cChildFormSlot* slot, Method method) : m_slot(slot), m_method(method) {}

    const void* GetTarget() const override { return m_slot; }
    const std::type_info& GetKind() const override { return typeid(cSlotDelegate); }
    bool Invoke(cGameObject* object) override { return m_slot ? (m_slot->*m_method)(object) : false; }
    bool IsSameOperation(const cDelegate& other) const override {
        return static_cast<const cSlotDelegate&>(other).m_method == m_method;
    }
    void Disconnect() { m_slot = nullptr; }

private:
    cChildFormSlot* m_slot;
    Method m_method;
};

void Disconnect(cDelegateHandle& handle) {
    if (auto* slotDelegate = dynamic_cast<cSlotDelegate*>(handle.Get()))
        slotDelegate->Disconnect();
    handle.Reset();
}

}  // namespace

cChildFormSlot::cChildFormSlot()
    : m_onDelete(new cSlotDelegate(this, &cChildFormSlot::OnFormDeleted)),
      m_attach(new cSlotDelegate(this, &cChildFormSlot::OnAttachInvoked)) {}

cChildFormSlot::~cChildFormSlot() {
    if (m_form) {
        if (m_form->GetParent()) {
            m_form->SetEventHandler("on_delete", cDelegateHandle());
            m_form->DeleteLater();
        } else {
            // Its "on_delete" would reach this slot as it dies.
            cGameForm* form = m_form;
            m_form = nullptr;
            form->SetEventHandler("on_delete", cDelegateHandle());
            delete form;
        }
    }
    m_name.clear();
    Disconnect(m_onDelete);
    Disconnect(m_attach);
    m_formDeletedHandler.Reset();
    m_attachedHandler.Reset();
    m_shownHandler.Reset();
    m_closingHandler.Reset();
}

void cChildFormSlot::Attach(cGameForm* form) {
    m_loading = false;
    m_form = form;
    if (!form)
        return;
    form->SetEventHandler("on_delete", m_onDelete);
    form->m_deleteOnClose = m_deleteOnClose;
    // A copy: the owner's handler may replace it.
    cDelegateHandle handler = m_attachedHandler;
    if (handler)
        handler->Invoke(form);
}

bool cChildFormSlot::OnAttachInvoked(cGameObject* object) {
    auto* form = dynamic_cast<cGameForm*>(object);
    if (object && !form)
        LOG_ERROR("cChildFormSlot %s: %s is not a form", m_name.c_str(), object->GetName().c_str());
    Attach(form);
    return true;
}

bool cChildFormSlot::OnFormDeleted(cGameObject* object) {
    // A form the slot held before the current one still reports here.
    if (object != m_form)
        return false;
    m_form = nullptr;
    // Through the queue: the form is being destroyed inside somebody's walk,
    // and the owner may want to build the next one.
    if (m_formDeletedHandler)
        if (cObjectManager* manager = cObjectManager::GetActive())
            manager->QueueAttach(nullptr, nullptr, m_formDeletedHandler);
    return true;
}

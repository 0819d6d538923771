#pragma once
// The base of the "book" screens that the form navigator shows in place of
// the main menu (the extras, the strategy guide): a modal form built from
// its own model whose "close" button hands the form to the close handler
// the screen's owner set. Without a handler "close" does nothing.
//
// Ownership: a scene object owned by the tree; it holds its handler. Main
// thread only after construction (which may run on a loader thread).

#include "engine/scene/Delegate.h"
#include "engine/widgets/ModalForm.h"

#include <string>

class cScreenBookForm : public cModalForm {
public:
    // An empty model name loads nothing.
    cScreenBookForm(const std::string& name, cGameObject* parent, const std::string& modelName);

    // Replaces (and releases) the earlier handler.
    void SetOnClose(cDelegateHandle handler) { m_onClose = std::move(handler); }
    bool OnCloseClick(cGameObject* object);

private:
    cDelegateHandle m_onClose;
};

#pragma once
// The holder through which a menu or a screen owns one child form that may
// be built later, on a loader thread, and may delete itself when it closes.
// The owner sets the name, parent and handlers, sets the loading flag when
// it starts building the form and hands GetAttachDelegate() to the loader
// as the completion handler of the deferred attach; Attach then stores the
// form. When the form deletes itself ("on_delete"), the slot forgets it and
// the owner's form-deleted handler runs through the attach queue, on the
// main thread, during the next update.
//
// Ownership: the slot owns its form only until it is attached under a
// parent; an attached form belongs to the tree, and the slot's destructor
// merely marks it with DeleteLater. The delegates the slot hands out stop
// reaching it once it is destroyed, so a loader that finishes after the
// owner went calls nothing.
//
// Main thread only (the loader calls nothing of the slot; the attach queue
// runs the attach delegate on the main thread).

#include "engine/scene/Delegate.h"

#include <string>

class cGameForm;
class cGameObject;

class cChildFormSlot {
public:
    cChildFormSlot();
    // A held form with a parent loses the slot's "on_delete" handler and is
    // marked with DeleteLater; a held form without one is deleted at once.
    ~cChildFormSlot();
    cChildFormSlot(const cChildFormSlot&) = delete;
    cChildFormSlot& operator=(const cChildFormSlot&) = delete;

    // Clears the loading flag, stores the form, binds its "on_delete" to the
    // slot, copies the delete-on-close flag into it and runs the attached
    // handler with it. A null form (a build that failed) only clears the
    // loading flag. A form held before and replaced by this one may still
    // go later: its "on_delete" leaves the slot alone.
    void Attach(cGameForm* form);
    // Attach as a handler: invoked with the object the attach queue moved.
    // An object that is not a form is logged and not kept.
    const cDelegateHandle& GetAttachDelegate() const { return m_attach; }

    cGameForm* GetForm() const { return m_form; }
    bool IsLoading() const { return m_loading; }
    void SetLoading(bool loading) { m_loading = loading; }

    // Copied into the form at Attach, and by the owner each time it shows it.
    bool m_deleteOnClose = false;
    // Run through the attach queue after the form was deleted (argument null).
    cDelegateHandle m_formDeletedHandler;
    // Run by Attach with the form.
    cDelegateHandle m_attachedHandler;
    // Run by the owner with the form after it showed it.
    cDelegateHandle m_shownHandler;
    // Run by the owner with the form when it starts closing it.
    cDelegateHandle m_closingHandler;
    // The object a freshly built form is queued under.
    cGameObject* m_parent = nullptr;
    // The form's model name, handed to its builder.
    std::string m_name;
    // Handed to the loader thread that builds the form.
    int m_loaderArgument = 1;

private:
    bool OnAttachInvoked(cGameObject* object);
    bool OnFormDeleted(cGameObject* object);

    bool m_loading = false;
    cDelegateHandle m_onDelete;
    cDelegateHandle m_attach;
    cGameForm* m_form = nullptr;
};

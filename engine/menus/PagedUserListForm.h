#pragma once
// The user list form on the paged window, shown modally: when the names
// outnumber the rows of the list window, the window's content becomes the
// first of a strip of pages and fresh copies of the window, built from a
// node of the scene model (the template), give the further pages, one
// window width apart, so that every name gets a row and the player scrolls
// between them (cPagedListWindow).
//
// The strip hangs below the window: the window's own button widgets stay
// in it and do not scroll, everything else of it moves onto page 0; a
// clip rectangle "pages_clip" over the window's area holds the pages parent
// "pages_parent" with the pages "page_0", "page_1", ... The rows of page k
// are the k-th group of rows. The pages are laid out once, by Init, from
// the number of names then; later lists only fill the rows that exist.
// A page's content is copied from the template only when the page first
// comes into view (shown, turned to, or dragged into the window): a list of
// thousands of names lays out thousands of empty pages, and until then its
// rows are null. The rows of page 0 are the window's own.
//
// Ownership: the pages, the clip rectangle and the rows belong to the tree;
// the template node belongs to its scene model, which the derived form
// keeps loaded. Init may run on a loader thread before the form is
// attached: the pages are built under the object manager's lock and the
// strip joins the tree through the deferred-attach queue. Everything else
// runs on the main thread.

#include "core/Box.h"
#include "engine/menus/PagedListWindow.h"
#include "engine/menus/UserListForm.h"

#include <cstdint>
#include <string>
#include <vector>

struct cSceneNode;

class cPagedUserListForm : public cUserListForm<cPagedListWindow> {
public:
    static constexpr const char* kClipName = "pages_clip";
    static constexpr const char* kPagesParentName = "pages_parent";
    static constexpr const char* kPagePrefix = "page_";

    cPagedUserListForm(const std::string& name, cGameObject* parent);
    ~cPagedUserListForm() override;

    // Shows the window and puts it on top of the modal stack.
    void Show() override;
    // The paged window's update, then the content of the pages in view.
    void Update(float dt) override;
    // The content of the page turned to.
    void OnPageChanged() override;
    // Closes the window and takes it off the modal stack.
    void Close() override;

    // Init in list mode (no creating), with the node that further pages are
    // copied from (null: no pages).
    void InitWithTemplate(cGameObject* window, const std::vector<std::u16string>& names,
                          const std::u16string& selected, const cSceneNode* templateNode);

    const std::vector<cGameObject*>& GetPageObjects() const { return m_pageObjects; }
    uint32_t GetRowsPerPage() const { return m_rowsPerPage; }

protected:
    // The window's rows, then the pages when the names need them.
    void CollectRows(size_t nameCount) override;
    void BuildPages(size_t nameCount);
    // Told of each row as it is built (page 0's with the list, the others'
    // when their page first shows), before it receives a name; nothing here.
    virtual void PrepareRow(cGameObject* /*row*/) {}

private:
    void AddPage();
    // Copies the page's content from the template, once.
    void FillPage(size_t index);
    // Fills the pages that overlap the window where the strip now stands.
    void FillPagesInView();
    // The window's own box, or, for a window without a model of its own,
    // the box around its direct children.
    cBox MeasureWindow() const;

    const cSceneNode* m_templateNode = nullptr;
    cGameObject* m_pagesRoot = nullptr;
    std::vector<cGameObject*> m_pageObjects;
    // Per page: its content is there (page 0's always is).
    std::vector<bool> m_pageFilled;
    uint32_t m_rowsPerPage = 0;
    cBox m_windowBounds;
};

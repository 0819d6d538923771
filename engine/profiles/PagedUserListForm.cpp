/*
 * Spreads a list of names over pages placed side by side when the window has fewer rows than
 * names. CollectRows leads to BuildPages, which counts the window's rows, measures the window and
 * calls AddPage until there is room for the names. Page 0 takes over the window's own children,
 * and later pages are filled from copies of the template node. The pages hang under one root
 * inside a clip rectangle the size of the window.
 */
#include "engine/profiles/PagedUserListForm.h"

#include "core/Log.h"
#include "core/Sync.h"
#include "engine/scene/ObjectManager.h"
#include "engine/widgets/ClipRect.h"
#include "engine/widgets/GameButton.h"

cPagedUserListForm::cPagedUserListForm(const std::string& name, cGameObject* parent)
    : cUserListForm<cPagedListWindow>(name, parent) {}

// The pages and rows belong to the tree.
cPagedUserListForm::~cPagedUserListForm() = default;

void cPagedUserListForm::Show() {
    cPagedListWindow::Show();
    SetModal(true);
}

void cPagedUserListForm::Close() {
    cGameForm::Close();
    SetModal(false);
}

void cPagedUserListForm::InitWithTemplate(cGameObject* window, const std::vector<std::u16string>& names,
                                          const std::u16string& selected, const cSceneNode* templateNode) {
    // Set before Init, because BuildPages makes no pages without a template. Only the pointer is
    // kept, so the node must stay valid until the pages are built.
    m_templateNode = templateNode;
    Init(window, names, selected, false);
}

void cPagedUserListForm::CollectRows(size_t nameCount) {
    BuildPages(nameCount);
}

cBox cPagedUserListForm::MeasureWindow() const {
    cBox box = m_window->GetTransform().GetLocalBounds();
    if (!box.IsEmpty())
        return box;
    // A window that is only a group (a board, a title and rows below it)
    // spans its children.
    for (cGameObject* child : m_window->GetNode().GetChildren()) {
        cBox childBox;
        // Child bounds are in the child's own space; its local matrix brings them into the
        // window's space before they are merged.
        child->GetTransform().GetLocalBounds().Transform(childBox, child->GetTransform().GetLocalMatrix());
        if (!childBox.IsEmpty())
            box.AddBox(childBox);
    }
    return box;
}

void cPagedUserListForm::BuildPages(size_t nameCount) {
    cUserListForm<cPagedListWindow>::CollectRows(nameCount);
    // Taken before AddPage collects the rows of further pages into m_rows, so it stays the count
    // of a single page.
    m_rowsPerPage = static_cast<uint32_t>(m_rows.size());
    // Names that fit need no pages, and an existing m_pagesRoot keeps a second call from building
    // them again.
    if (!m_window || !m_templateNode || m_rowsPerPage == 0 || m_rowsPerPage >= nameCount || m_pagesRoot)
        return;
    m_windowBounds = MeasureWindow();
    if (m_windowBounds.IsEmpty() || m_windowBounds.m_max.x <= m_windowBounds.m_min.x) {
        // Pages one width of nothing apart would lie on each other.
        LOG_ERROR("cPagedUserListForm: the window %s has no width; the list shows its first %u names",
                  m_window->GetName().c_str(), m_rowsPerPage);
        return;
    }

    // Made without a parent, so the whole page tree is finished before it is attached to the
    // window.
    auto* clip = new cClipRect(kClipName, nullptr);
    clip->GetTransform().SetLocalBounds(m_windowBounds);
    m_pagesRoot = new cGameObject(kPagesParentName, clip);

    AddPage();
    // With 10 rows and 23 names, remaining runs 23, 13, 3 and adds two pages to the first, three
    // in all; with 20 names it runs 20, 10 and gives two.
    for (size_t remaining = nameCount; m_rowsPerPage < remaining; remaining -= m_rowsPerPage)
        AddPage();
    SetPages(m_pageObjects);

    if (cObjectManager* objects = cObjectManager::GetActive())
        objects->QueueAttach(clip, m_window, cDelegateHandle());
    else
        m_window->GetNode().AddChild(clip);
}

void cPagedUserListForm::AddPage() {
    cObjectManager* objects = cObjectManager::GetActive();
    if (objects)
        objects->Lock();
    const size_t k = m_pageObjects.size();
    auto* page = new cGameObject(kPagePrefix + std::to_string(k), m_pagesRoot);
    cMatrix at;
    // Page k lies k window widths to the right: for a window from x = 100 to 740, page 2 is moved
    // by 1280.
    at.SetTranslation(static_cast<float>(k) * (m_windowBounds.m_max.x - m_windowBounds.m_min.x), 0.0f, 0.0f);
    page->GetTransform().SetLocalMatrix(at);

    cGameObject* source = m_window;
    if (k > 0) {
        source = objects ? objects->CreateObjectFromNode(m_templateNode, nullptr) : nullptr;
        // Rows are collected while they are still children of the copy, before the move below.
        if (source)
            source->GetNode().CollectNumberedChildren(m_rows, kRowPrefix, 0);
        else
            LOG_ERROR("cPagedUserListForm: page %zu could not be built from the template", k);
    }
    if (source) {
        // Buttons stay with the window (on page 0) or go with the copy.
        // The rest keeps its order on the page and its place in the window:
        // the clips play from where the object now sits.
        std::vector<cGameObject*> moved;
        // Gathered in a list first, since SetParent changes the child list this loop walks.
        for (cGameObject* child : source->GetNode().GetChildren())
            if (!dynamic_cast<cGameButton*>(child) && child->GetName() != kClipName)
                moved.push_back(child);
        for (cGameObject* child : moved) {
            child->GetNode().SetParent(page, false);
            child->GetKeyframeAnimator().CaptureBase(true);
        }
        // The copy was made without a parent and has handed over its content, so it is freed here;
        // on page 0 the source is the window itself and must stay.
        if (k > 0)
            delete source;
    }
    // Added even when the template copy failed: the page is then empty, but the next one still
    // gets its own index and place.
    m_pageObjects.push_back(page);
    if (objects)
        objects->Unlock();
}

#include "engine/menus/PagedUserListForm.h"

#include "core/Log.h"
#include "core/Sync.h"
#include "engine/scene/ObjectManager.h"
#include "engine/widgets/ClipRect.h"
#include "engine/widgets/GameButton.h"

#include <algorithm>
#include <cmath>

cPagedUserListForm::cPagedUserListForm(const std::string& name, cGameObject* parent)
    : cUserListForm<cPagedListWindow>(name, parent) {}

// The pages and rows belong to the tree.
cPagedUserListForm::~cPagedUserListForm() = default;

void cPagedUserListForm::Show() {
    FillPagesInView();
    cPagedListWindow::Show();
    SetModal(true);
}

void cPagedUserListForm::Update(float dt) {
    cPagedListWindow::Update(dt);
    FillPagesInView();
}

void cPagedUserListForm::OnPageChanged() {
    FillPage(GetCurrentPage());
}

void cPagedUserListForm::Close() {
    cGameForm::Close();
    SetModal(false);
}

void cPagedUserListForm::InitWithTemplate(cGameObject* window, const std::vector<std::u16string>& names,
                                          const std::u16string& selected, const cSceneNode* templateNode) {
    m_templateNode = templateNode;
    Init(window, names, selected, false);
}

void cPagedUserListForm::CollectRows(size_t nameCount) {
    BuildPages(nameCount);
    for (cGameObject* row : m_rows)
        if (row)
            PrepareRow(row);
}

cBox cPagedUserListForm::MeasureWindow() const {
    cBox box = m_window->GetTransform().GetLocalBounds();
    if (!box.IsEmpty())
        return box;
    // A window that is only a group (a board, a title and rows below it)
    // spans its children.
    for (cGameObject* child : m_window->GetNode().GetChildren()) {
        cBox childBox;
        child->GetTransform().GetLocalBounds().Transform(childBox, child->GetTransform().GetLocalMatrix());
        if (!childBox.IsEmpty())
            box.AddBox(childBox);
    }
    return box;
}

void cPagedUserListForm::BuildPages(size_t nameCount) {
    cUserListForm<cPagedListWindow>::CollectRows(nameCount);
    m_rowsPerPage = static_cast<uint32_t>(m_rows.size());
    if (!m_window || !m_templateNode || m_rowsPerPage == 0 || m_rowsPerPage >= nameCount || m_pagesRoot)
        return;
    m_windowBounds = MeasureWindow();
    if (m_windowBounds.IsEmpty() || m_windowBounds.m_max.x <= m_windowBounds.m_min.x) {
        // Pages one width of nothing apart would lie on each other.
        LOG_ERROR("cPagedUserListForm: the window %s has no width; the list shows its first %u names",
                  m_window->GetName().c_str(), m_rowsPerPage);
        return;
    }

    auto* clip = new cClipRect(kClipName, nullptr);
    clip->GetTransform().SetLocalBounds(m_windowBounds);
    m_pagesRoot = new cGameObject(kPagesParentName, clip);

    // One page per window's worth of names; only page 0 gets its content
    // now, and every later page's rows wait as nulls in their places.
    const size_t pageCount = (nameCount + m_rowsPerPage - 1) / m_rowsPerPage;
    m_rows.resize(pageCount * m_rowsPerPage, nullptr);
    m_pageFilled.assign(pageCount, false);
    m_pageFilled[0] = true;
    for (size_t k = 0; k < pageCount; ++k)
        AddPage();
    SetPages(m_pageObjects);

    if (cObjectManager* objects = cObjectManager::GetActive())
        objects->QueueAttach(clip, m_window, cDelegateHandle());
    else
        m_window->GetNode().AddChild(clip);
}

namespace {

using tUserList = cUserListForm<cPagedListWindow>;

// Moves the source's direct children but its buttons and the page strip to
// the page, in order and at their places in the source: the clips play from
// where each object now sits.
void MoveContent(cGameObject* source, cGameObject* page) {
    std::vector<cGameObject*> moved;
    for (cGameObject* child : source->GetNode().GetChildren())
        if (!dynamic_cast<cGameButton*>(child) && child->GetName() != cPagedUserListForm::kClipName)
            moved.push_back(child);
    for (cGameObject* child : moved) {
        child->GetNode().SetParent(page, false);
        child->GetKeyframeAnimator().CaptureBase(true);
    }
}

}  // namespace

void cPagedUserListForm::AddPage() {
    cObjectManager* objects = cObjectManager::GetActive();
    if (objects)
        objects->Lock();
    const size_t k = m_pageObjects.size();
    auto* page = new cGameObject(kPagePrefix + std::to_string(k), m_pagesRoot);
    cMatrix at;
    at.SetTranslation(static_cast<float>(k) * (m_windowBounds.m_max.x - m_windowBounds.m_min.x), 0.0f, 0.0f);
    page->GetTransform().SetLocalMatrix(at);
    // The buttons stay with the window and do not scroll.
    if (k == 0)
        MoveContent(m_window, page);
    m_pageObjects.push_back(page);
    if (objects)
        objects->Unlock();
}

void cPagedUserListForm::FillPage(size_t index) {
    if (index >= m_pageFilled.size() || m_pageFilled[index])
        return;
    m_pageFilled[index] = true;
    cObjectManager* objects = cObjectManager::GetActive();
    cGameObject* copy = objects ? objects->CreateObjectFromNode(m_templateNode, nullptr) : nullptr;
    if (!copy) {
        LOG_ERROR("cPagedUserListForm: page %zu could not be built from the template", index);
        return;
    }
    objects->Lock();
    std::vector<cGameObject*> rows;
    copy->GetNode().CollectNumberedChildren(rows, kRowPrefix, 0);
    rows.resize(std::min<size_t>(rows.size(), m_rowsPerPage));
    MoveContent(copy, m_pageObjects[index]);
    // The buttons that stayed in the copy go with it.
    delete copy;
    objects->Unlock();
    for (size_t i = 0; i < rows.size(); ++i) {
        m_rows[index * m_rowsPerPage + i] = rows[i];
        PrepareRow(rows[i]);
        rows[i]->SetEventHandler("on_click", MakeDelegate<tUserList>(this, &tUserList::OnRowClick));
    }
    RefreshRows();
}

void cPagedUserListForm::FillPagesInView() {
    if (m_pageFilled.empty() || !GetPagesParent())
        return;
    FillPage(GetCurrentPage());
    // The window shows [offset, offset + width) of the strip; a page that
    // only touches an edge is not in view.
    const double width = static_cast<double>(m_windowBounds.m_max.x) - m_windowBounds.m_min.x;
    const double offset =
        -static_cast<double>(GetPagesParent()->GetTransform().GetLocalMatrix().GetTranslation().x);
    constexpr double kEdge = 1e-3;
    const double last = static_cast<double>(m_pageFilled.size() - 1);
    const double first = std::clamp(std::floor(offset / width + kEdge), 0.0, last);
    const double end = std::clamp(std::ceil((offset + width) / width - kEdge) - 1.0, 0.0, last);
    for (double k = first; k <= end; k += 1.0)
        FillPage(static_cast<size_t>(k));
}

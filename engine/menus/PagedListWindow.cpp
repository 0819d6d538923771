#include "engine/menus/PagedListWindow.h"

#include "engine/app/Win32Application.h"
#include "engine/scene/ObjectManager.h"
#include "engine/widgets/WidgetInput.h"
#include "platform/input/KeyCodes.h"

#include <algorithm>
#include <cmath>

namespace {

// A press released after moving less than this (squared) stays where it is.
constexpr float kMinSnapDistanceSq = 0.0001f;
// The flick test looks this far back from the release.
constexpr float kFlickWindow = 0.2f;
// An eased animation never slows below this share of the frame time.
constexpr float kMinEaseFactor = 0.05f;
// Pages closer than this along the axis cannot be told apart.
constexpr float kMinPageDistance = 0.0001f;
// A pick ray flatter than this along z runs parallel to the pages.
constexpr float kMinRayDepth = 0.000001f;

float ApplicationTime() {
    return cWin32Application::IsCreated() ? static_cast<float>(cWin32Application::Instance()->GetTime())
                                          : 0.0f;
}

}  // namespace

cPagedListWindow::cPagedListWindow(const std::string& name, cGameObject* parent) : cGameForm(name, parent) {}

cVector3 cPagedListWindow::AxisProjected(const cVector3& v) const {
    return {v.x * m_scrollAxis.x, v.y * m_scrollAxis.y, v.z * m_scrollAxis.z};
}

cVector3 cPagedListWindow::PointerNow() const {
    const cObjectManager* manager = cObjectManager::GetActive();
    if (!manager)
        return {};
    const float* ray = manager->GetPickRay();
    const cVector3 origin(ray[0], ray[1], ray[2]);
    const cVector3 direction(ray[3], ray[4], ray[5]);
    // Where the ray meets the pages' plane. An orthographic camera's ray
    // starts right over that point, but a perspective camera's starts near
    // its eye, where a drag across the screen moves it hardly at all.
    if (!m_pagesParent || std::fabs(direction.z) < kMinRayDepth)
        return origin;
    const float pagesZ = m_pagesParent->GetTransform().GetWorldMatrix().GetTranslation().z;
    return origin + direction * ((pagesZ - origin.z) / direction.z);
}

cVector3 cPagedListWindow::PagesParentPosition() const {
    return m_pagesParent ? m_pagesParent->GetTransform().GetLocalMatrix().GetTranslation() : cVector3();
}

void cPagedListWindow::SetPagesParentPosition(const cVector3& position) {
    if (!m_pagesParent)
        return;
    cMatrix local = m_pagesParent->GetTransform().GetLocalMatrix();
    local.PutTranslation(position);
    m_pagesParent->GetTransform().SetLocalMatrix(local);
}

cVector3 cPagedListWindow::PagePosition(uint32_t index) const {
    cGameObject* page = index < m_pages.size() ? m_pages[index] : nullptr;
    return page ? page->GetTransform().GetLocalMatrix().GetTranslation() : cVector3();
}

void cPagedListWindow::SetPages(const std::vector<cGameObject*>& pages) {
    m_pages = pages;
    m_pagesParent = pages.empty() || !pages.front() ? nullptr : pages.front()->GetParent();
}

void cPagedListWindow::SetCurrentPage(uint32_t index) {
    const uint32_t previous = m_currentPage;
    m_currentPage = index;
    if (index != previous)
        OnPageChanged();
}

void cPagedListWindow::UpdatePageIndicators() {
    for (size_t i = 0; i < m_pageIndicators.size(); ++i)
        if (m_pageIndicators[i])
            m_pageIndicators[i]->GetProperties().SetVisible(i == m_currentPage);
}

void cPagedListWindow::Show() {
    cGameForm::Show();
    UpdatePageIndicators();
}

void cPagedListWindow::GoToPage(uint32_t index, float seconds) {
    if (index == m_currentPage || m_pressed || m_animating || index >= m_pages.size() || !m_pages[index])
        return;
    const cVector3 delta = AxisProjected(PagePosition(m_currentPage) - PagePosition(index));
    if (seconds > 0.0f) {
        m_easeOut = false;
        m_animStart = PagesParentPosition();
        m_animTarget = m_animStart + delta;
        m_animating = true;
        m_animRemaining = m_animTotal = seconds;
        SetCurrentPage(index);
        return;
    }
    SetPagesParentPosition(PagesParentPosition() + delta);
    SetCurrentPage(index);
    UpdatePageIndicators();
}

bool cPagedListWindow::HandleInput() {
    if (!m_pagesParent)
        return cGameObject::HandleInput();

    if (!m_pressed && WidgetInputWentDown(kInputCodeMouseLeft)) {
        m_dragSamples.clear();
        m_grabOffset = cVector3();
        if (m_animating) {
            // The press catches the pages; the way they still had to go is
            // remembered so that a release can finish or undo the turn.
            m_animating = false;
            m_grabOffset = AxisProjected(m_animTarget - PagesParentPosition());
            m_grabbedDuringAnimation = true;
        }
        m_pointer = PointerNow();
        m_pressed = true;
        m_dragging = false;
        m_pressPos = m_prevPos = m_pointer;
        m_releaseMotion = cVector3();
    }
    if (m_animating)
        return cGameObject::HandleInput();

    if (m_pressed) {
        const cVector3 now = PointerNow();
        if (!m_dragging) {
            const cVector3 moved = AxisProjected(now - m_pressPos);
            const bool farEnough = moved.x * moved.x + moved.y * moved.y >= m_dragThreshold * m_dragThreshold;
            if (farEnough && (now.x != m_pressPos.x || now.y != m_pressPos.y)) {
                m_dragging = true;
                AddDragSample();
                // The pages follow from here on, without jumping by the
                // threshold's distance.
                m_pointer = now;
                m_pressPos = m_prevPos = now;
            }
        }
        if (WidgetInputIsDown(kInputCodeMouseLeft)) {
            if (m_dragging)
                m_pointer = now;
            AddDragSample();
            DragMove();
        } else {
            // Released this frame, or while another form had the input.
            ReleasePress();
        }
    } else if (WidgetInputWentDown(InputCode(kInputKeyboard, kDikRight))) {
        GoToPage(m_currentPage + 1, m_pageAnimTime);
    } else if (WidgetInputWentDown(InputCode(kInputKeyboard, kDikLeft)) && m_currentPage > 0) {
        GoToPage(m_currentPage - 1, m_pageAnimTime);
    }
    return cGameObject::HandleInput();
}

void cPagedListWindow::OnEnabledChanged() {
    cGameForm::OnEnabledChanged();
    if (!IsEnabled() && m_pressed)
        ReleasePress();
}

void cPagedListWindow::AddDragSample() {
    m_dragSamples.push_back({AxisProjected(PointerNow() - m_prevPos), ApplicationTime()});
    if (m_dragSamples.size() > kMaxDragSamples)
        m_dragSamples.pop_front();
}

void cPagedListWindow::DragMove() {
    if (!m_pressed || !m_dragging)
        return;
    SetPagesParentPosition(PagesParentPosition() + AxisProjected(m_pointer - m_prevPos));
    m_prevPos = m_pointer;
}

cVector3 cPagedListWindow::RecentMotion(float& window) const {
    cVector3 sum;
    if (m_dragSamples.empty())
        return sum;
    const float newest = m_dragSamples.back().time;
    float span = 0.0f;
    for (auto it = m_dragSamples.rbegin(); it != m_dragSamples.rend(); ++it) {
        if (newest - it->time > window)
            break;
        sum += it->delta;
        span = newest - it->time;
    }
    if (span > 0.0f)
        window = span;
    return sum;
}

void cPagedListWindow::ReleasePress() {
    if (m_animating || !m_pressed)
        return;
    if (m_grabbedDuringAnimation || m_dragging)
        Snap();
    m_pressed = false;
    m_grabbedDuringAnimation = false;
}

uint32_t cPagedListWindow::NearestPage(const cVector3& dragged) const {
    if (m_pages.empty())
        return 0;
    const cVector3 ref = PagePosition(m_currentPage) - dragged;
    uint32_t nearest = 0;
    float best = 0.0f;
    for (uint32_t i = 0; i < m_pages.size(); ++i) {
        const float distance = (PagePosition(i) - ref).LengthSq();
        if (i == 0 || distance < best) {
            best = distance;
            nearest = i;
        }
    }
    return nearest;
}

void cPagedListWindow::Snap() {
    AddDragSample();
    float window = kFlickWindow;
    m_releaseMotion = RecentMotion(window);
    const float slowLimit = m_dragThreshold * 0.5f;
    const bool slow = m_releaseMotion.LengthSq() < slowLimit * slowLimit;
    // How far the content was pulled away from where it was heading.
    const cVector3 dragged = AxisProjected(m_pointer - m_pressPos) - m_grabOffset;
    if (dragged.LengthSq() < kMinSnapDistanceSq)
        return;

    uint32_t target = NearestPage(dragged);
    if (!slow) {
        // A flick turns exactly one page, whatever its length: forwards when
        // the pointer moved left (or up the axis' other way).
        const float along = m_scrollAxis.y * m_releaseMotion.y - m_scrollAxis.x * m_releaseMotion.x;
        const int64_t last = static_cast<int64_t>(m_pages.size()) - 1;
        const int64_t next = static_cast<int64_t>(m_currentPage) + (along >= 0.0f ? 1 : -1);
        target = static_cast<uint32_t>(std::clamp<int64_t>(next, 0, std::max<int64_t>(last, 0)));
    }

    const cVector3 position = PagesParentPosition();
    float duration = 0.0f;
    if (target == m_currentPage) {
        m_easeOut = true;
        m_animTarget = position - dragged;
        duration = m_pageAnimTime * 0.5f;
    } else {
        m_easeOut = false;
        const cVector3 delta = AxisProjected(PagePosition(m_currentPage) - PagePosition(target));
        const float distance = delta.Length();
        m_animTarget = position + delta - dragged;
        SetCurrentPage(target);
        // Pages at one place would divide by nothing: the turn is then
        // done at the next update.
        if (distance > kMinPageDistance)
            duration = std::fabs((distance - dragged.Length()) * m_pageAnimTime / distance);
    }
    m_animTotal = m_animRemaining = duration;
    m_animStart = position;
    m_animating = true;
}

void cPagedListWindow::Update(float dt) {
    cGameForm::Update(dt);
    if (!m_pagesParent || !m_animating)
        return;
    float step = dt;
    if (m_easeOut && m_animTotal > 0.0f)
        step = dt * std::max(m_animRemaining / m_animTotal, kMinEaseFactor);
    m_animRemaining -= step;
    if (m_animRemaining > 0.0f) {
        const float done = 1.0f - m_animRemaining / m_animTotal;
        SetPagesParentPosition(m_animStart + (m_animTarget - m_animStart) * done);
        return;
    }
    SetPagesParentPosition(m_animTarget);
    m_animating = false;
    UpdatePageIndicators();
}

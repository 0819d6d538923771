#include "tests/engine/widgets/InputScript.h"

#include "engine/app/Input.h"
#include "engine/scene/CameraObject.h"
#include "engine/scene/ObjectManager.h"
#include "platform/input/KeyCodes.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// How far in front of and behind the screen plane the written ray reaches.
constexpr float kRayDepth = 1000.0f;

// The platform scancode that gives the DirectInput key code: the input
// takes keys as the window hands them over, by scancode.
int ScancodeFromDik(int dik) {
    static const std::vector<int> table = [] {
        std::vector<int> codes(256, 0);
        for (int scancode = 511; scancode > 0; --scancode) {
            const int code = DikFromScancode(scancode);
            if (code > 0 && code < 256)
                codes[static_cast<size_t>(code)] = scancode;
        }
        return codes;
    }();
    return dik > 0 && dik < 256 ? table[static_cast<size_t>(dik)] : 0;
}

bool Holds(const std::vector<int>& keys, int key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

}  // namespace

cInputScript::cInputScript() {
    const cVector3& mouse = GetInput()->GetMousePosition();
    m_x = static_cast<int>(mouse.x);
    m_y = static_cast<int>(mouse.y);
}

cInputScript::~cInputScript() {
    Release();
}

void cInputScript::Release() {
    // A fixture may have torn the singletons down already.
    if (!cInput::IsCreated())
        return;
    cInput* input = cInput::Instance();
    if (m_left)
        input->OnMouseButton(eMouseButton::Left, false);
    if (m_right)
        input->OnMouseButton(eMouseButton::Right, false);
    for (int key : m_keys)
        input->OnKey(ScancodeFromDik(key), false);
    m_left = m_right = false;
    m_keys.clear();
    // Two frames: the releases show, then nothing is an edge any more.
    input->Update(0.0f);
    input->Update(0.0f);
}

std::string cInputScript::Step(const sInputFrame& frame) {
    cInput* input = GetInput();
    if (frame.x >= 0)
        m_x = frame.x;
    if (frame.y >= 0)
        m_y = frame.y;
    input->SetPointerPosition(m_x, m_y);
    if (frame.left != m_left)
        input->OnMouseButton(eMouseButton::Left, frame.left);
    if (frame.right != m_right)
        input->OnMouseButton(eMouseButton::Right, frame.right);
    m_left = frame.left;
    m_right = frame.right;
    for (int key : m_keys)
        if (!Holds(frame.keys, key))
            input->OnKey(ScancodeFromDik(key), false);
    for (int key : frame.keys)
        if (!Holds(m_keys, key))
            input->OnKey(ScancodeFromDik(key), true);
    m_keys = frame.keys;
    if (!frame.text.empty())
        input->OnTextInput(frame.text.c_str());
    input->Update(frame.dt);

    cObjectManager* manager = GetObjectManager();
    if (!m_cameraRay) {
        // The manager may be new since the last frame (a fixture tore the
        // singletons down): told again every frame.
        if (cCameraObject* camera = manager->GetCameraObject())
            camera->SetMakesPickRay(false);
        manager->SetPickRay(static_cast<float>(m_x), static_cast<float>(m_y), -kRayDepth, 0.0f, 0.0f,
                            2.0f * kRayDepth);
    }
    manager->DispatchInput();
    manager->Update(frame.dt);
    if (m_probe)
        m_probe(m_log);
    return m_log.Take();
}

void cInputScript::Expect(std::span<const sScriptRow> rows, const std::string& label) {
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(Step(rows[i].input), rows[i].expected) << label << " frame " << i;
}

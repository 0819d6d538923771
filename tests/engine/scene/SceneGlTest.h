#pragma once
// Base of the scene tests that draw the object manager's frame on a real GL
// context and read the pixels back: cModelGlTest with the object manager on
// top. The manager's objects hold resource references, so TearDown deletes
// the manager before the scene folder goes.

#include "engine/graphics/ViewTransform.h"
#include "engine/scene/CameraObject.h"
#include "engine/scene/ObjectManager.h"
#include "tests/engine/model/ModelGlTest.h"

class cSceneGlTest : public cModelGlTest {
protected:
    using cModelGlTest::cModelGlTest;

    void TearDown() override {
        delete cObjectManager::Instance();
        cModelGlTest::TearDown();
    }

    // The frame's draw: a cleared back buffer, a pixel-for-pixel view (y up)
    // from the manager's camera, with the depth test or without, the object
    // manager's render.
    static void DrawFrame(bool depthTest = false) {
        cGraphics* graphics = GetGraphics();
        graphics->Clear(GPU_CLEAR_TARGET | GPU_CLEAR_DEPTH | GPU_CLEAR_STENCIL, 0xFF000000u, 1.0f, 0);
        // The manager's camera is current for everything after it in the
        // walk (its later siblings included), so the screen mapping is its.
        cViewTransform& view = GetObjectManager()->GetCameraObject()->GetView();
        view.SetOrtho(0.0f, 0.0f, float(kSize), float(kSize), -100.0f, 100.0f);
        // A flat view tests depth only when told to (as "zenable" does).
        view.SetDepthOverride(depthTest, depthTest);
        view.Apply();
        graphics->SetDepthTest(depthTest);
        graphics->SetDepthWrite(true);
        GetObjectManager()->Render();
    }
};

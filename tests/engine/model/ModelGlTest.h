#pragma once
// Base of the tests that draw models on a real GL context and read the
// pixels back: a kSize x kSize window on the offscreen driver (see
// GlGraphicsTest.h) with a folder of the test's scenes and pattern textures
// mounted, which AddScenes fills before the mount. TearDown unmounts the
// folder and destroys every service; what holds resource references must be
// gone before (cSceneGlTest deletes the object manager first).

#include "core/FileSystem.h"
#include "core/MathUtils.h"
#include "core/Singleton.h"
#include "tests/engine/graphics/GlGraphicsTest.h"
#include "tests/engine/model/ModelSceneFolder.h"
#include "tools/texture_fixtures/FixtureImages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

class cModelGlTest : public ::testing::Test {
protected:
    static constexpr int kSize = 64;

    // The window class names the test's window.
    explicit cModelGlTest(const char* windowClass) : m_windowClass(windowClass) {}

    // Every service starts on the test's own context: one an earlier test
    // of the program left (a graphics service without a GL context) goes
    // first.
    void SetUp() override {
        SingletoneBase::DestroyAll();
        ASSERT_TRUE(StartGlGraphics(m_windowClass, kSize, kSize));
        m_scenes = std::make_unique<cModelSceneFolder>();
        AddScenes(*m_scenes);
        m_scenes->Mount();
    }
    void TearDown() override {
        if (m_scenes)
            m_scenes->Unmount();
        m_scenes.reset();
        SingletoneBase::DestroyAll();
    }
    virtual void AddScenes(cModelSceneFolder& scenes) = 0;

    // A window pixel of the back buffer (y down from the top).
    static sRgb Pixel(int x, int y) { return ReadBackPixel(x, y); }

    // Texel (x, y) of the fixture pattern times the tint.
    static sRgb Tinted(uint32_t x, uint32_t y, const cColor& tint) {
        uint8_t texel[4];
        PatternTexel(x, y, false, texel);
        return {int(texel[2] * tint.r + 0.5f), int(texel[1] * tint.g + 0.5f), int(texel[0] * tint.b + 0.5f)};
    }

private:
    const char* m_windowClass;
    std::unique_ptr<cModelSceneFolder> m_scenes;
    cScopedCurrentFolder m_folder{GetCurrentFolder()};
};

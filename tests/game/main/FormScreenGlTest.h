#pragma once
// Base of the tests that open one demo screen ("-form NAME -play CLIP") in the
// game built from the packed demo content, on a real GL context (SDL's
// offscreen driver, 1024 x 768), and step the game's time with a fixed frame
// time. The per-user folder is a fresh temporary one.

#include "core/Singleton.h"
#include "engine/graphics/Graphics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectManager.h"
#include "game/main/Game.h"
#include "tests/engine/graphics/GlGraphicsTest.h"
#include "tests/game/main/InProcessGame.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

class cFormScreenGlTest : public ::testing::Test {
protected:
    static constexpr int kScreenWidth = 1024;
    static constexpr int kScreenHeight = 768;
    // A power of two: the steps add up to the times tests name without
    // rounding.
    static constexpr float kFrameTime = 1.0f / 32.0f;

    cFormScreenGlTest(std::string form, std::string clip)
        : m_form(std::move(form)), m_clip(std::move(clip)) {}

    // Before the game's services start: a test that listens to the sound
    // opens the loopback device here.
    virtual void BeforeGameStarts() {}

    void SetUp() override {
        setenv("ALSOFT_DRIVERS", "null", 1);
        BeforeGameStarts();
        setenv("XDG_DATA_HOME", m_userData.Path().c_str(), 1);
        ASSERT_TRUE(StartGlGraphics((m_form + "_screen_test").c_str(), kScreenWidth, kScreenHeight));
        m_game = StartInProcessGame();
        cLogCapture log;
        cGame::StartHandler handler;
        ASSERT_TRUE(m_game->RunCommandLine({"-form", m_form, "-play", m_clip}, handler));
        cGameObject* form = GetObjectManager()->GetCamera()->GetNode().FindChild(m_form);
        ASSERT_NE(form, nullptr);
        m_screen = form->GetNode().FindChild("screen");
        ASSERT_NE(m_screen, nullptr) << "the form model was not found in the packs";
        EXPECT_EQ(log.ErrorCount(), 0);
    }
    void TearDown() override {
        m_game.reset();
        SingletoneBase::DestroyAll();
        unsetenv("XDG_DATA_HOME");
    }

    // The game's updates only.
    void Step(float seconds) {
        for (float t = 0.0f; t < seconds; t += kFrameTime)
            m_game->Update(kFrameTime);
    }
    // Each update followed by a frame drawn as the game's render step does.
    void StepAndDraw(float seconds) {
        for (float t = 0.0f; t < seconds; t += kFrameTime) {
            m_game->Update(kFrameTime);
            if (Draw())
                EndDraw();
        }
    }
    // A frame drawn as the game's render step does; the back buffer is read
    // before EndDraw.
    bool Draw() {
        cGraphics* graphics = GetGraphics();
        if (!graphics->BeginFrame())
            return false;
        GetObjectManager()->Render();
        return true;
    }
    void EndDraw() { GetGraphics()->EndFrame(); }

    cGameObject* Find(const char* name) { return m_screen->GetNode().FindChild(name); }

    // Pixels in the window box (y down) of the frame being drawn brighter
    // than the black clear; -1 when the back buffer cannot be read.
    static int LitPixels(int left, int top, int right, int bottom) {
        std::vector<uint8_t> bgra;
        if (!GetGraphics()->GetDevice()->ReadBackBuffer(sGpuRect{left, top, right, bottom}, bgra))
            return -1;
        int lit = 0;
        for (size_t i = 0; i + 3 < bgra.size(); i += 4)
            lit += bgra[i] + bgra[i + 1] + bgra[i + 2] > 60 ? 1 : 0;
        return lit;
    }

    std::string m_form;
    std::string m_clip;
    cTempFolder m_userData;
    cScopedCurrentFolder m_inBin{GAME_BIN_DIR};
    std::unique_ptr<cGame> m_game;
    cGameObject* m_screen = nullptr;
};

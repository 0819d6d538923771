#pragma once
// The welding puzzle ("hc_l8_welding"): with the gas burner item
// ("(8)welding") held over the puzzle's "area", the player drags with the
// left button down. A flame (built from the model "l8_3_fire") follows the
// pointer with a looping hiss, glowing burn marks are left every 10 units
// of the path and fade out after 3 to 4 s, and every welding spot
// ("welding1", "welding2", ... below the puzzle, hidden until welded) that
// the flame passes within 14 units of (on the plate "plane03") is welded.
// When all are welded the flame goes and "welding_complete" is raised.
//
// The burn marks come from a pool made on entry: 200 hidden objects built
// from the shapes "l8_3_hole_anim/plane01/piece0" to "piece5", reused from
// the oldest; it grows by 50 only when the oldest mark still glows, so a
// drag allocates nothing. The saved state is one character per spot ("1"
// welded); marks, flame and sound are rebuilt on every entry and dropped on
// leaving. The flame and the marks are children of the puzzle. Main thread
// only.

#include "engine/resources/Resource.h"
#include "engine/scene/SceneResource.h"
#include "engine/sound/SoundHandle.h"
#include "game/logic/HardcodeObject.h"

#include <array>
#include <list>
#include <vector>

class HcL8Welding : public cHardcodeObject {
public:
    static constexpr const char* kTypeName = "hc_l8_welding";
    static constexpr const char* kBurnerItem = "(8)welding";
    static constexpr const char* kDoneEvent = "welding_complete";
    static constexpr int kPoolSize = 200;
    static constexpr int kPoolGrowth = 50;
    // A spot closer to the flame than this is welded.
    static constexpr float kWeldRadius = 14.0f;
    // The path's distance between two burn marks.
    static constexpr float kMarkStep = 10.0f;
    // A mark glows this long, fading over its last second.
    static constexpr float kMarkLife = 4.0f;

    struct sMark {
        cGameObject* object = nullptr;
        float age = 0.0f;
        int serial = 0;
        bool active = false;
    };

    HcL8Welding(const std::string& name, cGameObject* parent);
    ~HcL8Welding() override;

    const char* GetTypeName() const override { return kTypeName; }
    // Ages the marks, moves the flame, completes the puzzle.
    void Update(float dt) override;
    // Welds and leaves marks while the button is held.
    void HandleMouse() override;
    // The flame stands in for the pointer.
    void GetCursorName(std::string& cursor) override { cursor = "empty"; }
    bool IsMouseOver() override;
    void OnLeave() override;
    void OnEnter() override;
    void SaveState(std::string& out) override;
    void LoadState(const std::string& text) override;

    bool IsDone() const { return m_done; }
    int GetWeldedCount() const { return m_weldedCount; }
    int GetSpotCount() const { return static_cast<int>(m_spots.size()); }
    size_t GetMarkPoolSize() const { return m_marks.size(); }
    int GetMarkSerial() const { return m_markSerial; }
    const std::list<sMark>& GetMarks() const { return m_marks; }
    cGameObject* GetFlame() const { return m_flame; }
    bool IsFlameShown() const { return m_flameShown; }

private:
    // Shows or hides the flame (and starts or stops the hiss): at once, or
    // queued behind the flame's current animation.
    void SetFlame(bool show, bool immediate);
    void BuildFlame();
    void DeleteFlame();
    // count more hidden marks at the front of the pool.
    void CreateMarks(int count);
    void PlaceMark(float x, float y);
    // Welds the spots near the plate's pointer; true when one was welded.
    bool WeldUnderPointer();
    void UpdateMarks(float dt);
    void UpdateFlame();
    bool IsBurnerSelected() const;

    cGameObject* m_area = nullptr;
    cGameObject* m_plate = nullptr;
    cGameObject* m_flame = nullptr;
    std::vector<cGameObject*> m_spots;
    int m_weldedCount = 0;
    std::list<sMark> m_marks;
    int m_markSerial = 0;
    float m_lastX = 0.0f;
    float m_lastY = 0.0f;
    bool m_buttonWasDown = false;
    bool m_setUp = false;
    bool m_done = false;
    // The flame's waiting animations ("show", "hide"): never more than
    // three, so a fixed row.
    std::array<const char*, 3> m_flameQueue{};
    size_t m_flameQueueSize = 0;
    bool m_flameShown = false;
    cSoundHandle m_burnerSound;
    cResourceRef<cSceneResource> m_fireModel;
    cResourceRef<cSceneResource> m_markModel;
    std::vector<const cSceneNode*> m_markShapes;
};

#pragma once
// The wall painting ("l2_wall_painting"): the player takes the chalk from
// its box ("c_chalk", the chalk lying there "chalk_bottom", the one in the
// hand "chalk") and draws a figure on the wall ("back") by clicking its
// points one after another. The points and the chalk lines between them
// form a tree read from the names: from the first point "point_02", every
// sibling "line_02_"B of a point leads on to "point_"B (and on from there).
// A point is reached by a click on it ("c_point_"B, or the point itself);
// its line shows and the points after it are offered, each hidden until the
// pointer finds it. Once every line is drawn "wall_done" becomes "true". A
// click on the wall beside the offered points makes the heroine remark
// "another_point"; a click off the wall or on the box, or a right click,
// puts the chalk back.
//
// A tree of fewer than two points cannot be drawn: it is logged when the
// tree is read and the wall takes no clicks. Each point joins the tree
// once: a line whose name leads back to a point already in it (a loop in
// a damaged scene) is logged and left out. The saved state is every
// point's name followed by "e" (offered), "d" (drawn or the first) or "h"
// (not yet). The objects belong to the location's tree. Main thread only.

#include "engine/sound/SoundHandle.h"
#include "engine/sound/SoundResource.h"
#include "game/logic/HardcodeObject.h"

#include <array>
#include <string>
#include <vector>

class HcL2WallPainting : public cHardcodeObject {
public:
    static constexpr const char* kTypeName = "l2_wall_painting";
    static constexpr const char* kDoneVariable = "wall_done";
    static constexpr const char* kFirstPoint = "02";

    struct sPoint {
        std::string name;
        bool offered = false;
        bool hovered = false;
        cGameObject* line = nullptr;
        cGameObject* point = nullptr;
        cGameObject* click = nullptr;
        int parent = -1;
    };

    HcL2WallPainting(const std::string& name, cGameObject* parent);

    const char* GetTypeName() const override { return kTypeName; }
    bool HandleInput() override;
    void Update(float dt) override;
    void GetCursorName(std::string& cursor) override;
    bool IsMouseOver() override;
    bool ShowHint() override;
    void OnLeave() override;
    void OnEnter() override;
    void SaveState(std::string& out) override;
    void LoadState(const std::string& text) override;

    const std::vector<sPoint>& GetPoints() const { return m_points; }
    bool IsHolding() const { return m_holding; }
    bool IsDone() const { return m_done; }
    bool IsUsable() const { return m_usable; }

private:
    void BuildPoints();
    // The tree from the first point, each point once: a line to a point
    // already in the tree is logged and left out.
    void AddPoints();
    void SetHolding(bool holding);
    void ChalkToMouse();
    void ReachPoint(size_t index);
    void Offer(sPoint& point);
    void Solve();
    void Fade(cGameObject* object, bool show, float seconds);
    bool IsOverBox() const;
    bool IsOverPoint(const sPoint& point) const;

    cGameObject* m_wall = nullptr;
    cGameObject* m_boxChalk = nullptr;
    cGameObject* m_chalk = nullptr;
    cGameObject* m_box = nullptr;
    std::vector<sPoint> m_points;
    bool m_built = false;
    bool m_usable = false;
    bool m_holding = false;
    bool m_done = false;
    bool m_started = false;
    bool m_boxShown = false;
    cSoundHandle m_chalkSound;
    std::array<cSoundHandle, 3> m_penSounds;
};

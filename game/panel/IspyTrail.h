#pragma once
// The flight of an item's pictures into its inventory slot: every inventory
// slot carries one as its child "fly". Each launch copies the item's picture
// and flies it from where it was taken to the slot at 800 units a second
// (first resting 0.2 s at its start unless the flight is immediate), with an
// "i_spy_trail" particle trail, drawn above everything. The style "center"
// first shows the item four times larger in the middle of the screen, pulses
// it twice and holds it for half a second. While flights run over the
// inventory panel, the game panel stays raised.
//
// A flight ends at the item's slot while the slot is in view in the strip,
// else at the strip's centre (the panel's "inv_panel" then "cut_frame/center"),
// and at the strip's height; without that centre object (no panel) it ends
// at the slot's own place, which is where the item shows once scrolled to.
//
// The trail is the emitter effect "i_spy_trail"; a game without it flies
// the pictures alone.
//
// Ownership: the trail owns its flights, each its picture copy and emitter.
// Main thread only.

#include "core/Matrix.h"
#include "engine/scene/GameObject.h"
#include "game/logic/InventoryItemInfo.h"
#include "engine/scene/AnimationTrack.h"

#include <memory>
#include <string>
#include <vector>

class cInventoryItem;
class cItemPicture;

class cIspyTrail : public cGameObject {
public:
    static constexpr float kFlightSpeed = 800.0f;
    static constexpr float kRestSeconds = 0.2f;
    // The height of the strip when the panel has no "static_center".
    static constexpr float kDefaultTargetY = -344.0f;
    // The "center" style's pause in the middle of the screen.
    static constexpr float kCentreScale = 4.0f;
    static constexpr float kPulseScale = 0.9f;
    static constexpr float kPulseSeconds = 0.2f;
    static constexpr float kHoldSeconds = 0.5f;
    // The last key only fades the picture out where it landed.
    static constexpr float kFadeSeconds = 0.001f;

    // Becomes a child of the item and is drawn even when the item is clipped.
    cIspyTrail(const std::string& name, cInventoryItem* owner);
    ~cIspyTrail() override;

    // Takes the picture (a copy of the item's).
    void Launch(std::unique_ptr<cItemPicture> picture, const cInventoryItemInfo& info);
    // Some flight has not yet arrived (style "center": the middle of the
    // screen; otherwise the slot).
    bool IsFlying() const;
    // Every flight ends at once.
    void Stop();

    void Update(float dt) override;
    void Render() override;

    size_t GetFlightCount() const;
    // The end time of the first flight's track; 0 without flights (tests).
    float GetFirstFlightLength() const;
    // The first flight's track (its pose and time); null without flights.
    const cAnimationTrack* GetFirstFlightTrack() const;

private:
    struct sFlight;
    void UpdateFlights(float dt);
    cGameObject* FindTargetCentre();
    // Where a flight launched now lands (z: this object's).
    cMatrix TargetMatrix();

    std::vector<std::unique_ptr<sFlight>> m_flights;
    cInventoryItem* m_owner;
    cGameObject* m_targetCentre = nullptr;
    bool m_targetLooked = false;
};

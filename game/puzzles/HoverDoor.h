#pragma once
// A door in a location picture that swings open while the pointer is over
// it and closes again when the pointer leaves ("hc_door"). It is a plain
// geometry object, not a puzzle: it never registers with the location's
// logic, keeps no saved state and never takes the click away from the
// objects behind it.
//
// It works in one of two modes, chosen on its first update:
//   children:  it has a child whose name contains "open" and one whose name
//              contains "ajar"; the two are cross-faded (0.3 s).
//   animation: otherwise; the location form plays the clips named by the
//              properties "anim_open" (default "door_open") and "anim_ajar"
//              (default "door_close").
// "sound_open" and "sound_ajar" name the sounds played as it opens and
// closes. While a close-up is open over its location the door ignores the
// pointer. A door outside any location form plays its clips on itself.
// A scene marks a door at the top of its location "ignore", as it does its
// other scenery: the location's logic then neither hides it on a fresh
// start nor lets it take the clicks meant for what lies behind it.
//
// The door owns nothing but its two sound references and the two fade
// tracks; the tracks drive its own children. Main thread only.

#include "engine/scene/AnimationTrack.h"
#include "engine/scene/GeometryObject.h"
#include "engine/sound/SoundHandle.h"

#include <string>

class cLocationForm;

class HcDoor : public cGeometryObject {
public:
    static constexpr const char* kTypeName = "hc_door";
    static constexpr float kFadeTime = 0.3f;
    static constexpr float kSetUpFadeTime = 0.01f;

    enum eState : int {
        dsNotSetUp = 0,
        dsOpen = 1,
        dsAjar = 2,
        dsOpening = 3,
        dsClosing = 4,
    };

    HcDoor(const std::string& name, cGameObject* parent);
    ~HcDoor() override;

    const char* GetTypeName() const override { return kTypeName; }
    bool HandleInput() override;
    void Update(float dt) override;

    // Starts opening (dsOpen) or closing (dsAjar).
    void SetState(eState target);

    eState GetState() const { return m_state; }
    bool IsAnimationMode() const { return m_animationMode; }
    const std::string& GetOpenClip() const { return m_openClip; }
    const std::string& GetAjarClip() const { return m_ajarClip; }
    cGameObject* GetOpenChild() const { return m_openChild; }
    cGameObject* GetAjarChild() const { return m_ajarChild; }

private:
    void SetUp();
    void CrossFade(eState target, float seconds);
    void PlaySound(const cSoundHandle& sound);
    // Where the clips play: the location form, or the door outside one.
    cGameObject* ClipOwner();

    // Property bindings.
    void GetOpenClipText(std::string& out) const { out = m_openClip; }
    void SetOpenClipText(const std::string& text);
    void GetAjarClipText(std::string& out) const { out = m_ajarClip; }
    void SetAjarClipText(const std::string& text);
    void GetOpenSoundText(std::string& out) const { out = m_openSoundName; }
    void SetOpenSoundText(const std::string& text);
    void GetAjarSoundText(std::string& out) const { out = m_ajarSoundName; }
    void SetAjarSoundText(const std::string& text);

    cSoundHandle m_openSound;
    cSoundHandle m_ajarSound;
    std::string m_openSoundName;
    std::string m_ajarSoundName;
    std::string m_openClip = "door_open";
    std::string m_ajarClip = "door_close";
    cLocationForm* m_location = nullptr;
    bool m_animationMode = false;
    eState m_state = dsNotSetUp;
    cGameObject* m_openChild = nullptr;
    cGameObject* m_ajarChild = nullptr;
    cAnimationTrack m_openTrack;
    cAnimationTrack m_ajarTrack;
};

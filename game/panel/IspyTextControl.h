#pragma once
// The "text" list control: the list as lines of text on the game panel's
// "ispy_panel", one line ("ispy_text_1", "ispy_text_2", ...) per distinct
// display text, with " x " and the number still to be found while several
// objects share the text. A found object's picture (its shadow when it has
// one) pulses, then flies along a curve to its line, turning, shrinking and
// fading; the line is struck out when the last object of its text arrives.
//
// Ownership: the control owns its flights; the flying pictures and trail
// emitters belong to the location's tree. Main thread only.

#include "core/Matrix.h"
#include "game/panel/IspyControl.h"
#include "engine/scene/AnimationTrack.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class cTextIspyControl;

// One found item on its way: a track that moves and fades the picture, and
// the line notified on the way.
class cIspyFlight {
public:
    static constexpr float kNotified = 1e20f;

    cIspyFlight(cTextIspyControl* owner, const cIspyItemVisual& item);

    // Notifies the line once the track has passed the arrival time, then
    // advances the track and keeps the trail on the picture.
    void Update(float seconds);
    // The trail has finished too; the object and shadow are then restored
    // (back in place, hidden).
    bool IsDone();
    void Restore();

    cAnimationTrack m_track;
    cTextIspyControl* m_owner;
    cIspyItemVisual m_item;
    // Track time at which the line is notified; 0 notifies on the second update.
    float m_arrival = 0.0f;
    cMatrix m_shadowStart;
    cMatrix m_objectStart;
    cGameObject* m_emitter = nullptr;
};

class cTextIspyControl : public cIspyControl {
public:
    static constexpr const char* kTypeName = "text";
    static constexpr const char* kPanelName = "ispy_panel";
    // The depth the pictures fly at, in front of the scene.
    static constexpr float kFlightDepth = -1600.0f;
    static constexpr int kPathKeys = 19;
    // Line fonts: plain, and interactive objects still to be found.
    static constexpr const char* kPlainFont = "62";
    static constexpr const char* kInteractiveFont = "17";

    // A missing "ispy_panel" is logged; the control then shows nothing and
    // counts as hidden and closed.
    cTextIspyControl(const std::string& listName, cIspyControlHost* manager);
    ~cTextIspyControl() override;

    const char* GetTypeName() const override { return kTypeName; }
    // Strict: also waits for the flights and the strike-out animations.
    bool IsComplete(bool strict) override;
    void MarkFound(const cIspyItemVisual& item) override;
    void Open() override;
    void Finish() override;
    void Update(float seconds) override { UpdateFlights(seconds); }
    // Every running flight puts its object back at once; the flights run on hidden.
    void StopFlights() override;
    // Brings the entries in line with the record, then the lines.
    void Bind(cLocationForm* location) override;
    bool AddEntry(const cIspyItemVisual& item) override;

    virtual bool OnLineStruck(cGameObject* /*line*/) { return true; }
    // The found item's flight to its line; without a line it pulses and
    // fades where it lies.
    virtual void FlyItem(const cIspyItemVisual& item);
    virtual void UpdateTexts();
    // One object of the text has arrived at its line.
    virtual void OnLineComplete(const std::u16string& text);

    void SetLineFont(const std::u16string& text);
    cGameObject* FindLineFor(const cIspyItemVisual& item) const;
    void UpdateFlights(float seconds);

    // Counts by display text: still to find; 0 all found; -1 struck out.
    const std::map<std::u16string, int32_t>& GetCounts() const { return m_counts; }
    const std::vector<cGameObject*>& GetLines() const { return m_lines; }
    const std::vector<std::unique_ptr<cIspyFlight>>& GetFlights() const { return m_flights; }

protected:
    // Shows the picture (the shadow, else the object) in place of the
    // object, then moves it under the top location form for its flight;
    // null without an object.
    cGameObject* PreparePicture(const cIspyItemVisual& item);
    // The picture pulses twice where it lies and fades within a second.
    void PulseInPlace(const cIspyItemVisual& item);

    std::vector<cGameObject*> m_lines;
    std::map<std::u16string, int32_t> m_counts;
    cGameObject* m_description = nullptr;
    std::vector<std::unique_ptr<cIspyFlight>> m_flights;
};

#pragma once
// The map page of the diary: the game's locations drawn as pictures grouped
// in blocks ("l_block_..." children of the form, each holding "location_" +
// key and "vx_location_" + key objects). A block is revealed as a whole once
// the heroine has entered one of its locations; a visited location shows its
// "act_" + key mark, or "fill_" + key while the hint search finds something
// to do there; the location the heroine is in shows "i_" + key; the pointer
// over "c_map_" + key shows the location's title ("map_" + key, or
// "vx/map/map_" + key for the bonus chapter) as the tooltip.
//
// A map object stands for the top-level location form named by its key: the
// object "location_hall" is the location "hall". The hint search's graph
// names its vertices after location forms and close-ups; an edge of a thing
// to do is credited to its source vertex when that is a location on the
// map, else to the first map location up the chain of first incoming edges
// (a close-up is reached from its location). A walk that meets a vertex
// twice or one without incoming edges credits nobody.
//
// What the map remembers lives in the current profile, in each location
// record's map flags (kMapVisited, kMapHintTarget, kMapRevealed), so that it
// survives saving and loading. Visited and revealed are set when a location
// is shown and never cleared; the hint-target flag is computed afresh at
// every show of the map. The marks on screen are computed at show time only.
//
// Ownership: a scene object owned by the tree (a child of the diary); its
// records point into its own subtree. Main thread only.

#include "game/screens/FadeForm.h"

#include <cstdint>
#include <string>
#include <vector>

class cGameProfile;
class cLocationsGraph;

inline constexpr uint32_t kMapVisited = 1;
inline constexpr uint32_t kMapHintTarget = 2;
inline constexpr uint32_t kMapRevealed = 4;

// Which pictures a location shows for its map flags.
struct sMapMarks {
    bool location = false;  // revealed
    bool act = false;       // visited, nothing to do there
    bool fill = false;      // visited, something to do there

    bool operator==(const sMapMarks&) const = default;
};
sMapMarks MapMarksFor(uint32_t flags);

// The key of a map location object: its name without "location_", or
// without "vx_location_" when it begins with "vx_"; empty for other names.
std::string MapLocationKey(const std::string& objectName);

class cLocationsMapForm : public cFadeForm {
public:
    static constexpr const char* kModelName = "locations_map";
    static constexpr const char* kVxModelName = "locations_map_vx";

    struct sMapLocation {
        std::string m_name;  // the location form's name (the object's key)
        std::string m_block;
        std::string m_textId;
        cGameObject* m_actMark = nullptr;
        cGameObject* m_fillMark = nullptr;
        cGameObject* m_locationObject = nullptr;
        cGameObject* m_currentMark = nullptr;
        cGameObject* m_hitArea = nullptr;
    };

    // Built from the model named like the form, when there is one.
    cLocationsMapForm(const std::string& name, cGameObject* parent);

    // The heroine is in the location: visited, and its block revealed at
    // the first visit. A name the map does not carry changes no flags.
    void SetCurrentLocation(const std::string& name);
    const std::string& GetCurrentLocation() const { return m_currentLocation; }
    // The hint marks from the graph the current location's hint search
    // builds; without a current location every hint mark is cleared.
    void MarkHintTargets();
    // The same from a given graph (tests, tools).
    void MarkHintTargets(const cLocationsGraph* graph);
    void UpdateMarks();

    void Show() override;
    // Only while appearing or working.
    void Close() override;
    void OnClosed() override {}
    // Sets the tooltip; never takes the input.
    bool HandleInput() override;

    const std::vector<sMapLocation>& GetLocations() const { return m_locations; }
    const std::string& GetTooltipTextId() const { return m_tooltipTextId; }
    const sMapLocation* FindLocation(const std::string& name) const;

private:
    void Build();

    std::string m_tooltipTextId;
    // The title of m_tooltipTextId.
    std::u16string m_tooltipText;
    std::vector<sMapLocation> m_locations;
    std::string m_currentLocation;
};

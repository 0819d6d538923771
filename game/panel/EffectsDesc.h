#pragma once
// The panel's effect table: which particle resource each named effect plays
// ("fly_effect" where an item lands in the inventory), with its placement
// matrix and how long it emits. It is read from the XML resource
// "effects_desc":
//
//   <effects>
//     <effect name="fly_effect" particles="sparks" length="0.8"
//             matrix="1 0 0  0 1 0  0 0 1  0 0 0"/>
//   </effects>
//
// "length" defaults to 1 second, "matrix" (four rows of three numbers) to the
// identity; a repeated name replaces the earlier entry.
//
// Running systems are made by a factory the particle library installs at
// start-up. Until one is installed no effect runs: Play says so once per
// effect name and gives null.
//
// Ownership: the table owns its entries; whoever Play hands a system to owns
// it (the game panel keeps, updates, draws and frees what it starts). Main
// thread only.

#include "core/Matrix.h"
#include "core/Vector.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

class cXmlNode;

struct cEffectDescEntry {
    // The particle resource the effect plays.
    std::string particles;
    cMatrix matrix;
    // Seconds the effect emits.
    float length = 1.0f;
};

// One effect that runs: it animates itself on Update and is dropped by its
// owner once IsDone.
class cPanelEffectSystem {
public:
    virtual ~cPanelEffectSystem() = default;
    virtual void Update(float dt) = 0;
    // Under the render states the owner set (depth test off for the panel).
    virtual void Draw() = 0;
    // It has stopped emitting and its last particle is gone.
    virtual bool IsDone() const = 0;
};

// What the factory is asked to start: the particle resource, where it plays
// (the entry's matrix with its translation replaced by the position), how
// long it emits, and the sequence that starts it.
struct sPanelEffectRequest {
    std::string particles;
    cMatrix transform;
    float emitSeconds = 1.0f;
    std::string sequence;
};

// Null when the system cannot be made (its resource is missing), which the
// factory reports itself.
using cPanelEffectFactory = std::function<std::unique_ptr<cPanelEffectSystem>(const sPanelEffectRequest&)>;
// An empty factory uninstalls.
void SetPanelEffectFactory(cPanelEffectFactory factory);
bool HasPanelEffectFactory();

// Reads twelve numbers, as "%f %f ... %f" would, into the first three
// columns of the four rows (row by row); the fourth column becomes 0, 0, 0,
// 1. With fewer than twelve numbers the matrix is left as it was and the
// answer is false.
bool ParseMatrix12(std::string_view text, cMatrix& matrix);

class cEffectsDesc {
public:
    static constexpr const char* kResourceName = "effects_desc";
    static constexpr const char* kStartSequence = "play";

    // Reads the resource "effects_desc"; false (logged) when it is missing.
    bool Load();
    // Adds the "effect" children of the element.
    void Load(const cXmlNode& root);

    // Null for a name without an entry or without a factory. matrixOut, when
    // given, receives the entry's matrix.
    std::unique_ptr<cPanelEffectSystem> Play(const std::string& name, const cVector3& position,
                                             cMatrix* matrixOut = nullptr);

    // Null when the name has no entry.
    const cEffectDescEntry* Find(const std::string& name) const;
    size_t GetCount() const { return m_entries.size(); }

private:
    // Logs the line once per name and kind, so a frequent effect does not
    // flood the log.
    bool FirstReport(const std::string& key);

    std::map<std::string, cEffectDescEntry> m_entries;
    std::set<std::string> m_reported;
};

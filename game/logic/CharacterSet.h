#pragma once
// A character set: the characters of a location that share one set name
// (Character.h). It shows one member at a time: when nothing in the set is
// animating, it hides every member, draws one by weight and lets that one
// play its "idle" animation. So a new choice follows right after the chosen
// character's "idle" has ended.
//
// Sets are not built from scene models: the location form creates one per
// set name when the first character names it
// (cLocationForm::GetOrCreateCharacterSet) and keeps it for its lifetime.
//
// Ownership: the scene tree owns the set; its members are its children,
// owned by the tree too. The set lists its members without owning them and
// tells its location form when it goes. Main thread, or a loader thread
// while its location's tree is still being built.

#include "engine/scene/GameObject.h"

#include <span>
#include <string>
#include <vector>

class cCharacter;
class cLocationForm;

// The index of one weight drawn by weight: one random draw in [0, sum of the
// positive weights) walked through the running sum, so each index is chosen
// with the chance weight / sum. A weight of 0 or less is never chosen; when
// every weight is 0 the first index stands in. -1 for no weights.
int PickWeighted(std::span<const int> weights);

class cCharacterSet : public cGameObject {
public:
    static constexpr const char* kTypeName = "character_set";

    // location, when given, is told when the set goes.
    cCharacterSet(const std::string& name, cGameObject* parent, cLocationForm* location = nullptr);
    ~cCharacterSet() override;

    const char* GetTypeName() const override { return kTypeName; }
    // Chooses a member when nothing in the set is animating, then the base
    // update.
    void Update(float dt) override;

    // The character becomes the last member (leaving any set it was in), is
    // hidden and moves below the set keeping its local matrix. A member
    // already here stays where it is. Null is ignored.
    void AddCharacter(cCharacter* character);
    // Only the list: the character stays where it is in the tree.
    void RemoveCharacter(cCharacter* character);
    // Hides every member, shows one drawn by weight and plays its "idle";
    // returns it, or null for a set without members.
    cCharacter* ChooseCharacter();

    const std::vector<cCharacter*>& GetCharacters() const { return m_characters; }

private:
    // In the order they joined.
    std::vector<cCharacter*> m_characters;
    cLocationForm* m_location = nullptr;
};

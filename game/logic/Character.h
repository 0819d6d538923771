#pragma once
// A character: a picture in a location that belongs to a named character set
// (CharacterSet.h). The set shows one of its characters at a time, chosen by
// weight ("prob"), lets it play its "idle" animation and then chooses again,
// so a location comes alive without any script.
//
// Assigning the property "set" joins the set of that name in the location
// form that holds the character; the form creates the set on first use.
// Outside a location the property does nothing.
//
// A character's picture may be larger than the device takes; it then draws
// with the texture of the same name with "_low" appended, held here while in
// use.
//
// Ownership: the scene tree owns the character (once it has joined a set,
// as a child of that set). It points at its set without owning it; whichever
// of the two goes first unlinks itself from the other. Main thread, or a
// loader thread while its location's tree is still being built.

#include "engine/image/TextureResource.h"
#include "engine/resources/Resource.h"
#include "engine/scene/GeometryObject.h"

#include <string>

class cCharacterSet;

class cCharacter : public cGeometryObject {
public:
    static constexpr const char* kTypeName = "character";

    cCharacter(const std::string& name, cGameObject* parent);
    // Leaves its set; the low texture reference goes with the member.
    ~cCharacter() override;

    const char* GetTypeName() const override { return kTypeName; }
    // Binds the picture's textures and swaps in the low texture when needed.
    void OnLoaded() override;
    void LoadTextures() override;
    void ReloadResources() override;

    // The weight in the set: 0 or less is never chosen.
    int GetProb() const { return m_prob; }
    void SetProb(int prob) { m_prob = prob; }
    // The set this character belongs to; null before joining one.
    cCharacterSet* GetSet() const { return m_set; }
    // The texture drawn in place of one the device cannot take; null when
    // the picture fits.
    cTextureResource* GetLowTexture() const { return m_lowTexture.Get(); }

private:
    // Only the set links and unlinks its members.
    friend class cCharacterSet;
    void SetSet(cCharacterSet* set) { m_set = set; }

    // The setter of "set".
    void JoinSet(const std::string& setName);
    // Stage 0 of the first material: a texture wider or taller than the
    // device allows is replaced by its "_low" counterpart.
    void UseLowTextureWhenTooLarge();

    cResourceRef<cTextureResource> m_lowTexture;
    int m_prob = 1;
    cCharacterSet* m_set = nullptr;
};

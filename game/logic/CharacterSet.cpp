#include "game/logic/CharacterSet.h"

#include "core/Random.h"
#include "game/logic/Character.h"
#include "game/logic/LocationForm.h"

#include <algorithm>
#include <cstdint>

namespace {

// A uniform draw below bound (> 0). The engine's generator gives 15 bits a
// draw; four of them make 60, so summed int weights of any realistic set fit
// and the remainder's bias stays far below anything a player could notice.
uint64_t DrawBelow(uint64_t bound) {
    uint64_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits = (bits << 15) | static_cast<uint64_t>(Random());
    return bits % bound;
}

}  // namespace

int PickWeighted(std::span<const int> weights) {
    if (weights.empty())
        return -1;
    uint64_t sum = 0;
    for (int weight : weights)
        sum += weight > 0 ? static_cast<uint64_t>(weight) : 0u;
    if (sum == 0)
        return 0;
    uint64_t draw = DrawBelow(sum);
    int last = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
        if (weights[i] <= 0)
            continue;
        const auto weight = static_cast<uint64_t>(weights[i]);
        if (draw < weight)
            return static_cast<int>(i);
        draw -= weight;
        last = static_cast<int>(i);
    }
    // Not reached: the draw is below the sum of the weights walked.
    return last;
}

cCharacterSet::cCharacterSet(const std::string& name, cGameObject* parent, cLocationForm* location)
    : cGameObject(name, parent), m_location(location) {}

cCharacterSet::~cCharacterSet() {
    // The members are children and go with the base; they must not reach
    // back into a set that is half destroyed.
    for (cCharacter* character : m_characters)
        character->SetSet(nullptr);
    m_characters.clear();
    if (m_location)
        m_location->ForgetCharacterSet(this);
}

void cCharacterSet::Update(float dt) {
    if (!GetVisualAnimator().IsAnyPlaying())
        ChooseCharacter();
    cGameObject::Update(dt);
}

void cCharacterSet::AddCharacter(cCharacter* character) {
    if (!character)
        return;
    if (character->GetSet() != this) {
        if (cCharacterSet* previous = character->GetSet())
            previous->RemoveCharacter(character);
        m_characters.push_back(character);
        character->SetSet(this);
    }
    character->GetProperties().SetVisible(false);
    character->GetNode().SetParent(this, false);
}

void cCharacterSet::RemoveCharacter(cCharacter* character) {
    auto found = std::find(m_characters.begin(), m_characters.end(), character);
    if (found == m_characters.end())
        return;
    m_characters.erase(found);
    character->SetSet(nullptr);
}

cCharacter* cCharacterSet::ChooseCharacter() {
    if (m_characters.empty())
        return nullptr;
    std::vector<int> weights;
    weights.reserve(m_characters.size());
    for (cCharacter* character : m_characters) {
        weights.push_back(character->GetProb());
        character->GetProperties().SetVisible(false);
    }
    cCharacter* chosen = m_characters[static_cast<size_t>(PickWeighted(weights))];
    chosen->GetProperties().SetVisible(true);
    chosen->GetVisualAnimator().Play("idle");
    return chosen;
}

#pragma once
// The one weighted pick of the location's random idle animations and random
// ambient sounds: a threshold is drawn below the mean weight, and one of the
// entries heavier than it is taken, each with the same chance; when none
// is, every entry has the same chance. Heavier entries stay above the
// threshold more often. It draws from the engine's random sequence (one
// number for the threshold, one for the index), so a seeded sequence picks
// the same entries every time. Main thread only, like that sequence.

#include "core/Random.h"

#include <cstddef>
#include <vector>

// entries must not be empty; weightOf(entry) gives an entry's weight and
// totalWeight is the sum of them.
template <typename Entry, typename WeightOf>
const Entry& PickByWeight(const std::vector<Entry>& entries, float totalWeight, WeightOf weightOf) {
    const float threshold = RandomUnit() * totalWeight / static_cast<float>(entries.size());
    std::vector<const Entry*> candidates;
    for (const Entry& entry : entries)
        if (weightOf(entry) > threshold)
            candidates.push_back(&entry);
    if (candidates.empty())
        return entries[static_cast<size_t>(RandomIndex(static_cast<int>(entries.size())))];
    return *candidates[static_cast<size_t>(RandomIndex(static_cast<int>(candidates.size())))];
}

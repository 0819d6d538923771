/*
 * Holds the one factory pointer for phrase bubbles; until one is set, the getter returns null.
 */
#include "game/logic/PhraseBubble.h"

namespace {
cPhraseBubbleFactory s_phraseBubbleFactory = nullptr;
}  // namespace

void SetPhraseBubbleFactory(cPhraseBubbleFactory factory) {
    s_phraseBubbleFactory = factory;
}

cPhraseBubbleFactory GetPhraseBubbleFactory() {
    return s_phraseBubbleFactory;
}

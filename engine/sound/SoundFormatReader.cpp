#include "engine/sound/SoundFormatReader.h"

void cSoundFormatReader::ResetState(cSoundReadState& state) {
    state.endReached = false;
    state.readPosition = m_dataStart;
    state.counter = 0;
}

void cSoundFormatReader::SeekSamples(cSoundReadState& state, uint64_t frame) {
    state.readPosition = frame;
    state.endReached = false;
}

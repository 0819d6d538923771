/*
 * Default reset and seek of a read state; a reader whose position does not count frames must
 * override SeekSamples.
 */
#include "engine/sound/SoundFormatReader.h"

void cSoundFormatReader::ResetState(sSoundReadState& state) {
    state.endReached = false;
    state.readPosition = m_dataStart;
    state.counter = 0;
}

void cSoundFormatReader::SeekSamples(sSoundReadState& state, uint64_t frame) {
    state.readPosition = frame;
    state.endReached = false;
}

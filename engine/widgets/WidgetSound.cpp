/*
 * Plays a widget's sound through the installed sink, or through the sound player when there is
 * none.
 */
#include "engine/widgets/WidgetSound.h"

#include <utility>

namespace {

std::function<void(cSoundResource&)>& WidgetSoundSink() {
    static std::function<void(cSoundResource&)> sink;
    return sink;
}

}  // namespace

void PlayWidgetSound(const cSoundHandle& sound) {
    if (!sound)
        return;
    // The sink takes the resource itself, so the handle must be checked for empty before this
    // point.
    if (WidgetSoundSink())
        WidgetSoundSink()(*sound.Get());
    else
        GetSoundPlayer()->PlaySound(sound, false, 0.0f, 1.0f);
}

void SetWidgetSoundSink(std::function<void(cSoundResource&)> sink) {
    WidgetSoundSink() = std::move(sink);
}

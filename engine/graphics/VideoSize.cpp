/*
 * Reads the saved picture size, parsing each side into a local first so that the result changes
 * only when both are good.
 */
#include "engine/graphics/VideoSize.h"

#include "core/NumberText.h"
#include "engine/resources/Config.h"

#include <string>

bool ParseVideoSide(std::string_view text, int& value) {
    int parsed = 0;
    // 1 and 16384 pass; 0 and 16385 do not.
    if (!ParseWholeNumber(text, parsed) || parsed <= 0 || parsed > kMaxVideoSide)
        return false;
    value = parsed;
    return true;
}

sVideoSize ReadVideoSize(const cConfig& config) {
    std::string widthText, heightText;
    sVideoSize size;
    int width = 0, height = 0;
    if (config.GetByName("video.width", widthText) && config.GetByName("video.height", heightText) &&
        ParseVideoSide(widthText, width) && ParseVideoSide(heightText, height)) {
        size.width = width;
        size.height = height;
    }
    return size;
}

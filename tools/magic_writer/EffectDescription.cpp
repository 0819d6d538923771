/*
 * Parses the text description line by line into a list of emitters. Each "emitter" line opens a
 * new entry, and Apply puts every later statement into the newest one, so order matters. The first
 * bad line stops the work with its number in the error. The finished effect is then encoded and
 * read back as a last check.
 */
#include "tools/magic_writer/EffectDescription.h"

#include "core/NumberText.h"

#include <sstream>
#include <vector>

namespace {

bool ToFloat(const std::string& word, float& value) {
    return ParseWholeNumber(word, value);
}

bool ToU32(const std::string& word, uint32_t& value, eNumberBase base = eNumberBase::Decimal) {
    unsigned parsed = 0;
    // Parsing into a local leaves value untouched when the word is refused.
    if (!ParseWholeNumber(word, parsed, base))
        return false;
    value = parsed;
    return true;
}

bool ToFlag(const std::string& word, bool& value) {
    if (word != "0" && word != "1")
        return false;
    value = word == "1";
    return true;
}

// One statement into the emitter; false for an unknown key or bad values.
bool Apply(const std::vector<std::string>& w, sEffectEmitter& e) {
    // The caller passes at least one word; n counts only the values after the key.
    const std::string& key = w[0];
    const size_t n = w.size() - 1;
    if (key == "texture" && n == 1) {
        e.textures.push_back(w[1]);
        return true;
    }
    // Keys with two values are handled before the n != 1 test. "size 4" misses this branch,
    // matches no key further down and is refused.
    if ((key == "size" || key == "color") && n == 2) {
        if (key == "size")
            return ToFloat(w[1], e.sizeStart) && ToFloat(w[2], e.sizeEnd);
        return ToU32(w[1], e.colorStart, eNumberBase::Hexadecimal) &&
               ToU32(w[2], e.colorEnd, eNumberBase::Hexadecimal);
    }
    if (n != 1)
        return false;
    if (key == "duration")
        return ToFloat(w[1], e.durationMs);
    if (key == "loop")
        return ToFlag(w[1], e.loop);
    if (key == "rate")
        return ToFloat(w[1], e.rate);
    if (key == "life")
        return ToFloat(w[1], e.lifeMs);
    if (key == "speed")
        return ToFloat(w[1], e.speed);
    if (key == "spread")
        return ToFloat(w[1], e.spread);
    if (key == "gravity")
        return ToFloat(w[1], e.gravity);
    if (key == "intense")
        return ToFlag(w[1], e.intense);
    if (key == "texture_index")
        return ToU32(w[1], e.textureIndex);
    if (key == "seed")
        return ToU32(w[1], e.seed);
    return false;
}

}  // namespace

bool ReadEffectDescription(const std::string& text, sEffectFile& effect, std::string& error) {
    effect.emitters.clear();
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Blank and comment lines count too, so the number matches what a text editor shows.
        ++number;
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;)
            w.push_back(word);
        // Only a line whose first word starts with '#' is a comment. "rate 5 # fast" has three
        // values after the key and is refused.
        if (w.empty() || w[0][0] == '#')
            continue;
        const std::string where = "line " + std::to_string(number) + ": ";
        if (w[0] == "emitter") {
            if (w.size() != 2 || w[1].size() > kEffectMaxNameLength) {
                error = where + "\"emitter\" takes one name";
                return false;
            }
            effect.emitters.emplace_back();
            effect.emitters.back().name = w[1];
            continue;
        }
        if (effect.emitters.empty()) {
            error = where + "the first statement must be \"emitter NAME\"";
            return false;
        }
        // Repeating a key overwrites the earlier value, except for "texture", which appends.
        if (!Apply(w, effect.emitters.back())) {
            error = where + "bad statement \"" + line + "\"";
            return false;
        }
    }
    if (effect.emitters.empty()) {
        error = "no emitter";
        return false;
    }
    // What the library would refuse is refused here, with the same rules.
    const std::vector<uint8_t> bytes = WriteEffectFile(effect);
    // The decoded copy is only tested, not kept. This check sees the effect as a whole, so its
    // error has no line number.
    if (!ReadEffectFile(bytes, "description")) {
        error = "the values break the file's limits (see platform/particles/README.md)";
        return false;
    }
    return true;
}

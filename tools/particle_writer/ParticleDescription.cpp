/*
 * Parses the line-based particle descriptions into particle system and emitter definitions. Both
 * readers take the same path: SplitLines drops comments and cuts the text into words,
 * DescriptionKind checks the first statement, and each later line is dispatched on its first word.
 * The first bad line ends the read through Fail, which puts its number in the message. Results
 * gather in a local object that is moved to the caller's only after the last line has passed, so a
 * failed read leaves out as it was. In an emitter, order matters: a modifier belongs to the latest
 * group above it.
 */
#include "tools/particle_writer/ParticleDescription.h"

#include "core/NumberText.h"

#include <sstream>
#include <vector>

namespace {

// The position in this table is the attribute number passed to the modifier factory, so reordering
// it would change what a name means: "color" is 8 and "spawn_box" is 20. If the count grows, a
// name has to be added too, because ParseAttribute compares against every entry and a missing one
// would be a null pointer.
const char* const kAttributeNames[kParticleAttributeCount] = {"position",
                                                              "velocity",
                                                              "acceleration",
                                                              "angle",
                                                              "angular_velocity",
                                                              "angular_acceleration",
                                                              "acceleration_factor",
                                                              "size",
                                                              "color",
                                                              "spawn_rate",
                                                              "life",
                                                              "position_x",
                                                              "position_y",
                                                              "position_z",
                                                              "velocity_x",
                                                              "velocity_y",
                                                              "velocity_z",
                                                              "acceleration_x",
                                                              "acceleration_y",
                                                              "acceleration_z",
                                                              "spawn_box"};

// One statement. SplitLines keeps only lines that have words, so code that holds an sLine may read
// words[0] without a check.
struct sLine {
    int number = 0;
    std::vector<std::string> words;
};

std::vector<sLine> SplitLines(const std::string& text) {
    std::vector<sLine> lines;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before blank and comment lines are dropped, so messages give the line number an
        // editor shows.
        ++number;
        // A "#" cuts the line wherever it stands, even inside a word: "spark#2" is read as
        // "spark", so no name can contain one.
        if (const size_t hash = line.find('#'); hash != std::string::npos)
            line.resize(hash);
        std::istringstream words(line);
        sLine parsed{number, {}};
        // Splitting on white space also removes the carriage return that a Windows line ending
        // leaves behind.
        for (std::string word; words >> word;)
            parsed.words.push_back(word);
        if (!parsed.words.empty())
            lines.push_back(std::move(parsed));
    }
    return lines;
}

// The result is always false, so a caller can report and leave in one return statement.
bool Fail(std::string& error, const sLine& line, const std::string& what) {
    error = "line " + std::to_string(line.number) + ": " + what;
    return false;
}

// Words from..from+count as floats.
bool Floats(const sLine& line, size_t from, size_t count, std::vector<float>& out, std::string& error) {
    // The count must match exactly; surplus words fail just as missing ones do.
    if (line.words.size() != from + count)
        return Fail(error, line, "\"" + line.words[0] + "\" takes " + std::to_string(count) + " numbers");
    out.clear();
    for (size_t i = from; i < from + count; ++i) {
        float value = 0.0f;
        // Despite the name, the function is used for fractions too: the target is a float here and
        // an int or unsigned elsewhere.
        if (!ParseWholeNumber(line.words[i], value))
            return Fail(error, line, "\"" + line.words[i] + "\" is not a number");
        out.push_back(value);
    }
    return true;
}

// Names are tried first, then a plain number, so "color" and "8" give the same attribute. A number
// outside the range returns false but may already be stored in attribute, so callers must not use
// it after a failure.
bool ParseAttribute(const std::string& word, int& attribute) {
    for (int a = 0; a < kParticleAttributeCount; ++a)
        if (word == kAttributeNames[a]) {
            attribute = a;
            return true;
        }
    return ParseWholeNumber(word, attribute) && attribute >= 0 && attribute < kParticleAttributeCount;
}

}  // namespace

std::string DescriptionKind(const std::string& text) {
    const std::vector<sLine> lines = SplitLines(text);
    // The kind has to stand alone on its line: "psys 2" gives an empty answer, as does a text of
    // nothing but comments.
    if (lines.empty() || lines[0].words.size() != 1)
        return {};
    const std::string& kind = lines[0].words[0];
    return kind == "psys" || kind == "emitter" ? kind : std::string();
}

bool ReadPsysDescription(const std::string& text, cParticleSystemDef& out, std::string& error) {
    const std::vector<sLine> lines = SplitLines(text);
    // This check also proves that there is at least one line, the kind itself, which is why the
    // loop below starts at 1.
    if (DescriptionKind(text) != "psys") {
        error = "the first statement must be \"psys\"";
        return false;
    }
    // Statements that are absent leave the defaults of this object in place. A repeated one
    // overwrites the earlier value, except color_key and sequence, which append.
    cParticleSystemDef d;
    std::vector<float> v;
    for (size_t i = 1; i < lines.size(); ++i) {
        const sLine& line = lines[i];
        const std::string& key = line.words[0];
        if (key == "burst_count") {
            unsigned count = 0;
            if (line.words.size() != 2 || !ParseWholeNumber(line.words[1], count))
                return Fail(error, line, "burst_count takes a whole number");
            d.m_burstCount = count;
        } else if (key == "spin") {
            int spin = 0;
            // The spread is parsed straight into d. That does no harm when the line fails, because
            // d is then thrown away.
            if (line.words.size() != 3 || !ParseWholeNumber(line.words[1], spin) ||
                !ParseWholeNumber(line.words[2], d.m_spinSpread))
                return Fail(error, line, "spin takes a whole number and a spread");
            d.m_spin = spin;
        } else if (key == "texture") {
            if (line.words.size() != 2)
                return Fail(error, line, "texture takes one name");
            d.m_texture = line.words[1];
        } else if (key == "sequence") {
            float length = 0.0f;
            // Four words with the key itself: "sequence play 2 once" has its length at index 2 and
            // its mode at index 3.
            if (line.words.size() != 4 || !ParseWholeNumber(line.words[2], length) ||
                (line.words[3] != "once" && line.words[3] != "loop"))
                return Fail(error, line, "sequence takes a name, a length and \"once\" or \"loop\"");
            d.m_sequences.push_back({line.words[1], length, line.words[3] == "loop"});
        } else if (key == "color_key") {
            if (!Floats(line, 1, 5, v, error))
                return false;
            // Equal times pass: 0, 0.5, 0.5 is accepted, while 0.5 followed by 0.2 fails. The
            // first key has nothing to be compared with.
            if (!d.m_colorKeys.empty() && v[0] < d.m_colorKeys.back().time)
                return Fail(error, line, "colour key times must ascend");
            d.m_colorKeys.push_back({v[0], v[1], v[2], v[3], v[4]});
        } else {
            // Statements made only of floats are table-driven. The number of targets is also the
            // number of values the statement takes, so "gravity" needs three and "life" two, and a
            // new statement of this sort needs only a row here. The pointers lead into d, so the
            // table has to be built where d is in scope.
            struct sField {
                const char* name;
                std::vector<float*> targets;
            };
            const sField kFields[] = {
                {"burst_period", {&d.m_burstPeriod}},
                {"spin_scale", {&d.m_spinScale}},
                {"window", {&d.m_windowStart, &d.m_windowLength}},
                {"life", {&d.m_life, &d.m_lifeSpread}},
                {"speed", {&d.m_speed, &d.m_speedSpread}},
                {"size", {&d.m_size, &d.m_sizeSpread}},
                {"angle", {&d.m_angle, &d.m_angleSpread}},
                {"polar", {&d.m_polar, &d.m_polarSpread}},
                {"azimuth", {&d.m_azimuth, &d.m_azimuthSpread}},
                {"gravity", {&d.m_gravity.x, &d.m_gravity.y, &d.m_gravity.z}},
                {"axis", {&d.m_axis.x, &d.m_axis.y, &d.m_axis.z}},
                {"cone_angle", {&d.m_coneAngle}},
                {"fade", {&d.m_fadeIn, &d.m_fadeOut}},
            };
            const sField* field = nullptr;
            for (const sField& f : kFields)
                if (key == f.name)
                    field = &f;
            if (!field)
                return Fail(error, line, "unknown statement \"" + key + "\"");
            if (!Floats(line, 1, field->targets.size(), v, error))
                return false;
            for (size_t k = 0; k < v.size(); ++k)
                *field->targets[k] = v[k];
        }
    }
    out = std::move(d);
    return true;
}

bool ReadEmitterDescription(const std::string& text, cEmitterData& out, std::string& error) {
    const std::vector<sLine> lines = SplitLines(text);
    if (DescriptionKind(text) != "emitter") {
        error = "the first statement must be \"emitter\"";
        return false;
    }
    cEmitterData data;
    for (size_t i = 1; i < lines.size(); ++i) {
        const sLine& line = lines[i];
        const std::string& key = line.words[0];
        if (key == "group") {
            // Modifiers from here on go to this group, until the next "group" line.
            data.m_groups.push_back(std::make_unique<cParticleGroupDef>());
        } else if (key == "texture" || key == "animation") {
            if (line.words.size() != 2)
                return Fail(error, line, key + " takes one name");
            (key == "texture" ? data.m_textureName : data.m_animationName) = line.words[1];
        } else if (key == "loop") {
            if (line.words.size() != 2 || (line.words[1] != "0" && line.words[1] != "1"))
                return Fail(error, line, "loop takes 0 or 1");
            data.m_loop = line.words[1] == "1";
        } else if (key == "modifier") {
            if (data.m_groups.empty())
                return Fail(error, line, "a modifier before the first \"group\"");
            // The separator has to be a word of its own, with blanks on both sides. In "modifier
            // group size 0 : 0 1" it is word 4; with "alternative" before it, it is word 5.
            // Nothing else is accepted.
            size_t colon = 0;
            while (colon < line.words.size() && line.words[colon] != ":")
                ++colon;
            const bool alternative = colon == 5 && line.words[4] == "alternative";
            int attribute = 0, kind = 0;
            // The order of these tests matters: once the colon is known to be at 4 or 5, words 1
            // to 3 are sure to exist and can be read.
            if (colon == line.words.size() || (colon != 4 && !alternative) ||
                (line.words[1] != "group" && line.words[1] != "particle") ||
                !ParseAttribute(line.words[2], attribute) || !ParseWholeNumber(line.words[3], kind) ||
                kind < 0 || kind >= kParticleKindCount)
                return Fail(error, line,
                            "modifier takes group|particle, an attribute, a kind 0..8, "
                            "optionally \"alternative\", then \":\" and the keys");
            std::vector<float> values;
            // The count is taken from the line itself, so only the number format can fail here.
            // The colon was found, so colon + 1 is at most the word count and the subtraction
            // can't wrap; no values at all gives an empty list.
            if (!Floats(line, colon + 1, line.words.size() - colon - 1, values, error))
                return false;
            auto modifier = cParticleModifierFactory::Get().Create(kind, attribute, alternative);
            // Whether the number of values suits the kind is left to the modifier. A combination
            // the factory gives no modifier for ends in the same message.
            if (!modifier || !modifier->SetStoredKeys(values))
                return Fail(error, line,
                            "the values are not whole keys (or an odd count for a two-curve kind)");
            cParticleGroupDef& def = *data.m_groups.back();
            // The mask records the attribute for the group as a whole, whichever of the two lists
            // takes the modifier.
            def.m_mask.set(static_cast<size_t>(attribute));
            (line.words[1] == "group" ? def.m_groupModifiers : def.m_particleModifiers)
                .push_back(std::move(modifier));
        } else {
            return Fail(error, line, "unknown statement \"" + key + "\"");
        }
    }
    // Runs after the last line, when no group can gain another modifier.
    for (auto& def : data.m_groups)
        def->Finish();
    out = std::move(data);
    return true;
}

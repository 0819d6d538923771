/*
 * Turns a parsed XML scene tree into a cSceneModel of flat arrays, in which nodes refer to
 * strings, matrices, colours and each other by index. The walk is depth first: CompileNode gathers
 * an element's clips, motions and child elements, reserves one block of nodes for the children,
 * then has CompileAttributes fill each child before descending into it. The Intern methods store
 * equal values once and hand out their indices. Malformed text does not stop a compile: it is
 * logged with the node's path and counted, and whatever could be read is used. The string bytes
 * are written only after the walk.
 */
#include "engine/scene/SceneCompiler.h"

#include "core/Log.h"
#include "core/NumberText.h"
#include "engine/resources/Xml.h"
#include "engine/scene/SceneModel.h"

#include <array>
#include <cstring>
#include <map>
#include <unordered_map>
#include <vector>

namespace {

// A fixed set, so the result depends neither on the locale nor on the sign of char, as
// std::isspace would.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Stops at the terminating zero, which is not a space. Callers test the character returned: zero
// means that nothing but spaces was left.
const char* SkipSpaces(const char* text) {
    while (IsSpace(*text))
        ++text;
    return text;
}

// Reads up to `count` numbers as a scanf of "%f %f ..." would: stops at the
// first text that is not a number. Returns how many were read.
int ScanFloats(const char* text, float* out, int count, const char** rest) {
    size_t length = 0;
    const int read = ReadLeadingFloats(text, out, count, &length);
    if (rest)
        *rest = text + length;
    return read;
}

// A flag's text that reads as the author most likely meant.
bool IsPlainFlag(const std::string& text) {
    // Callers use this only to decide on a warning; the value itself comes from ReadFlag.
    return text == "1" || text == "true" || text == "0" || text == "false";
}

// The comparison is exact: "TRUE", "yes" and " 1" are all false.
bool ReadFlag(const std::string& text) {
    return text == "1" || text == "true";
}

// Map keys for float values. Integers keep a strict order even where the floats are NaN, which
// would break a map ordered by float comparison. The price is that 0.0 and -0.0 count as different
// values.
template <size_t N>
std::array<uint32_t, N> BitsOf(const float* values) {
    std::array<uint32_t, N> bits;
    std::memcpy(bits.data(), values, sizeof(float) * N);
    return bits;
}

class cSceneCompiler {
public:
    explicit cSceneCompiler(const std::string& sourceName) : m_source(sourceName) {}

    std::unique_ptr<cSceneModel> Compile(const cXmlNode& root, const std::string& rootName) {
        m_model = std::make_unique<cSceneModel>();
        cSceneNode node;
        node.name = InternString(rootName);
        node.type = InternString("object");
        node.matrix = InternMatrix(cMatrix());
        // Interned first, so the default colour has index 0. CompileAttributes relies on that when
        // it gives a node without a "color" attribute colour 0.
        node.colour = InternColour(sSceneColour());
        m_model->nodes.push_back(node);
        m_path.push_back(rootName);
        // Node 0 is already complete apart from its ranges: the root element's own attributes are
        // not read, only its children, including any clips and motions directly under it.
        CompileNode(root, 0, 1);

        // An interned index selects an entry of stringOffsets, which says where that string starts
        // in stringBytes. With "root" and "object" as strings 0 and 1, the offsets are 0 and 5,
        // each text being followed by its zero byte.
        for (const std::string& text : m_strings) {
            m_model->stringOffsets.push_back(static_cast<uint32_t>(m_model->stringBytes.size()));
            m_model->stringBytes.append(text);
            m_model->stringBytes.push_back('\0');
        }
        // Comes last, when the arrays have stopped growing.
        m_model->LinkRecords();
        // A member is not moved from implicitly, hence the std::move. The index maps still
        // describe the model given away, so a compiler object serves for a single Compile.
        return std::move(m_model);
    }

    int GetWarningCount() const { return m_warnings; }

private:
    // The empty string is never stored: it is -1.
    int32_t InternString(const std::string& text) {
        if (text.empty())
            return -1;
        // The size before the insertion is the index the new string will get. If the text is known
        // already, try_emplace leaves the map alone and the earlier index is returned.
        auto [entry, added] = m_stringIndex.try_emplace(text, static_cast<int32_t>(m_strings.size()));
        if (added)
            m_strings.push_back(text);
        return entry->second;
    }

    // Matrices and colours are shared when their values are the same bit for
    // bit; colours that merely look alike at 8 bits a channel stay apart.
    uint32_t InternMatrix(const cMatrix& matrix) {
        auto [entry, added] =
            m_matrixIndex.try_emplace(BitsOf<16>(matrix.m), static_cast<uint32_t>(m_model->matrices.size()));
        if (added)
            m_model->matrices.push_back(matrix);
        return entry->second;
    }

    uint32_t InternColour(const sSceneColour& colour) {
        const float values[4] = {colour.r, colour.g, colour.b, colour.a};
        auto [entry, added] =
            m_colourIndex.try_emplace(BitsOf<4>(values), static_cast<uint32_t>(m_model->colours.size()));
        if (added)
            m_model->colours.push_back(colour);
        return entry->second;
    }

    // The path of the node being compiled, as FindNode would take it.
    std::string NodePath() const {
        std::string path;
        for (const std::string& part : m_path)
            path += (path.empty() ? "" : "/") + part;
        return path;
    }

    // Every warning goes through here, so the count matches the lines logged. The node named is
    // the one on top of m_path, so it must be pushed before its attributes are read.
    void Warn(const std::string& where, const std::string& message) {
        ++m_warnings;
        LOG_WARNING("%s: node %s: %s: %s", m_source.c_str(), NodePath().c_str(), where.c_str(),
                    message.c_str());
    }

    // The element is given for clips and motions, which have no path part of their own: the path
    // then names the node that holds them, and "<animation>" or "<add_motion>" says where inside
    // it to look.
    void WarnAttribute(const cXmlNode& attribute, const std::string& message, const char* element = nullptr) {
        std::string where = "attribute \"" + std::string(attribute.GetName()) + "\"";
        if (element)
            where = std::string("<") + element + "> " + where;
        Warn(where, "\"" + std::string(attribute.GetValue()) + "\" " + message);
    }

    void CheckFlag(const cXmlNode& attribute, const char* element = nullptr) {
        if (!IsPlainFlag(std::string(attribute.GetValue())))
            WarnAttribute(attribute, "reads as false (only \"1\" and \"true\" are true)", element);
    }

    // A single number as atof reads it, with a warning when the text is not
    // just that number.
    float ReadNumber(const cXmlNode& attribute, const char* element) {
        const char* rest = nullptr;
        float value = 0.0f;
        // rest points into text: it must outlive the checks below.
        const std::string text(attribute.GetValue());
        const int read = ScanFloats(text.c_str(), &value, 1, &rest);
        // "1.5s" gives 1.5 and a warning, since rest stops at the "s"; "1.5 " passes silently;
        // "fast" leaves the 0 that value started with.
        if (read == 0)
            WarnAttribute(attribute, "is not a number; reads as 0", element);
        else if (*SkipSpaces(rest))
            WarnAttribute(attribute, "has text after its number, which is ignored", element);
        return value;
    }

    // Fills the ranges of a node whose record already exists. Siblings are contiguous and
    // descendants come after them: if the root holds A and B, and A holds two children, the root
    // is 0, A is 1, B is 2 and A's children are 3 and 4. The ranges are half open, so the root's
    // is 1 to 3 and an empty one has equal ends.
    void CompileNode(const cXmlNode& element, uint32_t node, int depth) {
        uint32_t firstChild = static_cast<uint32_t>(m_model->nodes.size());
        m_model->nodes[node].firstChild = firstChild;
        m_model->nodes[node].firstMotion = static_cast<uint32_t>(m_model->motions.size());
        m_model->nodes[node].firstClip = static_cast<uint32_t>(m_model->clips.size());
        // The node itself stays, with its attributes, but gets empty ranges: its children, clips
        // and motions are dropped. This also bounds the recursion.
        if (depth > kMaxXmlDepth) {
            Warn("children", "nested deeper than " + std::to_string(kMaxXmlDepth) + " levels; left out");
            m_model->nodes[node].endChild = firstChild;
            m_model->nodes[node].endMotion = m_model->nodes[node].firstMotion;
            m_model->nodes[node].endClip = m_model->nodes[node].firstClip;
            return;
        }

        std::vector<const cXmlNode*> children;
        for (const cXmlNode* child = element.GetFirstChild(); child; child = child->GetNext()) {
            if (child->GetName() == "add_motion") {
                cSceneClip clip;
                CompileClip(*child, clip);
                m_model->clips.push_back(clip);
            } else if (child->GetName() == "animation") {
                cSceneMotion motion;
                for (const cXmlNode* a = child->GetFirstAttribute(); a; a = a->GetNext()) {
                    if (a->GetName() == "name")
                        motion.name = InternString(std::string(a->GetValue()));
                    else if (a->GetName() == "speed")
                        motion.speed = ReadNumber(*a, "animation");
                    else
                        WarnAttribute(*a, "is not an attribute of an animation; ignored", "animation");
                }
                m_model->motions.push_back(motion);
            } else {
                // Collected first because the block below needs their number. Clips and motions
                // are not nodes, so they take no index here and do not count in the "#" numbers of
                // unnamed siblings.
                children.push_back(child);
            }
        }
        m_model->nodes[node].endMotion = static_cast<uint32_t>(m_model->motions.size());
        m_model->nodes[node].endClip = static_cast<uint32_t>(m_model->clips.size());
        m_model->nodes[node].endChild = firstChild + static_cast<uint32_t>(children.size());
        // The whole block must be reserved before any child is compiled; otherwise the first
        // child's descendants would land between the siblings. Growing may move the array, which
        // is why nodes are addressed by index and no reference is kept.
        m_model->nodes.resize(m_model->nodes.size() + children.size());

        std::map<std::string, size_t> names;
        for (size_t i = 0; i < children.size(); ++i) {
            const cXmlNode& child = *children[i];
            const uint32_t index = firstChild + static_cast<uint32_t>(i);
            const std::string name = GetXmlAttribute(&child, "name", "");
            // An unnamed node is shown by its element name and its place from 1: a second child
            // <sprite> without a name appears as "sprite#2".
            m_path.push_back(name.empty() ? std::string(child.GetName()) + "#" + std::to_string(i + 1)
                                          : name);
            if (name.find('/') != std::string::npos)
                Warn("attribute \"name\"",
                     "holds \"/\", which separates path parts, so paths never reach it");
            else if (!name.empty() && !names.try_emplace(name, i).second)
                Warn("attribute \"name\"",
                     "a sibling before it has the same name, so paths never reach this one");
            // Must precede CompileNode, because it overwrites the whole record and would wipe the
            // ranges written there. It also keeps the node's properties together, ahead of those
            // of its descendants.
            CompileAttributes(child, index);
            CompileNode(child, index, depth + 1);
            m_path.pop_back();
        }
    }

    void CompileAttributes(const cXmlNode& element, uint32_t index) {
        cSceneNode node;
        node.type =
            InternString(element.GetName().empty() ? std::string("object") : std::string(element.GetName()));
        node.matrix = InternMatrix(cMatrix());
        node.colour = 0;
        node.firstProperty = static_cast<uint32_t>(m_model->properties.size());
        for (const cXmlNode* a = element.GetFirstAttribute(); a; a = a->GetNext()) {
            const std::string name(a->GetName());
            const std::string value(a->GetValue());
            if (name == "name") {
                node.name = InternString(value);
            } else if (name == "shader_req") {
                node.condition = static_cast<uint32_t>(ParseNodeCondition(value));
                if (node.condition == SCENE_ALWAYS)
                    WarnAttribute(*a, "is neither \"must_be\" nor \"must_not_be\"; the node is always built");
            } else if (name == "local") {
                node.matrix = InternMatrix(ReadLocal(*a));
            } else if (name == "model") {
                node.modelName = InternString(value);
            } else if (name == "motion") {
                // Only the letters A to Z are lowered: "Walk_A" is stored as "walk_a". Names of
                // clips and motions are stored as written.
                std::string lower = value;
                for (char& c : lower)
                    if (c >= 'A' && c <= 'Z')
                        c = static_cast<char>(c - 'A' + 'a');
                node.motion = InternString(lower);
            } else if (name == "enable" || name == "visible") {
                CheckFlag(*a);
                (name == "enable" ? node.enable : node.visible) = ReadFlag(value);
            } else if (name == "color") {
                node.colour = InternColour(ReadColour(*a));
            } else {
                // The value is interned before the name: the stored string
                // order depends on it.
                cSceneProperty property;
                property.value = InternString(value);
                property.name = InternString(name);
                m_model->properties.push_back(property);
            }
        }
        node.endProperty = static_cast<uint32_t>(m_model->properties.size());
        m_model->nodes[index] = node;
    }

    cMatrix ReadLocal(const cXmlNode& attribute) {
        float values[12] = {};
        const char* rest = nullptr;
        // rest points into text: it must outlive the checks below.
        const std::string text(attribute.GetValue());
        const int read = ScanFloats(text.c_str(), values, 12, &rest);
        if (read < 12)
            WarnAttribute(attribute,
                          "has " + std::to_string(read) + " of its twelve numbers; the rest are 0");
        else if (*SkipSpaces(rest))
            WarnAttribute(attribute, "has text after its twelfth number, which is ignored");
        cMatrix matrix;
        // The text gives four rows of three numbers, so the tenth to twelfth (values[9] to
        // values[11]) fill row 3. The fourth column is not in the text and is set to 0, 0, 0, 1.
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 3; ++column)
                matrix(row, column) = values[3 * row + column];
            matrix(row, 3) = row == 3 ? 1.0f : 0.0f;
        }
        return matrix;
    }

    sSceneColour ReadColour(const cXmlNode& attribute) {
        sSceneColour colour;
        const char* rest = nullptr;
        // rest points into text: it must outlive the checks below.
        const std::string text(attribute.GetValue());
        const int read = ParseColour4(text.c_str(), colour, &rest);
        if (read == 0)
            WarnAttribute(attribute, "has no number (alpha, red, green, blue); white is used");
        else if (*SkipSpaces(rest))
            WarnAttribute(attribute,
                          "has text after its numbers (alpha, red, green, blue), which is ignored");
        return colour;
    }

    void CompileClip(const cXmlNode& element, cSceneClip& clip) {
        for (const cXmlNode* a = element.GetFirstAttribute(); a; a = a->GetNext()) {
            const std::string name(a->GetName());
            if (name == "name") {
                clip.name = InternString(std::string(a->GetValue()));
            } else if (name == "first") {
                clip.first = ReadNumber(*a, "add_motion");
            } else if (name == "last") {
                clip.last = ReadNumber(*a, "add_motion");
            } else if (name == "length") {
                clip.length = ReadNumber(*a, "add_motion");
            } else if (name == "loop") {
                CheckFlag(*a, "add_motion");
                clip.loop = ReadFlag(std::string(a->GetValue()));
            } else {
                WarnAttribute(*a, "is not an attribute of a clip; ignored", "add_motion");
            }
        }
    }

    // A reference, not a copy: the string must outlive the compiler, as the caller's argument does
    // in CompileSceneModel.
    const std::string& m_source;
    std::unique_ptr<cSceneModel> m_model;
    std::vector<std::string> m_strings;
    std::unordered_map<std::string, int32_t> m_stringIndex;
    // Ordered maps, since std::array has a less-than comparison but no standard hash.
    std::map<std::array<uint32_t, 16>, uint32_t> m_matrixIndex;
    std::map<std::array<uint32_t, 4>, uint32_t> m_colourIndex;
    std::vector<std::string> m_path;
    int m_warnings = 0;
};

}  // namespace

// SCENE_ALWAYS doubles as the answer for unknown text, which is how CompileAttributes knows to
// warn.
int ParseNodeCondition(std::string_view text) {
    if (text == "must_be")
        return SCENE_MUST_BE;
    if (text == "must_not_be")
        return SCENE_MUST_NOT_BE;
    return SCENE_ALWAYS;
}

// The text is in the order alpha, red, green, blue. The values start from the caller's colour, so
// a short text changes only the leading ones: "0.5 1" sets alpha and red and leaves green and
// blue. Here rest may be null.
int ParseColour4(const char* text, sSceneColour& colour, const char** rest) {
    float values[4] = {colour.a, colour.r, colour.g, colour.b};
    const int read = ScanFloats(text, values, 4, rest);
    colour.a = values[0];
    colour.r = values[1];
    colour.g = values[2];
    colour.b = values[3];
    return read;
}

std::unique_ptr<cSceneModel> CompileSceneModel(const cXmlNode& root, const std::string& rootName,
                                               const std::string& sourceName, int& warnings) {
    cSceneCompiler compiler(sourceName);
    auto model = compiler.Compile(root, rootName);
    // Replaces what the caller had in warnings; it does not add to it.
    warnings = compiler.GetWarningCount();
    return model;
}

// For callers that do not need the count; the warnings are still logged.
std::unique_ptr<cSceneModel> CompileSceneModel(const cXmlNode& root, const std::string& rootName,
                                               const std::string& sourceName) {
    int warnings = 0;
    return CompileSceneModel(root, rootName, sourceName, warnings);
}

/*
 * Turns the text of a scene description into an sSceneDescription, line by line, stopping at the
 * first error. Parse cuts out a line, drops its comment, splits it into words and hands them to
 * Statement, which picks a handler by keyword or, inside a block, by the open block. Mesh, hit
 * shape and animation blocks fill the newest entry of their list, while morph and skin blocks fill
 * the mesh held in m_target. Statements that refer to a mesh by name search those already read, so
 * the mesh or quad has to come earlier in the text. Handlers report trouble through Fail, and
 * Parse adds the line number.
 */
#include "tools/scene_writer/SceneDescription.h"

#include "core/NumberText.h"

#include <cstdio>

namespace {

// The words are views into line, so they are valid only as long as the text behind it. A carriage
// return counts as a blank, which lets files with Windows line ends parse the same way.
std::vector<std::string_view> SplitWords(std::string_view line) {
    std::vector<std::string_view> words;
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r'))
            ++at;
        const size_t start = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t' && line[at] != '\r')
            ++at;
        // After trailing blanks the outer loop runs once more with nothing left to read; this test
        // keeps an empty word out of the list.
        if (at > start)
            words.push_back(line.substr(start, at - start));
    }
    return words;
}

// Unlike SplitWords this keeps empty parts: "a,,b" gives three parts and an empty text gives one
// empty part. Callers count the parts to check the form, and may read parts[0] without looking at
// the size first.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        parts.push_back(
            text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos)
            return parts;
        start = at + 1;
    }
}

// Hexadecimal values may carry a "0x" prefix.
bool ParseUnsigned(std::string_view text, uint32_t& value, eNumberBase base = eNumberBase::Decimal) {
    // The length test leaves a bare "0x" as it is, so removing the prefix never produces an empty
    // number.
    if (base == eNumberBase::Hexadecimal && text.size() > 2 && text[0] == '0' &&
        (text[1] == 'x' || text[1] == 'X'))
        text.remove_prefix(2);
    return ParseWholeNumber(text, value, base);
}

// "x,y,z": exactly count numbers.
template <size_t N>
bool ParseFloats(std::string_view text, std::array<float, N>& values) {
    // The number of parts has to match exactly, so "1,2" and "1,2,3,4" both fail for three floats.
    // A bad number in the middle leaves the earlier values already written, which is why callers
    // pass a local array and use it only on success.
    const auto parts = Split(text, ',');
    if (parts.size() != N)
        return false;
    for (size_t i = 0; i < N; ++i)
        if (!ParseWholeNumber(parts[i], values[i]))
            return false;
    return true;
}

// v is assigned only after all three numbers have parsed, so a failure leaves it as it was.
bool ParseVector3(std::string_view text, cVector3& v) {
    std::array<float, 3> f{};
    if (!ParseFloats(text, f))
        return false;
    v = {f[0], f[1], f[2]};
    return true;
}

bool ParseVector4(std::string_view text, sVector4& v) {
    std::array<float, 4> f{};
    if (!ParseFloats(text, f))
        return false;
    v = {f[0], f[1], f[2], f[3]};
    return true;
}

// "clamp", "wrap" or a stored number.
bool ParseAddress(std::string_view text, uint32_t& value) {
    if (text == "clamp") {
        value = kSceneAddressClamp;
        return true;
    }
    if (text == "wrap") {
        value = 0;
        return true;
    }
    // Any other text has to be a decimal number and is stored unchanged; hexadecimal is not
    // accepted here.
    return ParseUnsigned(text, value);
}

// "xyz|normal|diffuse|tex2" or a code such as "0x142".
bool ParseFormat(std::string_view text, uint32_t& fvf) {
    // A numeric code may use only the bits in kSceneFvfBits. The texture count is compared while
    // still in its place inside the code, so the limit is FVF_TEX8 and not 8. The prefix has to be
    // lower case here; "0X..." falls through to the names below and fails.
    if (text.starts_with("0x"))
        return ParseUnsigned(text, fvf, eNumberBase::Hexadecimal) && (fvf & ~kSceneFvfBits) == 0 &&
               (fvf & FVF_TEXCOUNT_MASK) <= FVF_TEX8;
    fvf = 0;
    // The order of the names does not matter and repeating one does no harm, since they only set
    // bits. A texN replaces the count instead of adding to it: "tex1|tex2" ends with two sets. An
    // empty format fails, because Split still returns one empty part.
    for (std::string_view part : Split(text, '|')) {
        uint32_t sets = 0;
        if (part == "xyz")
            fvf |= FVF_XYZ;
        else if (part == "normal")
            fvf |= FVF_NORMAL;
        else if (part == "diffuse")
            fvf |= FVF_DIFFUSE;
        else if (part.starts_with("tex") && ParseUnsigned(part.substr(3), sets) && sets <= 8)
            fvf = (fvf & ~FVF_TEXCOUNT_MASK) | FvfTexCount(sets);
        else
            return false;
    }
    return true;
}

// words[0] is the keyword, so three indices make four words. The indices are not compared with the
// number of vertices or points, as a triangle may be written before the points it uses.
bool ParseTriangle(const std::vector<std::string_view>& words, cDescTriangle& triangle) {
    if (words.size() != 4)
        return false;
    for (size_t i = 0; i < 3; ++i)
        if (!ParseUnsigned(words[i + 1], triangle[i]))
            return false;
    return true;
}

// Parser state for one run over one text. It writes straight into the description it was given, so
// that object has to outlive the parser, and statements read before an error stay in it. The line
// count and open block are not reset by Parse, so each text needs a new cParser.
class cParser {
public:
    explicit cParser(sSceneDescription& description) : m_d(description) {}

    bool Parse(std::string_view text, std::string& error) {
        size_t start = 0;
        // The comparison includes the end of the text so that a last line without a newline is
        // read. For "a\nb" (3 characters) start goes 0, 2, 4 and the loop ends; a text that ends
        // in a newline gets one more, empty line, which does nothing but count.
        while (start <= text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string_view::npos)
                end = text.size();
            std::string_view line = text.substr(start, end - start);
            ++m_line;
            // A '#' starts a comment wherever it stands, even inside a word, so no name or value
            // can contain one.
            if (const size_t hash = line.find('#'); hash != std::string_view::npos)
                line = line.substr(0, hash);
            const auto words = SplitWords(line);
            // Empty and comment-only lines never reach Statement, which reads words[0] unchecked.
            // They have been counted by then, so line numbers in messages match the text.
            if (!words.empty() && !Statement(words))
                return Error(error);
            start = end + 1;
        }
        // The message carries the number of the last line of the text, not of the line that opened
        // the block.
        if (m_block != BLOCK_NONE) {
            m_error = "block not closed with \"end\"";
            return Error(error);
        }
        return true;
    }

private:
    enum eBlock { BLOCK_NONE, BLOCK_MESH, BLOCK_HIT_SHAPE, BLOCK_ANIMATION, BLOCK_MORPH, BLOCK_SKIN };

    // Returns false in every case, so that Parse can hand back the result directly. Fail below
    // does the same for the handlers, and keeps its message in m_error until this adds the line
    // number.
    bool Error(std::string& error) const {
        error = "line " + std::to_string(m_line) + ": " + m_error;
        return false;
    }
    bool Fail(std::string message) {
        m_error = std::move(message);
        return false;
    }

    bool Statement(const std::vector<std::string_view>& words) {
        const std::string_view keyword = words[0];
        // Tested before the block handlers, so one piece of code closes every kind of block and no
        // handler has to know the word.
        if (keyword == "end") {
            if (m_block == BLOCK_NONE)
                return Fail("\"end\" without a block");
            // m_target is meaningful only while a morph or skin block is open, so it is cleared
            // together with the block.
            m_block = BLOCK_NONE;
            m_target = nullptr;
            return words.size() == 1 || Fail("\"end\" takes nothing");
        }
        // Blocks do not nest. While one is open its handler gets every line except "end", so a
        // top-level keyword such as "quad" is reported there as an unknown or malformed statement.
        switch (m_block) {
        case BLOCK_MESH:
            return MeshStatement(words);
        case BLOCK_HIT_SHAPE:
            return HitShapeStatement(words);
        case BLOCK_ANIMATION:
            return AnimationStatement(words);
        case BLOCK_MORPH:
            return MorphStatement(words);
        case BLOCK_SKIN:
            return SkinStatement(words);
        case BLOCK_NONE:
            break;
        }
        if (keyword == "texture")
            return Texture(words);
        if (keyword == "quad")
            return Quad(words);
        if (keyword == "mesh")
            return Mesh(words);
        if (keyword == "hitshape")
            return HitShape(words);
        if (keyword == "animation")
            return Animation(words);
        if (keyword == "keytimes")
            return KeyTimes(words);
        if (keyword == "clip")
            return Clip(words);
        if (keyword == "morph")
            return Morph(words);
        if (keyword == "frames")
            return Frames(words);
        if (keyword == "skin")
            return Skin(words);
        return Fail("unknown statement \"" + std::string(keyword) + "\"");
    }

    bool Texture(const std::vector<std::string_view>& words) {
        std::array<uint32_t, 2> size{};
        if (words.size() != 4 || !ParseUnsigned(words[2], size[0]) || !ParseUnsigned(words[3], size[1]))
            return Fail("texture NAME WIDTH HEIGHT");
        // Naming a texture again replaces its earlier size.
        m_d.textureSizes[std::string(words[1])] = size;
        return true;
    }

    // A quad is complete on its one line and opens no block. It goes into the same list as the
    // meshes, so keytimes, clip, morph, frames and skin can find it by name as well.
    bool Quad(const std::vector<std::string_view>& words) {
        if (words.size() < 2)
            return Fail("quad NAME texture=T at=X,Y,Z [size=W,H] [address=U,V] [edge=W | inset=W]");
        sDescMesh mesh;
        mesh.line = m_line;
        mesh.name = words[1];
        mesh.fvf = FVF_XYZ | FVF_TEX1;
        sDescQuad quad;
        // Any position is a legal one, 0,0,0 included, so whether at= was given is remembered
        // apart from its value.
        bool placed = false;
        for (size_t i = 2; i < words.size(); ++i) {
            const auto [key, value] = Option(words[i]);
            if (key == "texture") {
                quad.texture = value;
            } else if (key == "at") {
                if (!ParseVector3(value, quad.at))
                    return Fail("at=X,Y,Z");
                placed = true;
            } else if (key == "size") {
                std::array<float, 2> size{};
                if (!ParseFloats(value, size) || size[0] <= 0 || size[1] <= 0)
                    return Fail("size=W,H (positive)");
                quad.size = size;
            } else if (key == "address") {
                const auto parts = Split(value, ',');
                cSceneStageAddress address;
                if (parts.size() != 2 || !ParseAddress(parts[0], address.addressU) ||
                    !ParseAddress(parts[1], address.addressV))
                    return Fail("address=U,V (clamp, wrap or a number)");
                quad.address = address;
            } else if (key == "edge" || key == "inset") {
                // The array of one makes ParseFloats refuse a list such as "edge=2,3". Zero has to
                // be refused as well, because the check after the loop takes a value above zero to
                // mean that the option was given.
                std::array<float, 1> width{};
                if (!ParseFloats(value, width) || width[0] <= 0)
                    return Fail(std::string(key) + "=W (positive)");
                (key == "edge" ? quad.edge : quad.inset) = width[0];
            } else {
                return Fail("unknown quad option \"" + std::string(words[i]) + "\"");
            }
        }
        // An empty "texture=" counts as missing.
        if (quad.texture.empty() || !placed)
            return Fail("a quad needs texture= and at=");
        if (quad.edge > 0 && quad.inset > 0)
            return Fail("a quad takes edge= or inset=, not both");
        mesh.quad = quad;
        m_d.meshes.push_back(std::move(mesh));
        return true;
    }

    // Adds the mesh first and then opens its block, so the lines that follow have an entry to
    // fill. The format stands on this line and is therefore settled before the first vertex is
    // read; without format= the mesh keeps the default of sDescMesh.
    bool Mesh(const std::vector<std::string_view>& words) {
        if (words.size() < 2)
            return Fail("mesh NAME [format=...] [declaration]");
        sDescMesh mesh;
        mesh.line = m_line;
        mesh.name = words[1];
        for (size_t i = 2; i < words.size(); ++i) {
            const auto [key, value] = Option(words[i]);
            if (key == "format") {
                if (!ParseFormat(value, mesh.fvf))
                    return Fail("format=xyz|normal|diffuse|texN or a code 0x...");
            } else if (key == "declaration" && value.empty()) {
                mesh.declaration = true;
            } else {
                return Fail("unknown mesh option \"" + std::string(words[i]) + "\"");
            }
        }
        m_d.meshes.push_back(std::move(mesh));
        m_block = BLOCK_MESH;
        return true;
    }

    bool MeshStatement(const std::vector<std::string_view>& words) {
        // The last mesh is the one this block belongs to: Mesh added it before opening the block,
        // and no statement inside the block adds another.
        sDescMesh& mesh = m_d.meshes.back();
        if (words[0] == "vertex")
            return Vertex(mesh, words);
        if (words[0] == "triangle") {
            cDescTriangle triangle{};
            if (!ParseTriangle(words, triangle))
                return Fail("triangle A B C");
            mesh.triangles.push_back(triangle);
            return true;
        }
        if (words[0] == "material")
            return Material(mesh, words);
        return Fail("unknown mesh statement \"" + std::string(words[0]) + "\"");
    }

    bool Vertex(sDescMesh& mesh, const std::vector<std::string_view>& words) {
        // The number of values follows from the mesh's format. With xyz|normal|diffuse|tex2 it is
        // 3 + 3 + 1 + 2 * 2 = 11, so the line has to have 12 words, the keyword included.
        const uint32_t sets = (mesh.fvf & FVF_TEXCOUNT_MASK) >> FVF_TEXCOUNT_SHIFT;
        const size_t expected = ((mesh.fvf & FVF_XYZ) ? 3 : 0) + ((mesh.fvf & FVF_NORMAL) ? 3 : 0) +
                                ((mesh.fvf & FVF_DIFFUSE) ? 1 : 0) + 2 * sets;
        // The exact count is also what keeps the unchecked words[at++] reads below inside the
        // list.
        if (words.size() != expected + 1)
            return Fail("vertex takes " + std::to_string(expected) + " values for this format");
        sDescVertex vertex;
        size_t at = 1;
        // Reads the next count words and moves the shared position on, so the calls below have to
        // stay in the order the values are written: position, normal, colour, texture sets.
        auto floats = [&](float* out, int count) {
            for (int i = 0; i < count; ++i)
                if (!ParseWholeNumber(words[at++], out[i]))
                    return false;
            return true;
        };
        float p[3] = {}, n[3] = {};
        // Where the format lacks an element the first half of the test is false, no words are used
        // up, and the zeros stand.
        if ((mesh.fvf & FVF_XYZ) && !floats(p, 3))
            return Fail("vertex position: three numbers");
        if ((mesh.fvf & FVF_NORMAL) && !floats(n, 3))
            return Fail("vertex normal: three numbers");
        if ((mesh.fvf & FVF_DIFFUSE) && !ParseUnsigned(words[at++], vertex.colour, eNumberBase::Hexadecimal))
            return Fail("vertex colour: AARRGGBB in hexadecimal");
        for (uint32_t s = 0; s < sets; ++s) {
            float uv[2] = {};
            if (!floats(uv, 2))
                return Fail("vertex texture coordinates: two numbers per set");
            vertex.textureSets.push_back({uv[0], uv[1]});
        }
        vertex.position = {p[0], p[1], p[2]};
        vertex.normal = {n[0], n[1], n[2]};
        mesh.vertices.push_back(std::move(vertex));
        return true;
    }

    // Options may come in any order. Each stage= adds one more stage, so stages keep the order in
    // which they are written, while a second triangles= replaces the first. A line with only the
    // keyword adds a material with its defaults.
    bool Material(sDescMesh& mesh, const std::vector<std::string_view>& words) {
        sDescMaterial material;
        for (size_t i = 1; i < words.size(); ++i) {
            const auto [key, value] = Option(words[i]);
            if (key == "triangles") {
                const auto parts = Split(value, ',');
                uint32_t count = 0;
                if (parts.size() != 2 || !ParseUnsigned(parts[0], material.firstTriangle) ||
                    !ParseUnsigned(parts[1], count))
                    return Fail("triangles=FIRST,COUNT");
                material.triangleCount = count;
            } else if (key == "stage") {
                // The colon separates texture and addresses, so a texture name cannot contain one.
                // "wood" sets no address, "wood:clamp" clamps both directions, and
                // "wood:clamp:wrap" clamps U and wraps V.
                const auto parts = Split(value, ':');
                sDescStage stage;
                stage.texture = parts[0];
                if (parts.size() > 3)
                    return Fail("stage=TEXTURE[:U[:V]]");
                if (parts.size() > 1) {
                    cSceneStageAddress address;
                    if (!ParseAddress(parts[1], address.addressU))
                        return Fail("stage address: clamp, wrap or a number");
                    // V takes over U's value first, and the next line replaces it only if a third
                    // part is present.
                    address.addressV = address.addressU;
                    if (parts.size() > 2 && !ParseAddress(parts[2], address.addressV))
                        return Fail("stage address: clamp, wrap or a number");
                    stage.address = address;
                }
                material.stages.push_back(std::move(stage));
            } else {
                return Fail("unknown material option \"" + std::string(words[i]) + "\"");
            }
        }
        mesh.materials.push_back(std::move(material));
        return true;
    }

    // Both kinds take points, but only the "triangles" kind accepts triangle lines;
    // HitShapeStatement refuses them for an outline.
    bool HitShape(const std::vector<std::string_view>& words) {
        if (words.size() != 3 || (words[2] != "triangles" && words[2] != "outline"))
            return Fail("hitshape NAME triangles|outline");
        sDescHitShape shape;
        shape.line = m_line;
        shape.name = words[1];
        shape.outline = words[2] == "outline";
        m_d.hitShapes.push_back(std::move(shape));
        m_block = BLOCK_HIT_SHAPE;
        return true;
    }

    bool HitShapeStatement(const std::vector<std::string_view>& words) {
        sDescHitShape& shape = m_d.hitShapes.back();
        if (words[0] == "point") {
            float p[3] = {};
            // The coordinates here are separate words ("point 1 2 3"), not the comma lists used by
            // key and quad options.
            if (words.size() != 4 || !ParseWholeNumber(words[1], p[0]) || !ParseWholeNumber(words[2], p[1]) ||
                !ParseWholeNumber(words[3], p[2]))
                return Fail("point X Y Z");
            shape.points.push_back({p[0], p[1], p[2]});
            return true;
        }
        if (words[0] == "triangle") {
            cDescTriangle triangle{};
            if (shape.outline)
                return Fail("an outline has no triangles");
            if (!ParseTriangle(words, triangle))
                return Fail("triangle A B C");
            shape.triangles.push_back(triangle);
            return true;
        }
        return Fail("unknown hit shape statement \"" + std::string(words[0]) + "\"");
    }

    bool Animation(const std::vector<std::string_view>& words) {
        if (words.size() != 2)
            return Fail("animation NAME");
        sDescAnimation animation;
        animation.line = m_line;
        animation.name = words[1];
        m_d.animations.push_back(std::move(animation));
        m_block = BLOCK_ANIMATION;
        return true;
    }

    // Handles the lines of an animation block, each of which adds one key. Keys stay in the order
    // written, with no sorting by time. Options that are left out are not touched in the key.
    bool AnimationStatement(const std::vector<std::string_view>& words) {
        if (words[0] != "key" || words.size() < 2)
            return Fail("key TIME [position=X,Y,Z] [rotation=X,Y,Z,W] [scale=X,Y,Z] [colour=R,G,B,A]");
        sDescKey key;
        if (!ParseWholeNumber(words[1], key.time))
            return Fail("key time: a number");
        for (size_t i = 2; i < words.size(); ++i) {
            // Each branch tests the name and parses the value in one condition. A known name with
            // a bad value therefore matches no branch and ends in the same error as an unknown
            // name.
            const auto [name, value] = Option(words[i]);
            cVector3 v3;
            sVector4 v4;
            if (name == "position" && ParseVector3(value, v3))
                key.position = v3;
            else if (name == "scale" && ParseVector3(value, v3))
                key.scale = v3;
            else if (name == "rotation" && ParseVector4(value, v4))
                key.rotation = v4;
            else if (name == "colour" && ParseVector4(value, v4))
                key.colour = v4;
            else
                return Fail("bad key value \"" + std::string(words[i]) + "\"");
        }
        m_d.animations.back().keys.push_back(key);
        return true;
    }

    // Searches from the newest entry back, so if several meshes share a name the latest one before
    // the statement is meant. Morph and Skin keep the returned pointer in m_target for the length
    // of their block; that works because no mesh can be added to the list until the block ends.
    sDescMesh* FindMesh(std::string_view name) {
        for (auto mesh = m_d.meshes.rbegin(); mesh != m_d.meshes.rend(); ++mesh)
            if (mesh->name == name)
                return &*mesh;
        return nullptr;
    }

    bool KeyTimes(const std::vector<std::string_view>& words) {
        // The word count is tested before words[1] is read. Too few words and an unknown mesh both
        // give a null pointer, and so the same message.
        sDescMesh* mesh = words.size() >= 2 ? FindMesh(words[1]) : nullptr;
        if (!mesh)
            return Fail("keytimes MESH T...: a mesh or quad named before");
        for (size_t i = 2; i < words.size(); ++i) {
            float time = 0.0f;
            if (!ParseWholeNumber(words[i], time))
                return Fail("key time: a number");
            // Times are appended, so several keytimes lines for one mesh add up to one list in the
            // order written.
            mesh->keyTimes.push_back(time);
        }
        return true;
    }

    // Each clip line adds one more clip to the mesh. start, end and length may come in any order,
    // and one that is left out keeps the default of sDescClip. loop and step are flags and have to
    // stand without a value.
    bool Clip(const std::vector<std::string_view>& words) {
        sDescMesh* mesh = words.size() >= 3 ? FindMesh(words[1]) : nullptr;
        if (!mesh)
            return Fail("clip MESH NAME start=S end=E length=L [loop] [step]: a mesh or quad named before");
        sDescClip clip;
        clip.name = words[2];
        for (size_t i = 3; i < words.size(); ++i) {
            const auto [key, value] = Option(words[i]);
            bool ok = true;
            if (key == "start")
                ok = ParseWholeNumber(value, clip.start);
            else if (key == "end")
                ok = ParseWholeNumber(value, clip.end);
            else if (key == "length")
                ok = ParseWholeNumber(value, clip.length);
            else if (key == "loop" && value.empty())
                clip.flags |= kSceneClipLoop;
            else if (key == "step" && value.empty())
                clip.flags |= kSceneClipStep;
            else
                ok = false;
            if (!ok)
                return Fail("bad clip option \"" + std::string(words[i]) + "\"");
        }
        mesh->clips.push_back(std::move(clip));
        return true;
    }

    bool Morph(const std::vector<std::string_view>& words) {
        sDescMesh* mesh = words.size() == 3 ? FindMesh(words[1]) : nullptr;
        if (!mesh)
            return Fail("morph MESH position|normal|texN: a mesh or quad named before");
        sDescMorph morph;
        morph.line = m_line;
        uint32_t set = 0;
        // The kind is a number: position is 0, normal is 1, and texture set N is N + 2, so tex1
        // gives 3 and tex8 gives 10. The value 2 is not produced here. MorphStatement relies on
        // this when it treats every kind above 1 as a texture set.
        if (words[2] == "position")
            morph.kind = 0;
        else if (words[2] == "normal")
            morph.kind = 1;
        else if (words[2].starts_with("tex") && ParseUnsigned(words[2].substr(3), set) && set >= 1 &&
                 set <= 8)
            morph.kind = set + 2;
        else
            return Fail("morph element: position, normal or tex1..tex8");
        // The morph has to be in the mesh's list before the block opens, because MorphStatement
        // fills the last one there.
        mesh->morphs.push_back(std::move(morph));
        m_target = mesh;
        m_block = BLOCK_MORPH;
        return true;
    }

    bool MorphStatement(const std::vector<std::string_view>& words) {
        sDescMorph& morph = m_target->morphs.back();
        if (words[0] != "key")
            return Fail("key VALUE...: X,Y,Z (position, normal) or U,V (texture set) per vertex");
        // One key line is one whole key, with a value for each vertex in its own word. The number
        // of values is stored as written and not compared with the mesh.
        std::vector<cVector3> values;
        for (size_t i = 1; i < words.size(); ++i) {
            cVector3 v;
            std::array<float, 2> uv{};
            // The kind decides the form of each value: three numbers for position and normal, two
            // for a texture set.
            if (morph.kind <= 1 ? !ParseVector3(words[i], v) : !ParseFloats(words[i], uv))
                return Fail(morph.kind <= 1 ? "morph value: X,Y,Z" : "morph value: U,V");
            // Both forms are stored in one list type: "0.5,1" for a texture set becomes (0.5, 1,
            // 0).
            if (morph.kind > 1)
                v = {uv[0], uv[1], 0.0f};
            values.push_back(v);
        }
        morph.keys.push_back(std::move(values));
        return true;
    }

    bool Frames(const std::vector<std::string_view>& words) {
        sDescMesh* mesh = words.size() >= 2 ? FindMesh(words[1]) : nullptr;
        const char* usage = "frames MESH step=U,V count=N perrow=R: a mesh or quad named before";
        if (!mesh)
            return Fail(usage);
        sDescFrames frames;
        // A step of 0,0 is accepted, so its presence needs a flag of its own. For count and perrow
        // the check after the loop refuses a zero.
        bool stepped = false;
        for (size_t i = 2; i < words.size(); ++i) {
            const auto [key, value] = Option(words[i]);
            std::array<float, 2> step{};
            if (key == "step" && ParseFloats(value, step)) {
                frames.stepU = step[0];
                frames.stepV = step[1];
                // The condition below does the parsing too. It is true only if the word is neither
                // a valid count nor a valid perrow, which also sends a malformed step to the
                // error.
                stepped = true;
            } else if (!(key == "count" && ParseUnsigned(value, frames.count)) &&
                       !(key == "perrow" && ParseUnsigned(value, frames.perRow))) {
                return Fail("bad frames option \"" + std::string(words[i]) + "\"");
            }
        }
        if (!stepped || frames.count == 0 || frames.perRow == 0)
            return Fail(usage);
        // A mesh has one frames entry; a second line for the same mesh replaces the first.
        mesh->frames = frames;
        return true;
    }

    bool Skin(const std::vector<std::string_view>& words) {
        sDescMesh* mesh = words.size() == 2 ? FindMesh(words[1]) : nullptr;
        if (!mesh)
            return Fail("skin MESH: a mesh named before");
        // Starts from an empty skin, so a second skin block for the same mesh replaces the first
        // one and does not extend it. SkinStatement relies on the skin being set before the block
        // opens.
        mesh->skin = sDescSkin();
        mesh->skin->line = m_line;
        m_target = mesh;
        m_block = BLOCK_SKIN;
        return true;
    }

    // Handles the lines of a skin block. Bones are referred to by name in parent=, influence and
    // track, and the names are stored without being looked up, so the three statements may come in
    // any order.
    bool SkinStatement(const std::vector<std::string_view>& words) {
        sDescSkin& skin = *m_target->skin;
        if (words[0] == "bone" && words.size() >= 2) {
            sDescBone bone;
            bone.name = words[1];
            for (size_t i = 2; i < words.size(); ++i) {
                const auto [key, value] = Option(words[i]);
                // An empty "parent=" matches none of these tests and is refused; a bone without a
                // parent simply leaves the option out.
                if (key == "parent" && !value.empty())
                    bone.parent = value;
                else if (!(key == "position" && ParseVector3(value, bone.position)) &&
                         !(key == "rotation" && ParseVector4(value, bone.rotation)) &&
                         !(key == "scale" && ParseVector3(value, bone.scale)))
                    return Fail("bad bone option \"" + std::string(words[i]) + "\"");
            }
            skin.bones.push_back(std::move(bone));
            return true;
        }
        // One line can carry several vertices of the same bone: "influence arm 0:0.5 1:1" adds two
        // entries, vertex 0 with weight 0.5 and vertex 1 with weight 1.
        if (words[0] == "influence" && words.size() >= 3) {
            for (size_t i = 2; i < words.size(); ++i) {
                const auto parts = Split(words[i], ':');
                sDescInfluence influence;
                influence.bone = words[1];
                if (parts.size() != 2 || !ParseUnsigned(parts[0], influence.vertex) ||
                    !ParseWholeNumber(parts[1], influence.weight))
                    return Fail("influence BONE VERTEX:WEIGHT...");
                skin.influences.push_back(std::move(influence));
            }
            return true;
        }
        if (words[0] == "track" && words.size() >= 2) {
            sDescTrack track;
            track.bone = words[1];
            for (size_t i = 2; i < words.size(); ++i) {
                const auto [key, value] = Option(words[i]);
                // An unknown option has to be ruled out before the loop, because the loop sends
                // every name other than rotation and position to the scales. With "size=1,2,3" the
                // vector does land there, but ok is already false and the track is never added.
                bool ok = key == "position" || key == "rotation" || key == "scale";
                // A semicolon separates the keys of a track and commas the numbers in one:
                // "position=0,0,0;0,1,0" adds two positions. An empty value still gives one empty
                // item, which fails to parse.
                for (std::string_view item : Split(value, ';')) {
                    cVector3 v3;
                    sVector4 v4;
                    if (key == "rotation" && ParseVector4(item, v4))
                        track.rotations.push_back(v4);
                    else if (key != "rotation" && ParseVector3(item, v3))
                        (key == "position" ? track.positions : track.scales).push_back(v3);
                    else
                        ok = false;
                }
                if (!ok)
                    return Fail("bad track option \"" + std::string(words[i]) + "\"");
            }
            skin.tracks.push_back(std::move(track));
            return true;
        }
        return Fail("skin statements: bone, influence, track");
    }

    // "key=value", or "word" with an empty value.
    static std::pair<std::string_view, std::string_view> Option(std::string_view word) {
        // Cuts at the first '=', so any later one stays in the value. "loop" and "loop=" come out
        // the same, both with an empty value, and handlers that test value.empty() accept either.
        const size_t at = word.find('=');
        if (at == std::string_view::npos)
            return {word, {}};
        return {word.substr(0, at), word.substr(at + 1)};
    }

    sSceneDescription& m_d;
    eBlock m_block = BLOCK_NONE;
    sDescMesh* m_target = nullptr;  // the mesh of a morph or skin block
    // Raised before a line is handled, so the first line is number 1.
    int m_line = 0;
    std::string m_error;
};

}  // namespace

bool ParseSceneDescription(std::string_view text, sSceneDescription& description, std::string& error) {
    // Clears whatever the caller's object held, so nothing carries over from an earlier parse.
    // After a failure it contains the statements read before the bad line and should not be taken
    // for a whole scene.
    description = sSceneDescription();
    return cParser(description).Parse(text, error);
}

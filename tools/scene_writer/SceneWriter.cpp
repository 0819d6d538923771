/*
 * Turns the text of a scene description into a scene file, in memory or as bytes.
 * BuildSceneFromText calls BuildSceneFile, which parses the text, runs one cBuilder over the
 * result and validates what it made; SceneFileToBytes then serialises the file. The builder
 * appends to shared flat arrays, and records point into them by index ranges whose end is
 * exclusive, so a range's first is read before its items are appended and its end after. Errors
 * travel as a false return plus a message that names a line of the text.
 */
#include "tools/scene_writer/SceneWriter.h"

#include "core/Box.h"
#include "core/MemoryStream.h"
#include "core/Quaternion.h"
#include "tools/scene_writer/PngSize.h"
#include "tools/scene_writer/SceneDescription.h"

#include <bit>
#include <map>
#include <utility>

namespace {

// Fills one sSceneFile from one parsed description. The Add methods append to arrays shared by
// meshes, hit shapes and animations, while the name table, the buffer map and the pending indices
// live here until the end. A builder serves a single Build: these members are not cleared at its
// start, so a second run would hand out indices into a file that had been emptied.
class cBuilder {
public:
    // m_a refers to the arrays inside file, so description, options and file must all outlive the
    // builder.
    cBuilder(const sSceneDescription& description, const sSceneWriterOptions& options, sSceneFile& file)
        : m_d(description), m_options(options), m_file(file), m_a(file.arrays) {}

    // Stops at the first failure and leaves the file partly filled, so a caller must not use it
    // after false. Resetting m_file by assignment replaces the contents but not the object, which
    // keeps the reference m_a valid.
    bool Build(std::string& error) {
        m_file = sSceneFile();
        for (const sDescMesh& mesh : m_d.meshes)
            if (!AddMesh(mesh, error))
                return false;
        for (const sDescHitShape& shape : m_d.hitShapes)
            if (!AddHitShape(shape, error))
                return false;
        for (const sDescAnimation& animation : m_d.animations)
            if (!AddAnimation(animation, error))
                return false;
        // All meshes draw from one index buffer.
        if (!m_a.meshes.empty()) {
            // The count must be taken before the move, which gives the vector's contents away.
            m_file.indexCounts.push_back(static_cast<uint32_t>(m_indices.size()));
            m_file.indexData.push_back(std::move(m_indices));
        }
        // Layout comes after the last append, when the arrays and buffers have their final sizes.
        LayOutSceneFile(m_file);
        return true;
    }

private:
    // Returns false in every case, so that a caller can set the message and leave with one return
    // statement.
    static bool Fail(int line, const std::string& message, std::string& error) {
        error = "line " + std::to_string(line) + ": " + message;
        return false;
    }

    // Returns the index of the name in nameOffsets, not its byte offset. Equal strings share one
    // entry, whether they name a mesh, a texture, a clip or a bone. Adding "ab" and then "c" to an
    // empty table gives offsets 0 and 3, because of the closing zero, and returns 0 and 1.
    uint32_t Name(const std::string& name) {
        auto [entry, added] = m_names.try_emplace(name, static_cast<uint32_t>(m_a.nameOffsets.size()));
        if (added) {
            m_a.nameOffsets.push_back(static_cast<uint32_t>(m_a.names.size()));
            m_a.names.insert(m_a.names.end(), name.begin(), name.end());
            m_a.names.push_back('\0');
        }
        return entry->second;
    }

    // The vertex buffer of a format, made on first use.
    uint32_t VertexBuffer(uint32_t fvf, bool declaration) {
        // The key holds the format code as the description gave it, since the record's own fvf is
        // overwritten for declarations. The value is the current buffer count, which is the index
        // the record gets when it is pushed below. The same code with and without a declaration
        // makes two separate buffers.
        auto [entry, added] =
            m_buffers.try_emplace({fvf, declaration}, static_cast<uint32_t>(m_file.vertexBuffers.size()));
        if (!added)
            return entry->second;
        sSceneVertexBufferRecord record;
        record.fvf = fvf;
        if (declaration) {
            // The same elements the code makes, stored as a declaration.
            const auto elements = GetSceneVertexElements(record, {});
            // The elements had to be derived first, while the record still held the real format
            // code.
            record.fvf = FVF_DECLARATION;
            record.declaration.first = static_cast<uint32_t>(m_file.declaration.size());
            for (const sSceneVertexElement& e : elements)
                m_file.declaration.push_back(
                    {0, static_cast<uint16_t>(e.offset), e.type, DECLMETHOD_DEFAULT, e.usage, e.usageIndex});
            // The end marker is counted in the range, as the end is taken after it is pushed.
            m_file.declaration.push_back(kVertexElementEnd);
            record.declaration.end = static_cast<uint32_t>(m_file.declaration.size());
        }
        m_file.vertexBuffers.push_back(record);
        // vertexData runs parallel to vertexBuffers: one buffer index addresses both, so both must
        // grow together.
        m_file.vertexData.emplace_back();
        return entry->second;
    }

    // Writes the lowest byte first whatever the byte order of the machine: 0xFF112233 becomes 33
    // 22 11 FF.
    static void PutU32(std::vector<uint8_t>& out, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
    // Stores the bit pattern of the float unchanged, without a numeric conversion.
    static void PutFloat(std::vector<uint8_t>& out, float value) {
        PutU32(out, std::bit_cast<uint32_t>(value));
    }

    static void AddCorner(sDescMesh& mesh, const cVector3& position, const sSceneFloat2& uv) {
        sDescVertex vertex;
        vertex.position = position;
        vertex.textureSets.push_back(uv);
        mesh.vertices.push_back(vertex);
    }

    // Builds the vertices, triangles and single material of a quad into mesh, a copy of desc. The
    // size comes from the quad itself, else from the description's texture sizes, else from the
    // PNG in the texture folder, one unit per texel in the last two cases. Triangle corners count
    // from 0, so the copy must arrive without vertices of its own.
    bool QuadGeometry(const sDescMesh& desc, sDescMesh& mesh, std::string& error) {
        const sDescQuad& quad = *desc.quad;
        float width = 0.0f, height = 0.0f;
        if (quad.size) {
            width = (*quad.size)[0];
            height = (*quad.size)[1];
        } else if (auto known = m_d.textureSizes.find(quad.texture); known != m_d.textureSizes.end()) {
            width = float(known->second[0]);
            height = float(known->second[1]);
        } else {
            uint32_t w = 0, h = 0;
            if (m_options.textureFolder.empty())
                return Fail(desc.line, "size of texture \"" + quad.texture + "\" unknown (no texture folder)",
                            error);
            const std::string path = m_options.textureFolder + "/" + quad.texture + ".png";
            std::string why;
            if (!ReadPngSize(path, w, h, why))
                return Fail(desc.line, why, error);
            width = float(w);
            height = float(h);
        }
        // An edge takes precedence over an inset when both are given.
        const float band = quad.edge > 0 ? quad.edge : quad.inset;
        // Twice the band must stay below both sides, or the inner rectangle would vanish or turn
        // inside out. A width of 64 allows a band of 31 but not of 32.
        if (band > 0 && (2 * band >= width || 2 * band >= height))
            return Fail(desc.line, "the band of \"" + desc.name + "\" leaves nothing inside it", error);
        // Rectangles clockwise from the top left (y up), the texture upright:
        // the outer one, then the inner one inside the band.
        const cVector3 at = quad.at;
        // Moves the position and the texture coordinate inwards together, so the picture keeps its
        // place and is cropped rather than shrunk. For a 64 by 32 quad at the origin and an inset
        // of 8, u is 0.125 and v is 0.25, and the first corner lies at (8, 24). v runs down while
        // y runs up.
        auto corners = [&](float inset) {
            const float u = inset / width, v = inset / height;
            AddCorner(mesh, {at.x + inset, at.y + height - inset, at.z}, {u, v});
            AddCorner(mesh, {at.x + width - inset, at.y + height - inset, at.z}, {1 - u, v});
            AddCorner(mesh, {at.x + width - inset, at.y + inset, at.z}, {1 - u, 1 - v});
            AddCorner(mesh, {at.x + inset, at.y + inset, at.z}, {u, 1 - v});
        };
        if (quad.edge > 0) {
            corners(0);
            corners(quad.edge);
            // Each side of the band: outer corners i, i+1 and inner ones 4+i, 4+i+1.
            for (uint32_t i = 0; i < 4; ++i) {
                // The last side wraps round to the first corner: i = 3 gives next = 0 and the
                // triangles 3, 0, 4 and 3, 4, 7. The four sides together make eight triangles, and
                // the middle stays uncovered.
                const uint32_t next = (i + 1) % 4;
                mesh.triangles.push_back({i, next, 4 + next});
                mesh.triangles.push_back({i, 4 + next, 4 + i});
            }
        } else {
            corners(quad.inset);
            mesh.triangles = {{0, 1, 2}, {0, 2, 3}};
        }
        // No triangle count is set, so AddMesh stretches the material over all triangles, be they
        // two or eight.
        sDescMaterial material;
        material.stages.push_back({quad.texture, quad.address});
        mesh.materials = {material};
        return true;
    }

    // Appends the mesh's vertices to the buffer of its format and its triangles to the common
    // index list, then its materials, key times, clips and animation. The mesh record itself is
    // pushed last, once nothing can fail any more.
    bool AddMesh(const sDescMesh& desc, std::string& error) {
        // A working copy, because a quad gets its geometry here while the description stays const.
        sDescMesh geometry = desc;
        if (desc.quad && !QuadGeometry(desc, geometry, error))
            return false;

        cSceneMesh mesh;
        mesh.name = Name(geometry.name);
        mesh.vertexBuffer = VertexBuffer(geometry.fvf, geometry.declaration);
        // These references point into vectors that VertexBuffer may grow, so they are taken after
        // that call, and no buffer may be added while they are in use.
        sSceneVertexBufferRecord& record = m_file.vertexBuffers[mesh.vertexBuffer];
        std::vector<uint8_t>& data = m_file.vertexData[mesh.vertexBuffer];
        // Meshes of one format lie one after the other in the same buffer: if the first has 4
        // vertices, the second starts at 4.
        mesh.vertices.first = record.vertexCount;
        cBox box;
        for (const sDescVertex& v : geometry.vertices) {
            // The components follow the fixed order of a flexible vertex format: position, normal,
            // diffuse colour, texture coordinates. A different order would not match the format
            // code or the declaration derived from it.
            if (geometry.fvf & FVF_XYZ) {
                PutFloat(data, v.position.x);
                PutFloat(data, v.position.y);
                PutFloat(data, v.position.z);
                box.AddPoint(v.position);
            }
            if (geometry.fvf & FVF_NORMAL) {
                PutFloat(data, v.normal.x);
                PutFloat(data, v.normal.y);
                PutFloat(data, v.normal.z);
            }
            if (geometry.fvf & FVF_DIFFUSE)
                PutU32(data, v.colour);
            for (const sSceneFloat2& uv : v.textureSets) {
                PutFloat(data, uv.x);
                PutFloat(data, uv.y);
            }
        }
        record.vertexCount += static_cast<uint32_t>(geometry.vertices.size());
        mesh.vertices.end = record.vertexCount;
        // Without positions or vertices the box stays empty, and the mesh keeps its default
        // bounds.
        if (!box.IsEmpty()) {
            mesh.boxMin = box.m_min;
            mesh.boxMax = box.m_max;
        }

        mesh.indices.first = static_cast<uint32_t>(m_indices.size());
        for (const cDescTriangle& triangle : geometry.triangles)
            for (uint32_t corner : triangle) {
                // Corners are stored relative to the mesh's own first vertex, so the 16-bit limit
                // applies to one mesh and not to the whole buffer. A larger corner would be cut
                // short by the cast below.
                if (corner >= geometry.vertices.size() || corner > 0xFFFF)
                    return Fail(desc.line,
                                "mesh \"" + desc.name + "\": triangle corner " + std::to_string(corner) +
                                    " of " + std::to_string(geometry.vertices.size()) + " vertices",
                                error);
                m_indices.push_back(static_cast<uint16_t>(corner));
            }
        mesh.indices.end = static_cast<uint32_t>(m_indices.size());

        mesh.materials.first = static_cast<uint32_t>(m_a.materials.size());
        const uint32_t triangles = static_cast<uint32_t>(geometry.triangles.size());
        for (const sDescMaterial& desc_material : geometry.materials) {
            // Without a count the material runs to the last triangle: of 10 triangles, a first of
            // 4 leaves 6. A first of 12 gives 0 here instead of wrapping round, and the check
            // below then rejects it.
            const uint32_t count = desc_material.triangleCount.value_or(
                triangles > desc_material.firstTriangle ? triangles - desc_material.firstTriangle : 0);
            // The sum is made in 64 bits, as two large 32-bit values could wrap round and pass.
            if (uint64_t(desc_material.firstTriangle) + count > triangles)
                return Fail(desc.line,
                            "mesh \"" + desc.name + "\": material triangles outside its " +
                                std::to_string(triangles) + " triangles",
                            error);
            cSceneMaterial material;
            // Counts indices in the common buffer, not within the mesh: a mesh whose indices start
            // at 30 and a material from triangle 2 give 36.
            material.startIndex = mesh.indices.first + 3 * desc_material.firstTriangle;
            material.triangleCount = count;
            // Address records up to the last stage that gives one; earlier
            // stages without one wrap.
            size_t addressed = 0;
            // With three stages of which only the second gives an address, addressed becomes 2:
            // stage 0 gets a default record to keep the positions aligned, and stage 2 gets none.
            for (size_t s = 0; s < desc_material.stages.size(); ++s)
                if (desc_material.stages[s].address)
                    addressed = s + 1;
            material.stageAddresses.first = static_cast<uint32_t>(m_a.stageAddresses.size());
            for (size_t s = 0; s < addressed; ++s)
                m_a.stageAddresses.push_back(desc_material.stages[s].address.value_or(cSceneStageAddress{}));
            material.stageAddresses.end = static_cast<uint32_t>(m_a.stageAddresses.size());
            material.textures.first = static_cast<uint32_t>(m_a.textureNames.size());
            for (const sDescStage& stage : desc_material.stages)
                m_a.textureNames.push_back(Name(stage.texture));
            material.textures.end = static_cast<uint32_t>(m_a.textureNames.size());
            m_a.materials.push_back(material);
        }
        mesh.materials.end = static_cast<uint32_t>(m_a.materials.size());

        mesh.keyTimes.first = static_cast<uint32_t>(m_a.keyTimes.size());
        m_a.keyTimes.insert(m_a.keyTimes.end(), geometry.keyTimes.begin(), geometry.keyTimes.end());
        mesh.keyTimes.end = static_cast<uint32_t>(m_a.keyTimes.size());
        mesh.clips.first = static_cast<uint32_t>(m_a.clips.size());
        for (const sDescClip& c : geometry.clips)
            m_a.clips.push_back({Name(c.name), c.start, c.end, c.length, c.flags});
        mesh.clips.end = static_cast<uint32_t>(m_a.clips.size());
        // Passes the copy and not desc, so that the checks against the vertex count see the
        // corners generated for a quad.
        if (!AddMeshAnimation(geometry, mesh, error))
            return false;
        m_a.meshes.push_back(mesh);
        return true;
    }

    static sSceneRange Range(size_t first, size_t end) {
        return {static_cast<uint32_t>(first), static_cast<uint32_t>(end)};
    }

    // Sets the animation kind and the index into the array of that kind. A mesh without animation
    // keeps the defaults of its record.
    bool AddMeshAnimation(const sDescMesh& desc, cSceneMesh& mesh, std::string& error) {
        const int kinds = (desc.morphs.empty() ? 0 : 1) + (desc.frames ? 1 : 0) + (desc.skin ? 1 : 0);
        if (kinds > 1)
            return Fail(desc.line, "mesh \"" + desc.name + "\": one kind of animation at most", error);
        if (!desc.morphs.empty())
            return AddMorph(desc, mesh, error);
        if (desc.frames) {
            mesh.animationKind = GSCENE_ANIMATION_FRAMES;
            mesh.animationIndex = static_cast<uint32_t>(m_a.frameAnimations.size());
            m_a.frameAnimations.push_back(
                {desc.frames->stepU, desc.frames->stepV, desc.frames->count, desc.frames->perRow});
        }
        if (desc.skin)
            return AddSkin(desc, mesh, error);
        return true;
    }

    // Builds a chain of ranges: the animation is a range of channels, a channel has a range of
    // keys, and a key is a range of values in float3s for positions and normals or in float2s for
    // texture sets.
    bool AddMorph(const sDescMesh& desc, cSceneMesh& mesh, std::string& error) {
        const size_t keyCount = desc.keyTimes.size();
        const size_t channelsFirst = m_a.morphChannels.size();
        for (const sDescMorph& morph : desc.morphs) {
            const bool float3 = morph.kind <= 1;
            const uint32_t needed = float3 ? (morph.kind == 0 ? FVF_XYZ : FVF_NORMAL) : 0;
            const uint32_t sets = (desc.fvf & FVF_TEXCOUNT_MASK) >> FVF_TEXCOUNT_SHIFT;
            // Texture sets count from 1 and kind minus 2 is the set's number. With one set in the
            // format, kind 3 passes as set 1 and kind 4 fails as set 2.
            if ((float3 && !(desc.fvf & needed)) || (!float3 && morph.kind - 2 > sets))
                return Fail(morph.line, "morph of \"" + desc.name + "\": its vertices lack that element",
                            error);
            if (morph.keys.size() != keyCount)
                return Fail(morph.line,
                            "morph of \"" + desc.name + "\": " + std::to_string(morph.keys.size()) +
                                " keys for " + std::to_string(keyCount) + " key times",
                            error);
            cSceneMorphChannel channel;
            channel.kind = morph.kind;
            const size_t keysFirst = m_a.morphKeys.size();
            for (const std::vector<cVector3>& values : morph.keys) {
                // Each key is measured against the first one, which itself is bound only by the
                // vertex count. Fewer values than vertices are allowed; they belong to the leading
                // vertices.
                if (values.size() != morph.keys[0].size() || values.size() > desc.vertices.size())
                    return Fail(morph.line,
                                "morph of \"" + desc.name +
                                    "\": every key gives the same number of values, at most one per vertex",
                                error);
                const size_t first = float3 ? m_a.float3s.size() : m_a.float2s.size();
                for (const cVector3& v : values) {
                    if (float3)
                        m_a.float3s.push_back(v);
                    else
                        m_a.float2s.push_back({v.x, v.y});
                }
                m_a.morphKeys.push_back(Range(first, float3 ? m_a.float3s.size() : m_a.float2s.size()));
            }
            channel.keys = Range(keysFirst, m_a.morphKeys.size());
            m_a.morphChannels.push_back(channel);
        }
        mesh.animationKind = GSCENE_ANIMATION_MORPH;
        mesh.animationIndex = static_cast<uint32_t>(m_a.morphAnimations.size());
        m_a.morphAnimations.push_back(Range(channelsFirst, m_a.morphChannels.size()));
        return true;
    }

    // The bone's pose as a matrix: scale, then rotation, then position.
    static cMatrix BonePose(const sDescBone& bone) {
        cMatrix local;
        cQuaternion(bone.rotation.x, bone.rotation.y, bone.rotation.z, bone.rotation.w).ToMatrix(local);
        // Vectors are rows here, so scaling whole rows applies the scale before the rotation: a
        // scale of (2, 1, 1) doubles row 0 alone. The translation is put in afterwards and
        // therefore stays unscaled.
        const float axes[3] = {bone.scale.x, bone.scale.y, bone.scale.z};
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                local(row, column) *= axes[row];
        local.PutTranslation(bone.position);
        return local;
    }

    // Stores the bones twice: as a hierarchy in breadth-first order and as skin bones in the order
    // of the text. Bone ids, palette indices and track ids all use the text order, which ties the
    // two together.
    bool AddSkin(const sDescMesh& desc, cSceneMesh& mesh, std::string& error) {
        const sDescSkin& skin = *desc.skin;
        const std::string what = "skin of \"" + desc.name + "\": ";
        if (!(desc.fvf & FVF_XYZ))
            return Fail(skin.line, what + "its vertices have no position", error);
        // All names are collected before any parent is looked up, so a bone may stand before its
        // parent in the text.
        std::map<std::string, uint32_t> byName;
        for (size_t b = 0; b < skin.bones.size(); ++b)
            if (!byName.try_emplace(skin.bones[b].name, static_cast<uint32_t>(b)).second)
                return Fail(skin.line, what + "bone \"" + skin.bones[b].name + "\" named twice", error);
        auto find = [&](const std::string& name, uint32_t& index) {
            const auto found = byName.find(name);
            if (found == byName.end())
                return Fail(skin.line, what + "no bone \"" + name + "\"", error);
            index = found->second;
            return true;
        };
        std::vector<std::vector<uint32_t>> children(skin.bones.size());
        std::vector<uint32_t> roots;
        for (size_t b = 0; b < skin.bones.size(); ++b) {
            uint32_t parent = 0;
            if (skin.bones[b].parent.empty())
                roots.push_back(static_cast<uint32_t>(b));
            else if (!find(skin.bones[b].parent, parent))
                return false;
            else
                children[parent].push_back(static_cast<uint32_t>(b));
        }
        // Breadth first, so that the roots and the children of each bone lie
        // one after the other; bind poses from the parents down.
        std::vector<uint32_t> order = roots;
        std::vector<cMatrix> world(skin.bones.size());
        for (uint32_t r : roots)
            world[r] = BonePose(skin.bones[r]);
        // order grows while it is walked, so it is read by index; an iterator would break when
        // push_back reallocates. A bone's parent has been placed before it, so the parent's world
        // matrix is ready when the child's is made.
        for (size_t i = 0; i < order.size(); ++i)
            for (uint32_t c : children[order[i]]) {
                world[c] = BonePose(skin.bones[c]) * world[order[i]];
                order.push_back(c);
            }
        // Bones in a loop cannot be reached from a root, so they are absent from order. Two bones
        // that name each other as parent leave 0 of 2.
        if (order.size() != skin.bones.size())
            return Fail(skin.line, what + "bones whose parents form a loop", error);
        const size_t bonesFirst = m_a.bones.size();
        // Maps a bone's text index to its place in m_a.bones. If bones 2 and 3 are children of
        // root 0, and bone 1 is a child of 2, the order is 0, 2, 3, 1: the root's children take
        // places 1 to 2 and bone 2's child takes place 3, counted from bonesFirst.
        std::vector<uint32_t> slot(skin.bones.size());
        for (size_t i = 0; i < order.size(); ++i)
            slot[order[i]] = static_cast<uint32_t>(bonesFirst + i);
        for (uint32_t b : order) {
            const sDescBone& desc_bone = skin.bones[b];
            cSceneBone bone;
            bone.boneId = b;
            bone.paletteIndex = b;
            bone.bindScale = desc_bone.scale;
            bone.bindPosition = desc_bone.position;
            bone.bindRotation = desc_bone.rotation;
            // A bone without children gets the empty range 0 to 0. Otherwise its children are
            // contiguous, so the first one's place and their number describe them all.
            const uint32_t firstChild = children[b].empty() ? 0 : slot[children[b].front()];
            bone.children = Range(firstChild, firstChild + children[b].size());
            m_a.bones.push_back(bone);
        }

        cSceneSkin record;
        record.rootBones = Range(bonesFirst, bonesFirst + roots.size());
        record.skinBones.first = static_cast<uint32_t>(m_a.skinBones.size());
        for (size_t b = 0; b < skin.bones.size(); ++b) {
            cSceneSkinBone skinBone;
            skinBone.name = Name(skin.bones[b].name);
            skinBone.inverseBind = world[b];
            // A scale of 0 on an axis, in the bone or in one of its ancestors, makes the matrix
            // singular, and no inverse exists.
            if (!skinBone.inverseBind.Invert())
                return Fail(skin.line, what + "bone \"" + skin.bones[b].name + "\" has a flat bind pose",
                            error);
            skinBone.influences.first = static_cast<uint32_t>(m_a.influences.size());
            // Goes through all influences once per bone and keeps those of bone b. That groups
            // them by bone in one contiguous range, in text order within it, however the text
            // mixes them.
            for (const sDescInfluence& influence : skin.influences) {
                uint32_t bone = 0;
                if (!find(influence.bone, bone))
                    return false;
                if (bone != b)
                    continue;
                if (influence.vertex >= desc.vertices.size())
                    return Fail(skin.line,
                                what + "influence on vertex " + std::to_string(influence.vertex) + " of " +
                                    std::to_string(desc.vertices.size()),
                                error);
                m_a.influences.push_back({influence.vertex, influence.weight});
            }
            skinBone.influences.end = static_cast<uint32_t>(m_a.influences.size());
            m_a.skinBones.push_back(skinBone);
        }
        record.skinBones.end = static_cast<uint32_t>(m_a.skinBones.size());

        record.boneTracks.first = static_cast<uint32_t>(m_a.boneTracks.size());
        const size_t keyCount = desc.keyTimes.size();
        for (const sDescTrack& desc_track : skin.tracks) {
            cSceneBoneTrack track;
            if (!find(desc_track.bone, track.boneId))
                return false;
            // A count of 0 means that the track leaves this channel out; its range then comes out
            // empty. A channel that is present needs one key per key time of the mesh.
            for (size_t count :
                 {desc_track.positions.size(), desc_track.rotations.size(), desc_track.scales.size()})
                if (count != 0 && count != keyCount)
                    return Fail(skin.line,
                                what + "track of \"" + desc_track.bone + "\" has " + std::to_string(count) +
                                    " keys for " + std::to_string(keyCount) + " key times",
                                error);
            auto add = [&]<class T>(std::vector<T>& values, const std::vector<T>& keys) {
                const size_t first = values.size();
                values.insert(values.end(), keys.begin(), keys.end());
                return Range(first, values.size());
            };
            // Scales and positions share float3s, so each list must be appended whole before the
            // next one starts.
            track.scaleKeys = add(m_a.float3s, desc_track.scales);
            track.rotationKeys = add(m_a.float4s, desc_track.rotations);
            track.positionKeys = add(m_a.float3s, desc_track.positions);
            m_a.boneTracks.push_back(track);
        }
        record.boneTracks.end = static_cast<uint32_t>(m_a.boneTracks.size());
        mesh.animationKind = GSCENE_ANIMATION_SKINNED;
        mesh.animationIndex = static_cast<uint32_t>(m_a.skins.size());
        m_a.skins.push_back(record);
        return true;
    }

    // Points go into the common float3s, and the corners stored in hitIndices count from the
    // shape's own first point. A shape without triangles gets an empty index range.
    bool AddHitShape(const sDescHitShape& desc, std::string& error) {
        if (desc.outline && desc.points.size() < 3)
            return Fail(desc.line, "hit shape \"" + desc.name + "\": an outline needs three corners", error);
        cSceneHitShape shape;
        shape.name = Name(desc.name);
        shape.kind = desc.outline ? kSceneHitOutline : 0;
        cBox box;
        shape.positions.first = static_cast<uint32_t>(m_a.float3s.size());
        for (const cVector3& p : desc.points) {
            m_a.float3s.push_back(p);
            box.AddPoint(p);
        }
        shape.positions.end = static_cast<uint32_t>(m_a.float3s.size());
        if (!box.IsEmpty()) {
            shape.boxMin = box.m_min;
            shape.boxMax = box.m_max;
        }
        shape.indices.first = static_cast<uint32_t>(m_a.hitIndices.size());
        for (const cDescTriangle& triangle : desc.triangles)
            for (uint32_t corner : triangle) {
                // The second test guards the cast to 16 bits below, which matters for shapes of
                // more than 65536 points.
                if (corner >= desc.points.size() || corner > 0xFFFF)
                    return Fail(desc.line,
                                "hit shape \"" + desc.name + "\": corner " + std::to_string(corner) + " of " +
                                    std::to_string(desc.points.size()) + " points",
                                error);
                m_a.hitIndices.push_back(static_cast<uint16_t>(corner));
            }
        shape.indices.end = static_cast<uint32_t>(m_a.hitIndices.size());
        m_a.hitShapes.push_back(shape);
        return true;
    }

    bool AddAnimation(const sDescAnimation& desc, std::string& error) {
        const auto& keys = desc.keys;
        if (keys.empty())
            return Fail(desc.line, "animation \"" + desc.name + "\" has no keys", error);
        // Equal neighbours are allowed: times of 0, 1, 1, 2 pass, while 0, 2, 1 fail.
        for (size_t k = 1; k < keys.size(); ++k)
            if (keys[k].time < keys[k - 1].time)
                return Fail(desc.line, "animation \"" + desc.name + "\": key times must not decrease", error);
        // A channel is on every key or on none: key i belongs to time i.
        const bool position = keys[0].position.has_value(), rotation = keys[0].rotation.has_value();
        // The first key decides which channels the animation has, and the others are compared with
        // it.
        const bool scale = keys[0].scale.has_value(), colour = keys[0].colour.has_value();
        for (const sDescKey& key : keys)
            if (key.position.has_value() != position || key.rotation.has_value() != rotation ||
                key.scale.has_value() != scale || key.colour.has_value() != colour)
                return Fail(desc.line, "animation \"" + desc.name + "\": every key gives the same channels",
                            error);

        cSceneObjectAnimation animation;
        animation.name = Name(desc.name);
        auto range = [](size_t first, size_t end) {
            return sSceneRange{static_cast<uint32_t>(first), static_cast<uint32_t>(end)};
        };
        // Object animations and meshes share the keyTimes array, each with a range of its own.
        const size_t times = m_a.keyTimes.size();
        for (const sDescKey& key : keys)
            m_a.keyTimes.push_back(key.time);
        animation.keyTimes = range(times, m_a.keyTimes.size());
        // The channel's values appended to their array (float3s or float4s).
        auto add = [&]<class T>(std::vector<T>& values, std::optional<T> sDescKey::*member) {
            const size_t first = values.size();
            // The check above made the channel uniform, so this appends either one value per key
            // or nothing, and in the second case the range is empty.
            for (const sDescKey& key : keys)
                if ((key.*member).has_value())
                    values.push_back(*(key.*member));
            return range(first, values.size());
        };
        animation.positions = add(m_a.float3s, &sDescKey::position);
        animation.rotations = add(m_a.float4s, &sDescKey::rotation);
        animation.scales = add(m_a.float3s, &sDescKey::scale);
        animation.colours = add(m_a.float4s, &sDescKey::colour);
        m_a.objectAnimations.push_back(animation);
        return true;
    }

    const sSceneDescription& m_d;
    const sSceneWriterOptions& m_options;
    sSceneFile& m_file;
    sSceneArrays& m_a;
    // From a string to its index in nameOffsets.
    std::map<std::string, uint32_t> m_names;
    // From a format code and its declaration flag to an index in vertexBuffers.
    std::map<std::pair<uint32_t, bool>, uint32_t> m_buffers;
    // Collects the indices of all meshes until Build moves them into the file.
    std::vector<uint16_t> m_indices;
};

}  // namespace

// The file is untouched when parsing fails, but may be partly filled when a later step does; use
// it only after true.
bool BuildSceneFile(std::string_view text, const sSceneWriterOptions& options, sSceneFile& file,
                    std::string& error) {
    sSceneDescription description;
    if (!ParseSceneDescription(text, description, error))
        return false;
    if (!cBuilder(description, options, file).Build(error))
        return false;
    // The built file must pass the loader's checks; a failure here is a
    // fault of the builder, not of the text.
    if (!ValidateSceneFile(file, "scene writer")) {
        error = "the built scene does not pass the loader's checks";
        return false;
    }
    return true;
}

// Returns an empty vector when writing fails. The bytes are copied out because the stream and its
// memory end with this function.
std::vector<uint8_t> SceneFileToBytes(const sSceneFile& file) {
    cMemoryStream stream;
    cSceneOutput out(stream, false);
    if (!WriteSceneFile(out, file))
        return {};
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetSize());
}

// Returns an empty vector on failure. error may be null; it is written only when the build fails,
// and success leaves it as it was. Without a texture folder, a quad must have its own size or a
// texture listed with one in the text.
std::vector<uint8_t> BuildSceneFromText(std::string_view text, std::string* error,
                                        const std::string& textureFolder) {
    sSceneWriterOptions options;
    options.textureFolder = textureFolder;
    sSceneFile file;
    std::string message;
    if (!BuildSceneFile(text, options, file, message)) {
        if (error)
            *error = message;
        return {};
    }
    return SceneFileToBytes(file);
}

#pragma once
// Texture animations: a flip-book drawn from one shared mesh. The resource
// (type "texure_animation", extension "texanim") holds a textured vertex
// buffer (x, y, z, u, v) and a 16-bit index buffer with every frame's
// triangles, the frame table (an index range with its texture and bounding
// box), the names of the textures the frames use, and named sequences of
// frames with durations. The file layout is described in
// TextureAnimationFile.h.
//
// A file that cannot be read or is damaged leaves an empty animation (no
// frames, no sequences, no textures) after one logged error. A frame whose
// texture index is out of range, and a sequence entry naming a frame without
// a record, are kept: the player simply does not draw them.

#include "engine/graphics/IndexBuffer.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/image/TextureAnimationFile.h"
#include "engine/resources/Resource.h"

#include <map>
#include <string>
#include <vector>

class cTextureAnimationResource : public cRegisteredResource<cTextureAnimationResource> {
public:
    cTextureAnimationResource(std::string name, cResourceSource source);
    ~cTextureAnimationResource() override;

    // Reads the file into fresh buffers and tables; false (logged) when the
    // bytes cannot be read or are damaged, leaving the animation empty.
    bool Load() override;
    // Keeps everything: the data is small and visuals keep pointing at it.
    bool Unload() override { return true; }
    const char* GetTypeName() const override { return "texure_animation"; }

    // Rescales the named sequence to a new total duration: every entry's
    // duration is scaled by new / old total and the end times are summed
    // again. A sequence whose total is 0 gets the new duration spread evenly
    // over its entries. Unknown names do nothing.
    void SetSequenceDuration(const std::string& name, float seconds);
    // Sets the named sequence's loop flag; unknown names do nothing.
    void SetSequenceLoop(const std::string& name, bool loop);

    // The frame record, or null when the number has none.
    const sTextureAnimationFrame* GetTextureAnimationFrame(int frame) const;
    // The named sequence, or null.
    const sTextureAnimationSequence* FindSequence(const std::string& name) const;

    const std::vector<sTextureAnimationFrame>& GetFrames() const { return m_frames; }
    const std::map<std::string, sTextureAnimationSequence>& GetSequences() const { return m_sequences; }
    const std::vector<std::string>& GetTextureNames() const { return m_textureNames; }
    cDirectXVertexBuffer& GetVertexBuffer() { return m_vertices; }
    cDirectXIndexBuffer& GetIndexBuffer() { return m_indices; }

private:
    // Empty buffers and tables.
    void Clear();

    cDirectXVertexBuffer m_vertices;
    cDirectXIndexBuffer m_indices;
    std::vector<sTextureAnimationFrame> m_frames;
    std::vector<std::string> m_textureNames;
    std::map<std::string, sTextureAnimationSequence> m_sequences;
};

// Registers the type "texure_animation" with its creator and the extension
// "texanim" with the resource manager.
void RegisterTextureAnimationType();

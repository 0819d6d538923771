#pragma once
// Writing ".texanim" files (the layout is described beside its reader,
// engine/image/TextureAnimationFile.h) and building flip-books: one quad
// per frame, each showing a whole texture.

#include "engine/image/TextureAnimationFile.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class cStream;

// Writes the data in the file layout; false when the stream takes fewer
// bytes or a table does not fit the layout (more than 65536 vertices).
bool WriteTextureAnimation(const sTextureAnimationData& data, cStream& out);

class cFlipBookBuilder {
public:
    // The texture's index in the name table, added when new.
    uint32_t AddTexture(const std::string& name);
    // A frame drawing the whole texture as a width x height quad whose
    // lower-left corner is at (x, y) (y grows upwards, as in the scene); its
    // box is the quad. Returns the frame number.
    int AddQuadFrame(uint32_t textureIndex, float x, float y, float width, float height);
    // A sequence of {frame number, duration in seconds}; a later sequence of
    // the same name replaces the earlier one.
    void AddSequence(const std::string& name, bool loop, const std::vector<std::pair<int, float>>& entries);

    const sTextureAnimationData& GetData() const { return m_data; }

private:
    sTextureAnimationData m_data;
};

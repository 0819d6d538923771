#pragma once
// The scene writer: a line-based text description (README.md) turned into a
// gscene file. The same records and write functions as the loader
// (engine/model/SceneFormat.h) make the bytes.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct sSceneFile;

struct sSceneWriterOptions {
    // Folder of the "<texture>.png" files that size quads without an explicit
    // size; empty: only "texture" lines and explicit sizes are known.
    std::string textureFolder;
};

// Parses the description and builds the file's content (header laid out).
// False with a message "line N: ..." in error when the text is wrong.
bool BuildSceneFile(std::string_view text, const sSceneWriterOptions& options, sSceneFile& file,
                    std::string& error);

// The bytes of the gscene file the description makes (little-endian,
// whatever the byte-swap flag); empty on error (message in *error when given).
std::vector<uint8_t> BuildSceneFromText(std::string_view text, std::string* error = nullptr,
                                        const std::string& textureFolder = {});

// The bytes of a file's content in the packed layout, little-endian.
std::vector<uint8_t> SceneFileToBytes(const sSceneFile& file);

#pragma once
// The small XML description a flip-book is written from:
//
//   <flip_book>
//     <frame texture="demo_flipbook_0" x="-32" y="-32"/>
//     <frame texture="demo_flipbook_1" x="-32" y="-32" width="64" height="64"/>
//     <sequence name="loop" loop="true">
//       <entry frame="0" duration="0.25"/>
//       ...
//     </sequence>
//   </flip_book>
//
// A frame is a quad showing its whole texture with its lower-left corner at
// (x, y) (default 0 0). Its size is "width" and "height" when both are given,
// else the size of the texture's image file: "file" (default the texture
// name with ".png") in the texture folder. Textures enter the name table in
// the order frames first use them. A sequence's "loop" is "1" or "true".
// Numbers are read in the C locale; anything malformed is an error.

#include "tools/texanim_writer/TextureAnimationWriter.h"

#include <string>

class cXmlNode;

// Adds the description's frames and sequences to the builder. False with a
// message in error (naming the element) on the first fault.
bool ReadFlipBookDescription(const cXmlNode& root, const std::string& textureFolder,
                             cFlipBookBuilder& builder, std::string& error);

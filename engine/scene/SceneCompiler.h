#pragma once
// The scene model compiler: turns the XML source form of a scene model (a
// ".rscene" file, or a "scene_resource" element of a ".resource" list) into
// the compiled arrays of SceneModel.h.
//
// The source: the root element's own tag and attributes are not read; each
// child element is a top-level node. A node element's tag is its object type
// keyword ("object", "camera", "button", ...) and its attributes are, in
// document order:
//
//   name         node name (what FindNode paths are made of)
//   shader_req   "must_be" 1, "must_not_be" 2, any other text 0 (always built)
//   local        twelve numbers: the first three columns of the four rows of
//                the local matrix, row by row (the fourth column is 0 0 0 1;
//                numbers that are missing are 0)
//   model        model name, kept as written
//   motion       keyframe binding "<scene file>.<object>", stored lower-cased
//   enable       "1" or "true" (exactly) for true, anything else false
//   visible      the same
//   color        up to four numbers alpha, red, green, blue (missing ones 1)
//   any other    a property: name and value, given to the object when built
//
// Its child elements: "animation" (attributes "name", "speed" 1 when absent)
// adds a motion; "add_motion" (attributes "name", "first", "last", "length"
// 0 when absent, "loop" a flag) adds a clip; any other element is a child
// node. Defaults: no name, always built, identity matrix, no model, no
// motion, enabled, visible, white.
//
// The source still compiles when an attribute is odd (the rules above say
// what it reads as), but each oddity a content author would want to know of
// is logged as a warning naming the file, the node path and the attribute:
//   "menu.rscene: node menu/panel/ok: attribute "visible": "True" reads as false ..."
// Unnamed nodes appear in the path as "<tag>#<position among its siblings>".

#include "engine/scene/SceneNode.h"

#include <memory>
#include <string>
#include <string_view>

class cSceneModel;
class cXmlNode;

// Compiles the children of root into a model whose root node is named
// rootName, of type "object", identity, white, visible and enabled. Strings,
// matrices and colours are stored once each, in the order first met, so
// string 0 is rootName, string 1 "object", matrix 0 the identity and colour 0
// white. sourceName names the source in warnings. Never null.
std::unique_ptr<cSceneModel> CompileSceneModel(const cXmlNode& root, const std::string& rootName,
                                               const std::string& sourceName);
// As above, counting the warnings logged into warnings.
std::unique_ptr<cSceneModel> CompileSceneModel(const cXmlNode& root, const std::string& rootName,
                                               const std::string& sourceName, int& warnings);

// The "shader_req" reading: SCENE_MUST_BE, SCENE_MUST_NOT_BE or SCENE_ALWAYS.
int ParseNodeCondition(std::string_view text);
// The "color" reading: up to four numbers into alpha, red, green, blue in
// that order; channels without a number keep their value. Returns how many
// numbers were read; rest (when given) is set to what follows the last one.
int ParseColour4(const char* text, sSceneColour& colour, const char** rest = nullptr);

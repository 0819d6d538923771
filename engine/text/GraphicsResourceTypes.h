#pragma once
// The resource types of the graphics layers (engine/graphics, engine/image,
// engine/text), registered with the resource manager in one place, here at
// the top of them: the game's start-up calls this for the running game and
// for the pack command alike, which runs without the graphics service but
// must store every resource under its own type (fonts in their binary form,
// textures as textures).
//
// Order: "texture", "alpha_texture", "jimg_texture", "jpg_texture",
// "dds_texture", "font", "fx", "glsl", "ps3shader", "texure_animation".
// Registering again replaces the same entries.
void RegisterGraphicsResourceTypes();

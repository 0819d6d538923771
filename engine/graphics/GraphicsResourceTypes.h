#pragma once
// The resource types of the graphics layer, registered with the resource
// manager in one place: the graphics service's constructor calls this, and
// so does the pack command, which runs without the graphics service but
// must store every resource under its own type (fonts in their binary form,
// textures as textures).
//
// Order: "texture", "alpha_texture", "jimg_texture", "jpg_texture",
// "dds_texture", "font", "fx", "glsl", "ps3shader", "texure_animation".
// Registering again replaces the same entries.
void RegisterGraphicsResourceTypes();

#pragma once
// The text descriptions particle_writer turns into "psys" and "emitter"
// files. One statement a line, words separated by blanks, "#" starts a
// comment; numbers are read in the C locale. The first statement names the
// file kind.
//
//   psys
//   burst_count 12           burst_period 0.5      spin_scale 1
//   window 0 10              (start, length)
//   life 1.5 0.2             speed 2 0.1           size 24 0.3
//   spin 2 0.5               angle 0 0             (value, relative spread)
//   polar 0 0.6              azimuth 0 3.14        (value, absolute spread)
//   gravity 0 -0.2 0         fade 0.1 0.4          (in, out)
//   texture spark
//   color_key 0 1 1 1 1      (time, red, green, blue, alpha; ascending times)
//   sequence play 2 once     (name, length, "once" or "loop")
//
//   emitter
//   texture spark
//   animation fountain       loop 1
//   group                    (starts the next group)
//   modifier group|particle ATTRIBUTE KIND [alternative] : VALUES...
//
// ATTRIBUTE is a number 0..20 or a name (position velocity acceleration
// angle angular_velocity angular_acceleration acceleration_factor size
// color spawn_rate life position_x .. position_z velocity_x .. velocity_z
// acceleration_x .. acceleration_z spawn_box); KIND is 0..8. VALUES are the
// keys in stored order: time then the value (scalar), time x y z (vector),
// time a r g b (colour).
//
// Readers answer false with a message naming the line.

#include "engine/particles/EmitterData.h"
#include "engine/particles/PsysData.h"

#include <string>

bool ReadPsysDescription(const std::string& text, cParticleSystemDef& out, std::string& error);
bool ReadEmitterDescription(const std::string& text, cEmitterData& out, std::string& error);
// "psys", "emitter", or empty when the first statement is neither.
std::string DescriptionKind(const std::string& text);

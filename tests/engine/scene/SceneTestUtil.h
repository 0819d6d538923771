/*
 * Turns XML text into a model and a model into text, so that two models can be compared as strings
 * with a readable difference. CompileText feeds the parser and the compiler in turn; DumpModel
 * walks the arrays in a fixed order and changes nothing.
 */
#pragma once
// Helpers of the scene model tests: compiling XML text and a readable dump
// of every array of a model.

#include "engine/resources/Xml.h"
#include "engine/scene/SceneCompiler.h"
#include "engine/scene/SceneModel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>

inline std::unique_ptr<cSceneModel> CompileText(const std::string& xml, const std::string& name = "menu",
                                                int* warnings = nullptr) {
    // The document ends with this function, so the returned model must not point into it.
    cXmlDocument document;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has to
    // return one.
    EXPECT_TRUE(document.LoadFromMemory(xml.data(), xml.size(), name + ".rscene"));
    int count = 0;
    auto model = CompileSceneModel(document.GetRoot(), name, name + ".rscene", count);
    if (warnings)
        *warnings = count;
    return model;
}

// Equal dumps mean equal arrays (floats by their bits).
inline std::string DumpModel(const cSceneModel& model) {
    std::ostringstream out;
    out << "strings";
    for (uint32_t i = 0; i < model.GetStringCount(); ++i)
        out << " [" << model.GetString(static_cast<int32_t>(i)) << "]@" << model.stringOffsets[i];
    out << " bytes " << model.stringBytes.size() << "\n";
    // Bits are printed because decimal output rounds: two nearly equal floats could print alike,
    // and 0 and -0 compare equal.
    auto bits = [](float f) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        return u;
    };
    // "linked 1" says that the node's back pointer names this very model; a pointer left on
    // another model would print 0.
    for (const cSceneNode& n : model.nodes)
        out << "node c" << n.firstChild << "-" << n.endChild << " m" << n.firstMotion << "-" << n.endMotion
            << " p" << n.firstProperty << "-" << n.endProperty << " k" << n.firstClip << "-" << n.endClip
            << " " << n.name << "," << n.type << "," << n.modelName << "," << n.motion << " x" << n.matrix
            << " c" << n.colour << " ?" << n.condition << " " << n.visible << n.enable << " linked "
            << (n.model == &model) << "\n";
    for (const cMatrix& m : model.matrices) {
        out << "matrix";
        for (float f : m.m)
            out << " " << bits(f);
        out << "\n";
    }
    for (const sSceneColour& c : model.colours)
        out << "colour " << bits(c.r) << " " << bits(c.g) << " " << bits(c.b) << " " << bits(c.a) << "\n";
    for (const cSceneMotion& m : model.motions)
        out << "motion " << m.name << " " << bits(m.speed) << "\n";
    for (const cSceneProperty& p : model.properties)
        out << "property " << p.name << " " << p.value << "\n";
    // Clips carry a back pointer too, needed to resolve their names.
    for (const cSceneClip& c : model.clips)
        out << "clip " << c.name << " " << bits(c.first) << " " << bits(c.last) << " " << bits(c.length)
            << " " << c.loop << " linked " << (c.model == &model) << "\n";
    return out.str();
}

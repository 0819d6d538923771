#pragma once
// The "effect_harness" object: a script-like driver for demo screens and
// tests. It plays a small timed program on the visuals of its sibling objects.
// Its "program" property holds steps separated by ';', words by blanks:
//
//   AT OBJECT NAME [delay SECONDS]   AT seconds after the harness's first
//                                    update, play NAME on OBJECT's visual (an
//                                    effect's own name starts or restarts it,
//                                    "interrupt" lets its particles die out);
//                                    with "delay", OBJECT's "delay" property
//                                    is set first
//   every SECONDS                    the program starts over that often
//
// Steps due in one update run in the order written. A program that cannot be
// read is logged once and plays nothing; a step whose object is missing is
// logged and skipped. Ownership: the tree owns the harness; it holds no
// pointers between updates. Main thread only.

#include "engine/scene/FactoryRegistry.h"
#include "engine/scene/GameObject.h"

#include <optional>
#include <string>
#include <vector>

struct sEffectStep {
    float at = 0.0f;
    std::string object;
    std::string name;
    std::optional<float> delay;
};

struct sEffectProgram {
    std::vector<sEffectStep> steps;
    // 0: the program runs once.
    float period = 0.0f;
};

// False with error ("step N: ...") when the text is not a valid program.
bool ParseEffectProgram(const std::string& text, sEffectProgram& out, std::string& error);

class cEffectHarness : public cGameObject {
public:
    static constexpr const char* kTypeName = "effect_harness";

    cEffectHarness(const std::string& name, cGameObject* parent);

    const char* GetTypeName() const override { return kTypeName; }
    void Update(float dt) override;

    const sEffectProgram& GetProgram() const { return m_program; }

private:
    void SetProgram(const std::string& text);
    void GetProgramText(std::string& out) const { out = m_programText; }
    void RunStep(const sEffectStep& step);

    std::string m_programText;
    sEffectProgram m_program;
    float m_time = 0.0f;
    size_t m_next = 0;
};

void RegisterEffectHarnessType(cFactoryRegistry& registry);

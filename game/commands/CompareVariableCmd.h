#pragma once
// "compare_variable": tests conditions on script variables and answers
// "true" or "false" for its children's result gate.
//
// Each item's "name" is one condition: left operand, operator ("==", "!=",
// "<", "<=", ">", ">="), right operand, for example "#global.keys >= 3".
// An operand starting with "#" is a variable path, one of digits and dots a
// number, anything else a text. When either side is (or holds) a number,
// both are read as numbers (a text that is no number reads as 0), otherwise
// they compare as byte strings. Every condition must hold; none at all
// holds. A condition with another operator, or none, never holds.
//
// The hint search lets only the branch that the current answer opens report.

#include "game/script/Command.h"

#include <cstdint>
#include <string>
#include <vector>

// How an operand is read.
enum class eOperandKind : int32_t {
    Variable = 0,  // written with a leading "#", removed
    Number = 1,    // digits and dots only, at least one digit
    Text = 2,      // anything else, the empty text included
};

enum class eCompareOp : int32_t {
    Equal = 0,
    NotEqual = 1,
    Less = 2,
    LessEqual = 3,
    Greater = 4,
    GreaterEqual = 5,
    Invalid = 6,  // any other operator text: the condition never holds
};

struct sCompareCondition {
    std::string lhs;
    eOperandKind lhsKind = eOperandKind::Text;
    std::string rhs;
    eOperandKind rhsKind = eOperandKind::Text;
    eCompareOp op = eCompareOp::Invalid;
};

// Removes a leading "#" (a variable) and says how the text reads.
eOperandKind ClassifyOperand(std::string& text);

class cCompareVariableCmd : public cCommand {
public:
    static const char* Keyword();

    void Start() override;
    eCommandCode Update() override { return eCommandCode::Done; }
    bool ParseItem(const cXmlNode& item) override;
    const char* GetKeyword() const override { return Keyword(); }
    void CollectHints(cHintNode& node) override;
    // The base text, then "(" and each condition as lhs, operator, rhs, ",", then ")".
    void Describe(std::string& text) override;

    // Every condition holds now.
    bool Evaluate() const;
    const std::vector<sCompareCondition>& GetConditions() const { return m_conditions; }

private:
    bool Holds(const sCompareCondition& condition) const;

    std::vector<sCompareCondition> m_conditions;
};

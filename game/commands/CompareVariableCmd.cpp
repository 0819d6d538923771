/*
 * Parses each item into a condition once, then tests the conditions against the script variables
 * whenever an answer is needed. ParseItem splits the text and classifies both operands; Holds
 * fetches the current values, classifies them again and picks a numeric or a text comparison.
 * Start stores the answer in m_result, while CollectHints evaluates afresh, so the two can differ
 * if a variable has changed in between.
 */
#include "game/commands/CompareVariableCmd.h"

#include "core/NumberText.h"
#include "engine/resources/Xml.h"
#include "game/commands/CommandSupport.h"
#include "game/commands/ScriptText.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr std::string_view kOperatorChars = "!<=>";

struct sOperatorName {
    std::string_view text;
    eCompareOp op;
};
constexpr sOperatorName kOperators[] = {
    {"==", eCompareOp::Equal},     {"!=", eCompareOp::NotEqual}, {"<", eCompareOp::Less},
    {"<=", eCompareOp::LessEqual}, {">", eCompareOp::Greater},   {">=", eCompareOp::GreaterEqual},
};

// The whole run of operator characters must match, so "=", "=>" and "===" are all Invalid.
eCompareOp FindOperator(std::string_view text) {
    for (const sOperatorName& name : kOperators) {
        if (name.text == text)
            return name.op;
    }
    return eCompareOp::Invalid;
}

// The "?" is what Describe prints for an Invalid condition.
std::string_view OperatorText(eCompareOp op) {
    for (const sOperatorName& name : kOperators) {
        if (name.op == op)
            return name.text;
    }
    return "?";
}

// Used with floats and with strings, so both kinds of comparison share one meaning of each
// operator.
template <class T>
bool Compare(const T& a, const T& b, eCompareOp op) {
    switch (op) {
    case eCompareOp::Equal:
        return a == b;
    case eCompareOp::NotEqual:
        return a != b;
    case eCompareOp::Less:
        return a < b;
    case eCompareOp::LessEqual:
        return a <= b;
    case eCompareOp::Greater:
        return a > b;
    case eCompareOp::GreaterEqual:
        return a >= b;
    // Leaves the switch for the false below, so an unknown operator fails whatever the operands
    // are.
    case eCompareOp::Invalid:
        break;
    }
    return false;
}

}  // namespace

eOperandKind ClassifyOperand(std::string& text) {
    // An empty text has no front() to look at, and all_of would call it numeric.
    if (text.empty())
        return eOperandKind::Text;
    if (text.front() == '#') {
        text.erase(0, 1);
        return eOperandKind::Variable;
    }
    // Both tests are needed: "." passes this one but has no digit. "12.5" is a Number, while "-5"
    // is Text because the minus sign is not accepted.
    const bool numeric =
        std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
    const bool hasDigit = std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    return numeric && hasDigit ? eOperandKind::Number : eOperandKind::Text;
}

// The static makes the lookup, and its possible error log, happen on the first call only.
const char* cCompareVariableCmd::Keyword() {
    static const char* const keyword = FactoryKeyword("compare_variable");
    return keyword;
}

bool cCompareVariableCmd::ParseItem(const cXmlNode& item) {
    const std::string text = GetXmlAttribute(&item, "name", "");
    // For "#global.keys >= 3" opStart is 13 and opEnd 15, giving "#global.keys", ">=" and "3". The
    // min turns npos into the text's length, so a text without an operator becomes all left side,
    // with an empty operator that FindOperator rejects.
    const size_t opStart = std::min(text.find_first_of(kOperatorChars), text.size());
    const size_t opEnd = std::min(text.find_first_not_of(kOperatorChars, opStart), text.size());

    sCompareCondition condition;
    condition.lhs = TrimControlAndBlank(std::string_view(text).substr(0, opStart));
    condition.rhs = TrimControlAndBlank(std::string_view(text).substr(opEnd));
    // Classifying comes after trimming, because a leading blank would hide the "#" and make a
    // number read as text.
    condition.lhsKind = ClassifyOperand(condition.lhs);
    condition.rhsKind = ClassifyOperand(condition.rhs);
    condition.op = FindOperator(std::string_view(text).substr(opStart, opEnd - opStart));
    m_conditions.push_back(std::move(condition));
    // A malformed condition is kept too, and then makes the whole command answer "false".
    return true;
}

bool cCompareVariableCmd::Holds(const sCompareCondition& condition) const {
    // Working copies, since ClassifyOperand may strip a "#" from them and the stored condition
    // must stay reusable.
    std::string left;
    std::string right;
    if (condition.lhsKind == eOperandKind::Variable)
        GetVariable(condition.lhs, left);
    else
        left = condition.lhs;
    if (condition.rhsKind == eOperandKind::Variable)
        GetVariable(condition.rhs, right);
    else
        right = condition.rhs;

    // A value read from a variable is classified anew; a written number
    // stays a number.
    const eOperandKind leftKind =
        condition.lhsKind == eOperandKind::Number ? eOperandKind::Number : ClassifyOperand(left);
    const eOperandKind rightKind =
        condition.rhsKind == eOperandKind::Number ? eOperandKind::Number : ClassifyOperand(right);
    // One numeric side is enough. A variable holding "10" is greater than a written 9 here,
    // whereas as bytes "10" would sort before "9".
    if (leftKind == eOperandKind::Number || rightKind == eOperandKind::Number)
        return Compare(ReadLeadingFloat(left), ReadLeadingFloat(right), condition.op);
    // std::string compares by unsigned bytes, a shorter prefix first.
    return Compare(left, right, condition.op);
}

bool cCompareVariableCmd::Evaluate() const {
    return std::all_of(m_conditions.begin(), m_conditions.end(),
                       [this](const sCompareCondition& condition) { return Holds(condition); });
}

void cCompareVariableCmd::Start() {
    m_result = Evaluate() ? "true" : "false";
}

void cCompareVariableCmd::CollectHints(cHintNode& node) {
    CollectBranchHints(node, Evaluate() ? "true" : "false");
}

void cCompareVariableCmd::Describe(std::string& text) {
    cCommand::Describe(text);
    text += '(';
    // Variables appear without their "#", which parsing removed: "#global.keys >= 3" prints as
    // "(global.keys>=3,)".
    for (const sCompareCondition& condition : m_conditions) {
        text += condition.lhs;
        text += OperatorText(condition.op);
        text += condition.rhs;
        text += ',';
    }
    text += ')';
}

#pragma once
// A callback held by the application: activation handlers (told 1 when the
// application becomes active, 0 when inactive), the orientation handler (told
// the new orientation), the close handler (told the quit flag) and the
// double-click handlers (told the button's handler index).
//
// A handler names who registered it and which of its operations it is, so a
// service that registers the same handler twice is listed once and can
// remove it by building it again.

#include <functional>
#include <utility>

class cAppHandler {
public:
    using Function = std::function<void(int value)>;

    cAppHandler() = default;
    cAppHandler(const void* target, int operation, Function function)
        : m_target(target), m_operation(operation), m_function(std::move(function)) {}

    bool IsEmpty() const { return !m_function; }
    void Invoke(int value) const {
        if (m_function)
            m_function(value);
    }

    // Equal when both are empty, or both name the same target and operation.
    bool operator==(const cAppHandler& other) const {
        if (IsEmpty() || other.IsEmpty())
            return IsEmpty() == other.IsEmpty();
        return m_target == other.m_target && m_operation == other.m_operation;
    }

    const void* GetTarget() const { return m_target; }

private:
    const void* m_target = nullptr;
    int m_operation = 0;
    Function m_function;
};

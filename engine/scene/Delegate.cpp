/*
 * Tests whether two handles stand for the same handler.
 */
#include "engine/scene/Delegate.h"

bool operator==(const cDelegateHandle& a, const cDelegateHandle& b) {
    if (a.IsEmpty() || b.IsEmpty())
        return a.IsEmpty() && b.IsEmpty();
    if (a.Get() == b.Get())
        return true;
    // The kind must match before IsSameOperation runs, because cMemberDelegate casts the other
    // delegate without checking.
    return a->GetTarget() == b->GetTarget() && a->GetKind() == b->GetKind() && a->IsSameOperation(*b);
}

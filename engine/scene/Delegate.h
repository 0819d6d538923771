#pragma once
// Handlers: event handlers of scene objects, completion handlers of the
// deferred-attach queue and activation handlers are all delegates, called
// with the object concerned (possibly null) and kept through a shared handle
// so that the one who registered a handler and the one who fires it may drop
// it in either order.

#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>

class cGameObject;

// A counted reference; empty when default-constructed. The count is atomic,
// so a handle may be copied on a loader thread while the main thread holds
// another copy. Property bindings use it too.
template <class T>
class cSharedHandle {
public:
    cSharedHandle() = default;
    cSharedHandle(std::nullptr_t) {}
    // Takes ownership of a newly allocated object.
    explicit cSharedHandle(T* object) : m_object(object) {}
    template <class U>
    cSharedHandle(const cSharedHandle<U>& other) : m_object(other.Shared()) {}

    T* Get() const { return m_object.get(); }
    T* operator->() const { return m_object.get(); }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    bool IsEmpty() const { return m_object == nullptr; }
    void Reset() { m_object.reset(); }

    const std::shared_ptr<T>& Shared() const { return m_object; }

private:
    std::shared_ptr<T> m_object;
};

// The object side of a handler. Two delegates are the same handler when they
// call the same operation on the same target; GetKind tells delegate classes
// apart before IsSameOperation compares the bound operations.
class cDelegate {
public:
    // The object the operation is called on; null for free functions.
    virtual const void* GetTarget() const = 0;
    virtual const std::type_info& GetKind() const = 0;
    virtual ~cDelegate() = default;
    // Runs the handler. Most callers ignore the result.
    virtual bool Invoke(cGameObject* object) = 0;
    // Called only on delegates of the same kind and target.
    virtual bool IsSameOperation(const cDelegate& other) const = 0;
};

using cDelegateHandle = cSharedHandle<cDelegate>;

// Equal when both are empty, or their delegates have the same target and
// the same bound operation (copies of one handle are always equal).
bool operator==(const cDelegateHandle& a, const cDelegateHandle& b);

// A member function of a target object.
template <class T>
class cMemberDelegate : public cDelegate {
public:
    using Method = bool (T::*)(cGameObject*);
    cMemberDelegate(T* target, Method method) : m_target(target), m_method(method) {}

    const void* GetTarget() const override { return m_target; }
    const std::type_info& GetKind() const override { return typeid(cMemberDelegate<T>); }
    bool Invoke(cGameObject* object) override {
        return m_target && m_method ? (m_target->*m_method)(object) : false;
    }
    bool IsSameOperation(const cDelegate& other) const override {
        return static_cast<const cMemberDelegate<T>&>(other).m_method == m_method;
    }

private:
    T* m_target;
    Method m_method;
};

// Any callable taking the object and giving something that tests as a bool
// (lambdas mostly). Callables cannot be compared, so such a delegate is the
// same handler only as itself. Kept as its own type rather than wrapped in a
// std::function, so that this header, which every scene object includes,
// needs no <functional>.
template <class F>
class cFunctionDelegate : public cDelegate {
public:
    explicit cFunctionDelegate(F function) : m_function(std::move(function)) {}

    const void* GetTarget() const override { return nullptr; }
    const std::type_info& GetKind() const override { return typeid(cFunctionDelegate<F>); }
    bool Invoke(cGameObject* object) override {
        // An empty callable (a null function pointer or std::function) does
        // nothing and answers false.
        if constexpr (std::is_constructible_v<bool, F&>) {
            if (!static_cast<bool>(m_function))
                return false;
        }
        return static_cast<bool>(m_function(object));
    }
    bool IsSameOperation(const cDelegate& other) const override { return &other == this; }

private:
    F m_function;
};

template <class T>
cDelegateHandle MakeDelegate(T* target, bool (T::*method)(cGameObject*)) {
    return cDelegateHandle(new cMemberDelegate<T>(target, method));
}

template <class F>
cDelegateHandle MakeDelegate(F function) {
    return cDelegateHandle(new cFunctionDelegate<F>(std::move(function)));
}

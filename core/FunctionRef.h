#pragma once
// A borrowed callable, for a parameter that is called before the function
// returns and never kept (write this file, send these bytes): it refers to
// the caller's lambda instead of copying it into a std::function, so the
// header that takes one does without <functional>. It must not outlive the
// call it was passed to; a temporary lambda lives exactly that long.

#include <memory>
#include <type_traits>
#include <utility>

template <class Signature>
class cFunctionRef;

template <class R, class... Args>
class cFunctionRef<R(Args...)> {
public:
    // Any callable object (not another reference) whose result converts to R.
    template <class F, class = std::enable_if_t<!std::is_same_v<std::remove_cvref_t<F>, cFunctionRef> &&
                                                std::is_object_v<std::remove_reference_t<F>> &&
                                                std::is_invocable_r_v<R, F&, Args...>>>
    cFunctionRef(F&& function)
        : m_callable(const_cast<void*>(static_cast<const void*>(std::addressof(function)))),
          m_call([](void* callable, Args... args) -> R {
              auto& call = *static_cast<std::remove_reference_t<F>*>(callable);
              if constexpr (std::is_void_v<R>)
                  call(std::forward<Args>(args)...);
              else
                  return call(std::forward<Args>(args)...);
          }) {}

    R operator()(Args... args) const { return m_call(m_callable, std::forward<Args>(args)...); }

private:
    void* m_callable;
    R (*m_call)(void*, Args...);
};

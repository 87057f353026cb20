#pragma once
// cppu::Counted<T>: one count of a C-level runtime object, held for a scope.
//
// The C level hands out counted objects (environments, mappings, interfaces,
// type descriptions and references, strings) and leaves the matching release
// to the caller.  A Counted holds one such count and gives it back when it is
// destroyed, cleared or assigned; copies hold counts of their own.  Objects
// derived from uno_Interface are counted through their acquire and release
// members, like the interface itself.

#include <typelib/typedescription.h>
#include <uno/environment.h>
#include <uno/mapping.h>

#include <type_traits>
#include <utility>

namespace cppu {

namespace detail {

inline void acquireCounted(uno_Environment* p) noexcept { p->acquire(p); }
inline void releaseCounted(uno_Environment* p) noexcept { p->release(p); }
inline void acquireCounted(uno_Mapping* p) noexcept { p->acquire(p); }
inline void releaseCounted(uno_Mapping* p) noexcept { p->release(p); }
inline void acquireCounted(uno_Interface* p) noexcept { p->acquire(p); }
inline void releaseCounted(uno_Interface* p) noexcept { p->release(p); }
inline void acquireCounted(typelib_TypeDescription* p) noexcept { typelib_typedescription_acquire(p); }
inline void releaseCounted(typelib_TypeDescription* p) noexcept { typelib_typedescription_release(p); }
inline void acquireCounted(typelib_TypeDescriptionReference* p) noexcept {
    typelib_typedescriptionreference_acquire(p);
}
inline void releaseCounted(typelib_TypeDescriptionReference* p) noexcept {
    typelib_typedescriptionreference_release(p);
}
inline void acquireCounted(rtl_uString* p) noexcept { rtl_uString_acquire(p); }
inline void releaseCounted(rtl_uString* p) noexcept { rtl_uString_release(p); }

} // namespace detail

template <class T>
class Counted {
public:
    Counted() noexcept = default;
    // Takes over the count that the caller holds on p (null allowed): what a
    // C function that creates or hands out an object leaves to its caller.
    [[nodiscard]] static Counted takeOver(T* p) noexcept {
        Counted c;
        c.p_ = p;
        return c;
    }
    // Adds a count of its own on p (null allowed).
    explicit Counted(T* p) noexcept : p_(p) {
        if (p_ != nullptr) detail::acquireCounted(p_);
    }
    Counted(const Counted& o) noexcept : Counted(o.p_) {}
    Counted(Counted&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    Counted& operator=(Counted o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    ~Counted() { clear(); }

    // Gives the count back now.
    void clear() noexcept {
        if (T* p = std::exchange(p_, nullptr)) detail::releaseCounted(p);
    }
    // Gives up the count without releasing it: the caller holds it now.
    [[nodiscard]] T* detach() noexcept { return std::exchange(p_, nullptr); }
    // For a C function that stores a counted result into *pp: clears the
    // handle and gives the address of its (null) pointer.
    T** out() noexcept {
        clear();
        return &p_;
    }

    T* get() const noexcept { return p_; }
    T* operator->() const noexcept { return p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

} // namespace cppu

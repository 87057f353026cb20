/*
 * Keeps the elements in a shared_ptr to a vector, where null means empty, so copying a Sequence
 * copies only the pointer. Reads go straight to the shared vector. getArray and realloc first call
 * unshare, which copies the vector when another Sequence still points at it. static_type builds
 * the sequence Type from the element's Type once for each T.
 */
#pragma once
// zel::uno::Sequence<T>: a shared, copy-on-write array.  Copies share their
// elements until one of them is written through getArray() or realloc().

#include <zel/uno/Type.hxx>

#include <initializer_list>
#include <memory>
#include <vector>

namespace com::qam::vexo::uno {

template <class T>
class Sequence {
public:
    Sequence() = default;
    // A zero or negative length gives an empty sequence with no vector; for example,
    // Sequence<int>(-3).getLength() is 0.
    explicit Sequence(std::int32_t len) : data_(len > 0 ? std::make_shared<std::vector<T>>(len) : nullptr) {}
    Sequence(const T* elements, std::int32_t len)
        : data_(len > 0 ? std::make_shared<std::vector<T>>(elements, elements + len) : nullptr) {}
    Sequence(std::initializer_list<T> init)
        : data_(init.size() ? std::make_shared<std::vector<T>>(init) : nullptr) {}
    explicit Sequence(std::vector<T> v) : data_(v.empty() ? nullptr : std::make_shared<std::vector<T>>(std::move(v))) {}

    std::int32_t getLength() const noexcept { return data_ ? static_cast<std::int32_t>(data_->size()) : 0; }
    bool hasElements() const noexcept { return getLength() != 0; }
    const T* getConstArray() const noexcept { return data_ ? data_->data() : nullptr; }
    // There is no bounds check, and on an empty sequence data_ is null.
    const T& operator[](std::int32_t i) const noexcept { return (*data_)[i]; }
    const T* begin() const noexcept { return getConstArray(); }
    const T* end() const noexcept { return getConstArray() + getLength(); }

    // Writable elements: unshares them first.
    T* getArray() {
        unshare();
        return data_ ? data_->data() : nullptr;
    }
    void realloc(std::int32_t len) {
        // Unsharing before the resize lets other copies keep their old length: a copy sharing
        // three elements stays at three while this one grows to five.
        unshare();
        if (len <= 0) {
            data_.reset();
            return;
        }
        if (!data_) data_ = std::make_shared<std::vector<T>>();
        data_->resize(len);
    }

    friend bool operator==(const Sequence& a, const Sequence& b) {
        // The same vector, or both empty (both null), counts as equal without comparing any
        // elements.
        if (a.data_ == b.data_) return true;
        if (a.getLength() != b.getLength()) return false;
        for (std::int32_t i = 0; i < a.getLength(); ++i)
            if (!(a[i] == b[i])) return false;
        return true;
    }

    static const Type& static_type();

private:
    void unshare() {
        // A use_count above 1 means another Sequence shares this vector, so writing to it would
        // change that one too.
        if (data_ && data_.use_count() > 1) data_ = std::make_shared<std::vector<T>>(*data_);
    }
    std::shared_ptr<std::vector<T>> data_;
};

namespace detail {
SALQX_DLLPUBLIC const TypeDescription* registerSequenceType(const Type& element);
}

template <class T>
const Type& Sequence<T>::static_type() {
    // The function-local static registers the sequence type only on the first call for each T.
    static const Type t(detail::registerSequenceType(cppu::TypeOf<T>::get()));
    return t;
}

} // namespace com::qam::vexo::uno

template <class T>
struct cppu::TypeOf<::zel::uno::Sequence<T>> {
    static const ::zel::uno::Type& get() { return ::zel::uno::Sequence<T>::static_type(); }
};

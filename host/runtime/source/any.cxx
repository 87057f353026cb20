/*
 * Implements the value container Any: a Type together with a shared holder of the value, which
 * clear empties back to a default Type. setInterface stores every interface as a
 * Reference<XInterface> under the given type, so heldInterface can cast the holder's data back to
 * that one C++ type whichever interface type the Any carries. isExtractableTo predicts whether an
 * extraction can succeed. It says yes for an identical type, a target of class ANY, an interface
 * the held object answers a query for, or a numeric value that extractInteger may widen.
 */
#include <zel/uno/Reference.hxx>

namespace com::qam::vexo::uno {

Any::Any() noexcept = default;

// Resets both parts, so an emptied Any compares equal to a default-constructed one under
// operator==.
void Any::clear() noexcept {
    type_ = Type();
    holder_.reset();
}

void Any::setInterface(const Type& type, XInterface* p) {
    type_ = type;
    // The type is kept as given while the value is a Reference<XInterface> built from p, so the
    // holder's data has the same C++ type for every interface type.
    holder_ = std::make_shared<detail::AnyHolderT<Reference<XInterface>>>(Reference<XInterface>(p));
}

XInterface* Any::heldInterface() const noexcept {
    // Holders of other type classes do not contain a Reference, so their data must not be cast to
    // one.
    if (getValueTypeClass() != TypeClass_INTERFACE || !holder_) return nullptr;
    return static_cast<const Reference<XInterface>*>(holder_->data())->get();
}

bool Any::operator==(const Any& other) const {
    if (!(type_ == other.type_)) return false;
    // An Any without a holder equals only another Any without one; when both have holders, the
    // holders compare their values.
    if (!holder_ || !other.holder_) return !holder_ && !other.holder_;
    return holder_->equals(*other.holder_);
}

bool Any::isExtractableTo(const Type& type) const {
    if (type == type_) return true;
    TypeClass to = type.getTypeClass();
    // Any value can be extracted into an Any itself.
    if (to == TypeClass_ANY) return true;
    if (to == TypeClass_INTERFACE) {
        XInterface* p = heldInterface();
        if (!p) return false;
        // The held object is asked for the wanted type; a null held pointer or a failed query
        // answers false. The reference the query returns is released at once, since only its
        // existence matters.
        XInterface* q = detail::queryInterface(p, type);
        if (!q) return false;
        q->release();
        return true;
    }
    // Room for the widest result extractInteger may write, eight bytes for HYPER or DOUBLE; the
    // value is thrown away and only the success is kept.
    union {
        std::int64_t i64;
        double d;
        float f;
    } scratch;
    // Other type classes go through the widening table, so a held LONG can be extracted to DOUBLE
    // but a held HYPER cannot; a missing holder answers false.
    return holder_ && detail::extractInteger(getValueTypeClass(), holder_->data(), to, &scratch);
}

void Any::throwCannotExtract(const Type& held, const Type& wanted) {
    throw RuntimeException(u"cannot extract an Any(" + held.getTypeName() + u") to " + wanted.getTypeName());
}

namespace detail {
namespace {

// The value held under an integral or floating type class, as a wide value.
template <class T>
bool readAs(TypeClass from, const void* data, T& out) {
    // Reads the stored value with the C++ type of its source class and converts it with
    // static_cast to T; non-numeric classes such as STRING return false and leave out untouched.
    switch (from) {
    case TypeClass_BYTE: out = static_cast<T>(*static_cast<const std::int8_t*>(data)); return true;
    case TypeClass_SHORT: out = static_cast<T>(*static_cast<const std::int16_t*>(data)); return true;
    case TypeClass_UNSIGNED_SHORT: out = static_cast<T>(*static_cast<const std::uint16_t*>(data)); return true;
    case TypeClass_LONG: out = static_cast<T>(*static_cast<const std::int32_t*>(data)); return true;
    case TypeClass_UNSIGNED_LONG: out = static_cast<T>(*static_cast<const std::uint32_t*>(data)); return true;
    case TypeClass_HYPER: out = static_cast<T>(*static_cast<const std::int64_t*>(data)); return true;
    case TypeClass_UNSIGNED_HYPER: out = static_cast<T>(*static_cast<const std::uint64_t*>(data)); return true;
    case TypeClass_FLOAT: out = static_cast<T>(*static_cast<const float*>(data)); return true;
    case TypeClass_DOUBLE: out = static_cast<T>(*static_cast<const double*>(data)); return true;
    default: return false;
    }
}

// Which held type classes widen to a target type class.
bool widens(TypeClass from, TypeClass to) {
    auto in = [from](std::initializer_list<TypeClass> l) {
        for (TypeClass c : l)
            if (c == from) return true;
        return false;
    };
    // Each target accepts only the classes listed for it: BYTE takes only BYTE, FLOAT takes up to
    // 16-bit integers and FLOAT, DOUBLE takes up to 32-bit integers and both floating classes, so
    // LONG to FLOAT is refused. Unlisted targets such as BOOLEAN or CHAR widen from nothing.
    switch (to) {
    case TypeClass_BYTE: return in({TypeClass_BYTE});
    case TypeClass_SHORT:
    case TypeClass_UNSIGNED_SHORT: return in({TypeClass_BYTE, TypeClass_SHORT, TypeClass_UNSIGNED_SHORT});
    case TypeClass_LONG:
    case TypeClass_UNSIGNED_LONG:
        return in({TypeClass_BYTE, TypeClass_SHORT, TypeClass_UNSIGNED_SHORT, TypeClass_LONG, TypeClass_UNSIGNED_LONG});
    case TypeClass_HYPER:
    case TypeClass_UNSIGNED_HYPER:
        return in({TypeClass_BYTE, TypeClass_SHORT, TypeClass_UNSIGNED_SHORT, TypeClass_LONG, TypeClass_UNSIGNED_LONG,
                   TypeClass_HYPER, TypeClass_UNSIGNED_HYPER});
    case TypeClass_FLOAT: return in({TypeClass_BYTE, TypeClass_SHORT, TypeClass_UNSIGNED_SHORT, TypeClass_FLOAT});
    case TypeClass_DOUBLE:
        return in({TypeClass_BYTE, TypeClass_SHORT, TypeClass_UNSIGNED_SHORT, TypeClass_LONG, TypeClass_UNSIGNED_LONG,
                   TypeClass_FLOAT, TypeClass_DOUBLE});
    default: return false;
    }
}

} // namespace

bool extractInteger(TypeClass from, const void* data, TypeClass to, void* out) {
    // data is null when the Any has no value; widens filters first, so readAs is reached only for
    // pairs in the table.
    if (!data || !widens(from, to)) return false;
    switch (to) {
    case TypeClass_BYTE: return readAs(from, data, *static_cast<std::int8_t*>(out));
    case TypeClass_SHORT: return readAs(from, data, *static_cast<std::int16_t*>(out));
    case TypeClass_UNSIGNED_SHORT: return readAs(from, data, *static_cast<std::uint16_t*>(out));
    case TypeClass_LONG: return readAs(from, data, *static_cast<std::int32_t*>(out));
    case TypeClass_UNSIGNED_LONG: return readAs(from, data, *static_cast<std::uint32_t*>(out));
    case TypeClass_HYPER: return readAs(from, data, *static_cast<std::int64_t*>(out));
    case TypeClass_UNSIGNED_HYPER: return readAs(from, data, *static_cast<std::uint64_t*>(out));
    case TypeClass_FLOAT: return readAs(from, data, *static_cast<float*>(out));
    case TypeClass_DOUBLE: return readAs(from, data, *static_cast<double*>(out));
    default: return false;
    }
}

} // namespace detail
} // namespace com::qam::vexo::uno

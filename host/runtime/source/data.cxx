// Values of the runtime's C level: construction, copy, conversion into another
// environment, equality and destruction, driven by type descriptions.

#include <uno/data.h>
#include <uno/dispatcher.h>
#include <uno/mapping.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// A description for the length of a call (see getTemporary).
class Temp {
public:
    // getTemporary fills td_ and tells whether the description was acquired for the caller; owned_
    // records that, so the destructor releases exactly what was acquired. td_ may stay null for an
    // undescribed non-interface type, and anyConstruct checks get() for that case.
    explicit Temp(typelib_TypeDescriptionReference* ref) : owned_(typelib_typedescriptionreference_getTemporary(&td_, ref)) {
        // An interface type nobody describes is still an interface: its
        // values are handled as XInterface references.
        if (td_ == nullptr && ref->eTypeClass == typelib_TypeClass_INTERFACE)
            owned_ = typelib_typedescriptionreference_getTemporary(&td_, typelib_static_type_getXInterface());
    }
    ~Temp() {
        if (owned_) typelib_typedescription_release(td_);
    }
    Temp(const Temp&) = delete;
    Temp& operator=(const Temp&) = delete;
    typelib_TypeDescription* get() const { return td_; }

private:
    typelib_TypeDescription* td_ = nullptr;
    bool owned_;
};

// Byte offset of the element array inside uno_Sequence; elementsOf adds it to the sequence's
// address.
constexpr std::size_t kSequenceHeader = offsetof(uno_Sequence, elements);

char* elementsOf(uno_Sequence* s) { return reinterpret_cast<char*>(s) + kSequenceHeader; }

uno_Sequence* allocSequence(std::int32_t n, std::int32_t elementSize) {
    // A non-positive n counts as zero elements, and the block is never smaller than uno_Sequence
    // itself; for example, n = 3 with 8-byte elements takes the header plus 24 bytes.
    std::size_t bytes = kSequenceHeader + std::size_t(n > 0 ? n : 0) * std::size_t(elementSize);
    void* mem = std::malloc(bytes < sizeof(uno_Sequence) ? sizeof(uno_Sequence) : bytes);
    if (mem == nullptr) throw std::bad_alloc();
    auto* s = static_cast<uno_Sequence*>(mem);
    // The count lives in raw malloc'd memory, so the atomic is started with placement new at one
    // reference, which belongs to the caller.
    new (&s->nRefCount) std::atomic<std::int32_t>(1);
    s->nElements = n;
    return s;
}

// A null pointer is skipped; without a release function the pointer is taken to be a C-level
// uno_Interface and released through its own function pointer.
void releaseInterface(void* p, uno_ReleaseFunc release) {
    if (p == nullptr) return;
    if (release != nullptr)
        release(p);
    else
        static_cast<uno_Interface*>(p)->release(static_cast<uno_Interface*>(p));
}

// Mirrors releaseInterface: a given acquire function is preferred, otherwise the uno_Interface's
// own acquire is used.
void acquireInterface(void* p, uno_AcquireFunc acquire) {
    if (p == nullptr) return;
    if (acquire != nullptr)
        acquire(p);
    else
        static_cast<uno_Interface*>(p)->acquire(static_cast<uno_Interface*>(p));
}

bool anyStoresInline(const typelib_TypeDescription* td) {
    // Interfaces and values no wider than a pointer fit in pReserved itself; a 4-byte LONG is
    // stored inline, while a 16-byte struct gets its own malloc'd block, which anyDestruct frees.
    return td->eTypeClass == typelib_TypeClass_INTERFACE || std::size_t(td->nSize) <= sizeof(void*);
}

void construct(void* mem, typelib_TypeDescription* td);
void destruct(void* value, typelib_TypeDescription* td, uno_ReleaseFunc release);
void copy(void* dest, void* src, typelib_TypeDescription* td, uno_AcquireFunc acquire, uno_Mapping* mapping);

void constructRef(void* mem, typelib_TypeDescriptionReference* ref) {
    Temp t(ref);
    construct(mem, t.get());
}

void destructRef(void* value, typelib_TypeDescriptionReference* ref, uno_ReleaseFunc release) {
    Temp t(ref);
    destruct(value, t.get(), release);
}

void copyRef(void* dest, void* src, typelib_TypeDescriptionReference* ref, uno_AcquireFunc acquire,
             uno_Mapping* mapping) {
    Temp t(ref);
    copy(dest, src, t.get(), acquire, mapping);
}

void anyConstructVoid(uno_Any* a) {
    // Even a void Any holds an acquired type reference and a non-null pData pointing at its own
    // pReserved, so anyDestruct can release the type unconditionally.
    a->pType = typelib_static_type_getByTypeClass(typelib_TypeClass_VOID);
    typelib_typedescriptionreference_acquire(a->pType);
    a->pReserved = nullptr;
    a->pData = &a->pReserved;
}

// Storage for a value of td in a, uninitialised.
void* anyStorage(uno_Any* a, typelib_TypeDescription* td) {
    // pReserved is cleared first, so an inline value narrower than a pointer leaves no earlier
    // bits in the unused part.
    a->pReserved = nullptr;
    if (anyStoresInline(td)) {
        a->pData = &a->pReserved;
    } else {
        a->pData = std::malloc(std::size_t(td->nSize));
        if (a->pData == nullptr) throw std::bad_alloc();
    }
    return a->pData;
}

void anyConstruct(uno_Any* dest, void* src, typelib_TypeDescriptionReference* ref, uno_AcquireFunc acquire,
                  uno_Mapping* mapping) {
    // A null type or VOID gives a void Any; so does a type Temp cannot describe.
    if (ref == nullptr || ref->eTypeClass == typelib_TypeClass_VOID) {
        anyConstructVoid(dest);
        return;
    }
    Temp t(ref);
    if (t.get() == nullptr) {
        anyConstructVoid(dest);
        return;
    }
    // The Any keeps its own reference to the type reference it was given.
    dest->pType = ref;
    typelib_typedescriptionreference_acquire(ref);
    void* storage = anyStorage(dest, t.get());
    // Without a source the value is default-constructed; otherwise it is copied, acquiring or
    // mapping interfaces as copy does.
    if (src == nullptr)
        construct(storage, t.get());
    else
        copy(storage, src, t.get(), acquire, mapping);
}

void anyDestruct(uno_Any* a, uno_ReleaseFunc release) {
    if (a->pType->eTypeClass != typelib_TypeClass_VOID) {
        Temp t(a->pType);
        destruct(a->pData, t.get(), release);
        // Heap storage is freed only when pData does not point at the Any's own pReserved, that
        // is, for values not stored inline.
        if (a->pData != &a->pReserved) std::free(a->pData);
    }
    typelib_typedescriptionreference_release(a->pType);
}

void sequenceRelease(uno_Sequence* s, typelib_TypeDescriptionReference* elem, uno_ReleaseFunc release) {
    // Only the thread that drops the last reference destroys the elements and frees the block;
    // acq_rel makes the earlier writes of other threads visible to it.
    if (s->nRefCount.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    // An empty sequence skips the description lookup, since there is nothing to destroy.
    if (s->nElements > 0) {
        Temp t(elem);
        for (std::int32_t i = 0; i < s->nElements; ++i)
            destruct(elementsOf(s) + std::size_t(i) * std::size_t(t.get()->nSize), t.get(), release);
    }
    std::free(s);
}

bool mayHoldInterfaces(typelib_TypeClass c) {
    // Values of these classes may contain interfaces, so under a mapping a sequence of them is
    // copied element by element; sequences of other elements are shared as they are.
    return c == typelib_TypeClass_ANY || c == typelib_TypeClass_INTERFACE || c == typelib_TypeClass_STRUCT
           || c == typelib_TypeClass_EXCEPTION || c == typelib_TypeClass_SEQUENCE;
}

void construct(void* mem, typelib_TypeDescription* td) {
    // Every class gets a value destruct can undo: an empty string, the VOID type, a void Any, the
    // enum's default value, an empty sequence, a null interface, and zero bytes for the rest.
    switch (td->eTypeClass) {
    case typelib_TypeClass_STRING: *static_cast<rtl_uString**>(mem) = rtl_uString_newEmpty(); return;
    case typelib_TypeClass_TYPE: {
        auto* v = typelib_static_type_getByTypeClass(typelib_TypeClass_VOID);
        typelib_typedescriptionreference_acquire(v);
        *static_cast<typelib_TypeDescriptionReference**>(mem) = v;
        return;
    }
    case typelib_TypeClass_ANY: anyConstructVoid(static_cast<uno_Any*>(mem)); return;
    case typelib_TypeClass_ENUM:
        *static_cast<std::int32_t*>(mem) = reinterpret_cast<typelib_EnumTypeDescription*>(td)->nDefaultEnumValue;
        return;
    case typelib_TypeClass_STRUCT:
    case typelib_TypeClass_EXCEPTION: {
        auto* c = reinterpret_cast<typelib_CompoundTypeDescription*>(td);
        // The base part is built first, then each member at its offset through its own type
        // reference, recursing for nested compounds.
        if (c->pBaseTypeDescription != nullptr) construct(mem, &c->pBaseTypeDescription->aBase);
        for (std::int32_t i = 0; i < c->nMembers; ++i)
            constructRef(static_cast<char*>(mem) + c->pMemberOffsets[i], c->ppTypeRefs[i]);
        return;
    }
    // allocSequence(0, 0) yields a header-only block with one reference, so even an empty sequence
    // is a real block and not null.
    case typelib_TypeClass_SEQUENCE: *static_cast<uno_Sequence**>(mem) = allocSequence(0, 0); return;
    case typelib_TypeClass_INTERFACE: *static_cast<void**>(mem) = nullptr; return;
    default: std::memset(mem, 0, std::size_t(td->nSize)); return;
    }
}

void destruct(void* value, typelib_TypeDescription* td, uno_ReleaseFunc release) {
    switch (td->eTypeClass) {
    case typelib_TypeClass_STRING: rtl_uString_release(*static_cast<rtl_uString**>(value)); return;
    case typelib_TypeClass_TYPE:
        typelib_typedescriptionreference_release(*static_cast<typelib_TypeDescriptionReference**>(value));
        return;
    case typelib_TypeClass_ANY: anyDestruct(static_cast<uno_Any*>(value), release); return;
    case typelib_TypeClass_STRUCT:
    case typelib_TypeClass_EXCEPTION: {
        auto* c = reinterpret_cast<typelib_CompoundTypeDescription*>(td);
        // Members are destroyed before the base, the reverse of construct's order.
        for (std::int32_t i = 0; i < c->nMembers; ++i)
            destructRef(static_cast<char*>(value) + c->pMemberOffsets[i], c->ppTypeRefs[i], release);
        if (c->pBaseTypeDescription != nullptr) destruct(value, &c->pBaseTypeDescription->aBase, release);
        return;
    }
    case typelib_TypeClass_SEQUENCE:
        // This drops one reference to the sequence; its elements are destroyed only when that was
        // the last.
        sequenceRelease(*static_cast<uno_Sequence**>(value), reinterpret_cast<typelib_IndirectTypeDescription*>(td)->pType,
                        release);
        return;
    case typelib_TypeClass_INTERFACE: releaseInterface(*static_cast<void**>(value), release); return;
    // Enums and plain numeric values hold no resources.
    default: return;
    }
}

void copy(void* dest, void* src, typelib_TypeDescription* td, uno_AcquireFunc acquire, uno_Mapping* mapping) {
    switch (td->eTypeClass) {
    case typelib_TypeClass_STRING: {
        // Strings and type references are shared: copying only adds a reference.
        rtl_uString* s = *static_cast<rtl_uString**>(src);
        rtl_uString_acquire(s);
        *static_cast<rtl_uString**>(dest) = s;
        return;
    }
    case typelib_TypeClass_TYPE: {
        auto* r = *static_cast<typelib_TypeDescriptionReference**>(src);
        typelib_typedescriptionreference_acquire(r);
        *static_cast<typelib_TypeDescriptionReference**>(dest) = r;
        return;
    }
    case typelib_TypeClass_ANY: {
        auto* a = static_cast<uno_Any*>(src);
        // The copy is a new Any built from the source's data and type, so an inline value becomes
        // inline again and a heap value gets a fresh block.
        anyConstruct(static_cast<uno_Any*>(dest), a->pData, a->pType, acquire, mapping);
        return;
    }
    case typelib_TypeClass_STRUCT:
    case typelib_TypeClass_EXCEPTION: {
        auto* c = reinterpret_cast<typelib_CompoundTypeDescription*>(td);
        // The same order as construct: the base first, then the members at their offsets.
        if (c->pBaseTypeDescription != nullptr) copy(dest, src, &c->pBaseTypeDescription->aBase, acquire, mapping);
        for (std::int32_t i = 0; i < c->nMembers; ++i)
            copyRef(static_cast<char*>(dest) + c->pMemberOffsets[i], static_cast<char*>(src) + c->pMemberOffsets[i],
                    c->ppTypeRefs[i], acquire, mapping);
        return;
    }
    case typelib_TypeClass_SEQUENCE: {
        uno_Sequence* s = *static_cast<uno_Sequence**>(src);
        auto* elemRef = reinterpret_cast<typelib_IndirectTypeDescription*>(td)->pType;
        // The source block is shared with one more reference when there is no mapping, no element,
        // or no element class that can hold an interface. Under a mapping, a sequence of LONG is
        // still shared, while a sequence of interfaces gets a new block whose elements are mapped
        // one by one.
        if (mapping == nullptr || s->nElements == 0 || !mayHoldInterfaces(elemRef->eTypeClass)) {
            s->nRefCount.fetch_add(1, std::memory_order_relaxed);
            *static_cast<uno_Sequence**>(dest) = s;
            return;
        }
        Temp t(elemRef);
        const std::int32_t size = t.get()->nSize;
        uno_Sequence* n = allocSequence(s->nElements, size);
        for (std::int32_t i = 0; i < s->nElements; ++i)
            copy(elementsOf(n) + std::size_t(i) * std::size_t(size), elementsOf(s) + std::size_t(i) * std::size_t(size),
                 t.get(), acquire, mapping);
        *static_cast<uno_Sequence**>(dest) = n;
        return;
    }
    case typelib_TypeClass_INTERFACE: {
        void* p = *static_cast<void**>(src);
        // Without a mapping the same pointer is kept with an added reference, through the acquire
        // function when one is given; a null interface stays null.
        if (mapping == nullptr || p == nullptr) {
            acquireInterface(p, acquire);
            *static_cast<void**>(dest) = p;
            return;
        }
        void* out = nullptr;
        // The mapping writes its own result, possibly null, into out; the source pointer keeps its
        // reference.
        mapping->mapInterface(mapping, &out, p, reinterpret_cast<typelib_InterfaceTypeDescription*>(td));
        *static_cast<void**>(dest) = out;
        return;
    }
    // Remaining classes are plain data and are copied byte for byte over nSize.
    default: std::memcpy(dest, src, std::size_t(td->nSize)); return;
    }
}

bool equal(void* a, void* b, typelib_TypeDescription* td);

bool equalRef(void* a, void* b, typelib_TypeDescriptionReference* ref) {
    Temp t(ref);
    return equal(a, b, t.get());
}

bool equal(void* a, void* b, typelib_TypeDescription* td) {
    switch (td->eTypeClass) {
    // Two VOID values are always equal.
    case typelib_TypeClass_VOID: return true;
    // Floating values compare with the C++ operator, so 0.0 equals -0.0 and a NaN equals nothing,
    // unlike the byte comparison used for other plain values.
    case typelib_TypeClass_FLOAT: return *static_cast<float*>(a) == *static_cast<float*>(b);
    case typelib_TypeClass_DOUBLE: return *static_cast<double*>(a) == *static_cast<double*>(b);
    case typelib_TypeClass_STRING: {
        auto* x = *static_cast<rtl_uString**>(a);
        auto* y = *static_cast<rtl_uString**>(b);
        // Strings are equal when their lengths and UTF-16 code units match exactly, with no
        // normalisation.
        return x->length == y->length
               && std::memcmp(x->buffer, y->buffer, std::size_t(x->length) * sizeof(char16_t)) == 0;
    }
    case typelib_TypeClass_TYPE:
        return typelib_typedescriptionreference_equals(*static_cast<typelib_TypeDescriptionReference**>(a),
                                                       *static_cast<typelib_TypeDescriptionReference**>(b));
    case typelib_TypeClass_ANY: {
        auto* x = static_cast<uno_Any*>(a);
        auto* y = static_cast<uno_Any*>(b);
        // Two Anys are equal only when their types match; the values are then compared under x's
        // type.
        return typelib_typedescriptionreference_equals(x->pType, y->pType) && equalRef(x->pData, y->pData, x->pType);
    }
    case typelib_TypeClass_STRUCT:
    case typelib_TypeClass_EXCEPTION: {
        auto* c = reinterpret_cast<typelib_CompoundTypeDescription*>(td);
        if (c->pBaseTypeDescription != nullptr && !equal(a, b, &c->pBaseTypeDescription->aBase)) return false;
        for (std::int32_t i = 0; i < c->nMembers; ++i)
            if (!equalRef(static_cast<char*>(a) + c->pMemberOffsets[i], static_cast<char*>(b) + c->pMemberOffsets[i],
                          c->ppTypeRefs[i]))
                return false;
        return true;
    }
    case typelib_TypeClass_SEQUENCE: {
        uno_Sequence* x = *static_cast<uno_Sequence**>(a);
        uno_Sequence* y = *static_cast<uno_Sequence**>(b);
        // The same block equals itself without looking at elements, and an empty pair needs no
        // description lookup.
        if (x == y) return true;
        if (x->nElements != y->nElements) return false;
        if (x->nElements == 0) return true;
        Temp t(reinterpret_cast<typelib_IndirectTypeDescription*>(td)->pType);
        const std::size_t size = std::size_t(t.get()->nSize);
        for (std::int32_t i = 0; i < x->nElements; ++i)
            if (!equal(elementsOf(x) + std::size_t(i) * size, elementsOf(y) + std::size_t(i) * size, t.get()))
                return false;
        return true;
    }
    // Interfaces compare by pointer value, not through a query for their identity.
    case typelib_TypeClass_INTERFACE: return *static_cast<void**>(a) == *static_cast<void**>(b);
    // Other values compare their nSize bytes directly.
    default: return std::memcmp(a, b, std::size_t(td->nSize)) == 0;
    }
}

} // namespace

extern "C" {

void uno_constructData(void* pMem, typelib_TypeDescription* pTD) { construct(pMem, pTD); }
void uno_type_constructData(void* pMem, typelib_TypeDescriptionReference* pType) { constructRef(pMem, pType); }
void uno_destructData(void* pValue, typelib_TypeDescription* pTD, uno_ReleaseFunc release) {
    destruct(pValue, pTD, release);
}
void uno_type_destructData(void* pValue, typelib_TypeDescriptionReference* pType, uno_ReleaseFunc release) {
    destructRef(pValue, pType, release);
}
// The plain entry points copy with the given acquire function and no mapping; the convert variants
// below pass a mapping and no acquire function, so their interfaces are mapped instead of
// acquired.
void uno_copyData(void* pDest, void* pSource, typelib_TypeDescription* pTD, uno_AcquireFunc acquire) {
    copy(pDest, pSource, pTD, acquire, nullptr);
}
void uno_type_copyData(void* pDest, void* pSource, typelib_TypeDescriptionReference* pType, uno_AcquireFunc acquire) {
    copyRef(pDest, pSource, pType, acquire, nullptr);
}
void uno_copyAndConvertData(void* pDest, void* pSource, typelib_TypeDescription* pTD, uno_Mapping* mapping) {
    copy(pDest, pSource, pTD, nullptr, mapping);
}
void uno_type_copyAndConvertData(void* pDest, void* pSource, typelib_TypeDescriptionReference* pType,
                                 uno_Mapping* mapping) {
    copyRef(pDest, pSource, pType, nullptr, mapping);
}
bool uno_type_equalData(void* pVal1, void* pVal2, typelib_TypeDescriptionReference* pType) {
    return equalRef(pVal1, pVal2, pType);
}
void uno_any_construct(uno_Any* pDest, void* pSource, typelib_TypeDescriptionReference* pType,
                       uno_AcquireFunc acquire) {
    anyConstruct(pDest, pSource, pType, acquire, nullptr);
}
void uno_type_any_constructAndConvert(uno_Any* pDest, void* pSource, typelib_TypeDescriptionReference* pType,
                                      uno_Mapping* mapping) {
    anyConstruct(pDest, pSource, pType, nullptr, mapping);
}
void uno_any_destruct(uno_Any* pValue, uno_ReleaseFunc release) { anyDestruct(pValue, release); }

void uno_type_sequence_construct(uno_Sequence** ppSeq, typelib_TypeDescriptionReference* pType, void* pElements,
                                 std::int32_t nLen, uno_AcquireFunc acquire) {
    Temp seq(pType);
    auto* elemRef = reinterpret_cast<typelib_IndirectTypeDescription*>(seq.get())->pType;
    Temp t(elemRef);
    const std::size_t size = std::size_t(t.get()->nSize);
    // The new sequence is complete before *ppSeq is touched; its nLen elements are
    // default-constructed when pElements is null, or copied from pElements laid out at the element
    // size.
    uno_Sequence* n = allocSequence(nLen, t.get()->nSize);
    for (std::int32_t i = 0; i < nLen; ++i) {
        char* d = elementsOf(n) + std::size_t(i) * size;
        if (pElements == nullptr)
            construct(d, t.get());
        else
            copy(d, static_cast<char*>(pElements) + std::size_t(i) * size, t.get(), acquire, nullptr);
    }
    // The old sequence loses one reference only now, and with no release function its interfaces
    // go through their own release.
    if (*ppSeq != nullptr) sequenceRelease(*ppSeq, elemRef, nullptr);
    *ppSeq = n;
}

} // extern "C"

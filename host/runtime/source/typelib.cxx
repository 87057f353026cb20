// The runtime's C-level type library: descriptions, references, the registry
// by name, providers and the built-in types.
//
// One mutex guards the two name tables and the provider list.  The tables do
// not count what they hold: a description or reference leaves its table when
// its count reaches zero, and a lookup that meets one already at zero treats
// it as absent.  Providers are called with no lock held.

#include <typelib/typedescription.h>

#include <rtl/ustring.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Both name tables store raw pointers that carry no count of their own: release erases an entry
// under the mutex once the object's count reaches zero, and lookups use tryAcquire so that an
// entry already at zero counts as absent. The provider list keeps registration order, and
// getByNameImpl asks providers in that order.
struct Registry {
    std::mutex mutex;
    std::unordered_map<std::u16string, typelib_TypeDescription*> descriptions;
    std::unordered_map<std::u16string, typelib_TypeDescriptionReference*> references;
    std::vector<std::pair<void*, typelib_typedescription_Callback*>> providers;
    // Incomplete descriptions that references held before they learnt the
    // complete one; kept because lock-free readers may still look at them.
    std::vector<typelib_TypeDescription*> retired;
};

// Allocated on first use and never deleted. The language makes the first call's initialisation
// thread-safe, so concurrent first callers share one Registry.
Registry& reg() {
    static Registry* r = new Registry;  // lives as long as the process
    return *r;
}

// The key is the exact sequence of UTF-16 units, so names that differ only in case or
// normalisation are different keys.
std::u16string key(const rtl_uString* s) { return std::u16string(s->buffer, static_cast<std::size_t>(s->length)); }

// The returned string is owned by the caller, and every caller in this file releases it once the
// string has been handed on.
rtl_uString* newStr(std::u16string_view s) {
    return rtl_uString_newFromStr(s.data(), static_cast<std::int32_t>(s.size()));
}

// Adds a count only while the count is still above zero. When compare_exchange_weak fails, it
// reloads n, so a concurrent release that reaches zero ends the loop and returns false instead of
// bringing a dying object back.
template <class T>
bool tryAcquire(T* p) {
    // A relaxed load is enough here because the compare-exchange below does the ordering.
    std::int32_t n = p->nRefCount.load(std::memory_order_relaxed);
    while (n > 0)
        if (p->nRefCount.compare_exchange_weak(n, n + 1, std::memory_order_acq_rel)) return true;
    return false;
}

// Each index is cast to typelib_TypeClass at 412 and 637, so this order must follow the enum. For
// example, index 0 is void and index 14 is any.
const char16_t* const kSimpleNames[] = {u"void",          u"char",  u"boolean",        u"byte",
                                        u"short",         u"unsigned short",           u"long",
                                        u"unsigned long", u"hyper", u"unsigned hyper", u"float",
                                        u"double",        u"string", u"type",          u"any"};

// Size and alignment of a value of class c; structs and exceptions need their
// description.
bool layoutOf(typelib_TypeClass c, rtl_uString* name, std::int32_t& size, std::int32_t& align);

void freeDescription(typelib_TypeDescription* td);

// The caller must hold r.mutex. The result is a counted description, or null when the name is
// unknown or its description is already at zero.
typelib_TypeDescription* lookupLocked(Registry& r, const std::u16string& name) {
    auto it = r.descriptions.find(name);
    if (it == r.descriptions.end() || !tryAcquire(it->second)) return nullptr;
    return it->second;
}

// Keeps one reference object per name. A live reference is returned with one more count and keeps
// the type class it was made with, even if c differs. Otherwise a new reference is made, owning
// one count on the name and, if one is registered, one on the description.
typelib_TypeDescriptionReference* newRefImpl(typelib_TypeClass c, rtl_uString* name) {
    Registry& r = reg();
    std::u16string k = key(name);
    std::lock_guard g(r.mutex);
    auto it = r.references.find(k);
    if (it != r.references.end() && tryAcquire(it->second)) {
        // A reference made before its description was registered learns it now.
        typelib_TypeDescriptionReference* ref = it->second;
        // A reference made before its description was registered has a null pType. The first
        // newRefImpl call after registration fills it in.
        if (ref->pType.load(std::memory_order_acquire) == nullptr) {
            typelib_TypeDescription* td = lookupLocked(r, k);
            typelib_TypeDescription* expected = nullptr;
            if (td != nullptr && !ref->pType.compare_exchange_strong(expected, td)) {
                // Set meanwhile by a lookup, which holds its own count.
                td->nRefCount.fetch_sub(1);
            }
        }
        return ref;
    }
    // The new reference starts with count 1, and the caller owns that count.
    auto* ref = new typelib_TypeDescriptionReference{};
    ref->nRefCount.store(1);
    ref->eTypeClass = c;
    ref->pTypeName = name;
    rtl_uString_acquire(name);
    // pType keeps the count lookupLocked took, or stays null until a later call fills it in.
    ref->pType.store(lookupLocked(r, k));
    // This may overwrite an entry that is dying. Release erases only when the entry still points
    // to the object being freed, so the new entry survives.
    r.references[k] = ref;
    return ref;
}

// newRefImpl takes its own count on the name, so the temporary string is released right away.
typelib_TypeDescriptionReference* newRefAscii(typelib_TypeClass c, std::u16string_view name) {
    rtl_uString* s = newStr(name);
    typelib_TypeDescriptionReference* ref = newRefImpl(c, s);
    rtl_uString_release(s);
    return ref;
}

void registerImpl(typelib_TypeDescription** ppNew);

// Counted description of that name, through providers and sequence synthesis.
typelib_TypeDescription* getByNameImpl(rtl_uString* name) {
    Registry& r = reg();
    std::u16string k = key(name);
    typelib_TypeDescription* found;
    std::vector<std::pair<void*, typelib_typedescription_Callback*>> providers;
    {
        std::lock_guard g(r.mutex);
        found = lookupLocked(r, k);
        if (found != nullptr && found->bComplete) return found;
        // Providers are copied so they run without the lock. They may call back into this
        // registry, and the mutex is not recursive. A provider revoked after this copy can still
        // be called by this lookup.
        providers = r.providers;
    }
    for (auto& [ctx, cb] : providers) {
        typelib_TypeDescription* p = nullptr;
        cb(ctx, &p, name);
        if (p == nullptr) continue;
        // A provider's answer is used only if it is complete and has exactly the requested name.
        // Anything else is released, and the next provider is asked.
        if (!p->bComplete || key(p->pTypeName) != k) {
            typelib_typedescription_release(p);
            continue;
        }
        // registerImpl may swap p for a complete description another thread registered meanwhile.
        // Either way, p comes back holding one count for this caller.
        registerImpl(&p);
        // The incomplete description found earlier is replaced by p, so its lookup count is
        // returned here.
        if (found != nullptr) typelib_typedescription_release(found);
        return p;
    }
    // No provider answered, so an incomplete description is better than nothing.
    if (found != nullptr) return found;
    // Builds a sequence type from its name. For example, "[]long" matches "long" at index 6 and
    // gives element class LONG. "[][]long" gets class SEQUENCE with no lookup at this level.
    if (k.starts_with(u"[]")) {
        typelib_TypeDescription* elem = nullptr;
        typelib_TypeClass ec = typelib_TypeClass_VOID;
        std::u16string_view en = std::u16string_view(k).substr(2);
        bool known = false;
        for (int i = 0; i < int(std::size(kSimpleNames)); ++i)
            if (en == kSimpleNames[i]) {
                ec = typelib_TypeClass(i);
                known = true;
            }
        // A nested "[]" name needs no lookup here. The element reference made at 428 resolves it
        // when a description is asked for.
        if (!known && en.starts_with(u"[]")) {
            ec = typelib_TypeClass_SEQUENCE;
            known = true;
        }
        // Any other element name is looked up recursively, only to learn its type class. The count
        // from that lookup is then dropped.
        if (!known) {
            rtl_uString* es = newStr(en);
            elem = getByNameImpl(es);
            rtl_uString_release(es);
            if (elem == nullptr) return nullptr;
            ec = elem->eTypeClass;
            typelib_typedescription_release(elem);
        }
        // "[]void" is never built. The same holds when the element lookup returns a void
        // description.
        if (ec == typelib_TypeClass_VOID) return nullptr;
        // newSequence takes its own count on er, so this count is released right after.
        typelib_TypeDescriptionReference* er = newRefAscii(ec, en);
        typelib_TypeDescription* seq = nullptr;
        typelib_typedescription_newSequence(&seq, er);
        typelib_typedescriptionreference_release(er);
        // Another thread may have registered the same sequence already. In that case seq becomes
        // that description, and the one built here is released.
        registerImpl(&seq);
        return seq;
    }
    return nullptr;
}

// *ppNew comes in with one count from the caller and leaves with one count on whichever
// description is kept under the name. A complete entry is never replaced. A missing or incomplete
// entry is replaced by td, even when td is incomplete. The table takes no count of its own.
void registerImpl(typelib_TypeDescription** ppNew) {
    Registry& r = reg();
    typelib_TypeDescription* td = *ppNew;
    std::u16string k = key(td->pTypeName);
    typelib_TypeDescription* drop = nullptr;
    {
        std::lock_guard g(r.mutex);
        typelib_TypeDescription* existing = lookupLocked(r, k);
        if (existing == td) {
            // td is already the registered entry, so only the extra count from the lookup is
            // returned.
            drop = existing;  // the count lookupLocked took
        } else if (existing != nullptr && existing->bComplete) {
            // A complete description already holds the name. The caller's td is dropped, and the
            // caller takes over the lookup's count on the existing one.
            drop = td;
            *ppNew = existing;
        } else {
            r.descriptions[k] = td;
            // Any incomplete description that was there loses only the lookup's count. Its holders
            // keep it alive.
            drop = existing;
        }
    }
    // The release happens after the lock is dropped. The last release locks r.mutex again (892),
    // and std::mutex would deadlock if it were locked twice.
    if (drop != nullptr) typelib_typedescription_release(drop);
}

// Returns a counted description for the reference's name, or null. If a complete description turns
// up, it is stored in the reference so later calls take the fast path at 461.
typelib_TypeDescription* getDescriptionImpl(typelib_TypeDescriptionReference* ref) {
    typelib_TypeDescription* held = ref->pType.load(std::memory_order_acquire);
    if (held != nullptr && held->bComplete) {
        typelib_typedescription_acquire(held);
        return held;
    }
    typelib_TypeDescription* d = getByNameImpl(ref->pTypeName);
    if (d == nullptr) {
        if (held == nullptr) return nullptr;
        // The name lookup found nothing, so the reference's own incomplete description is handed
        // out with a new count.
        typelib_typedescription_acquire(held);  // the incomplete one is all there is
        return held;
    }
    if (held == nullptr || (!held->bComplete && d->bComplete)) {
        // This is the count the reference keeps on d once the compare-exchange below succeeds. d
        // still holds the lookup's count for the caller.
        typelib_typedescription_acquire(d);
        if (ref->pType.compare_exchange_strong(held, d, std::memory_order_acq_rel)) {
            if (held != nullptr) {
                std::lock_guard g(reg().mutex);
                // The reference's count on the replaced incomplete description is not released. It
                // is parked in retired, so the object stays in memory for readers that loaded it
                // without taking a count.
                reg().retired.push_back(held);
            }
        } else {
            // Another thread filled pType first, so the count meant for the reference goes back.
            typelib_typedescription_release(d);
        }
    }
    return d;
}

// Layout of a value of each class. Strings, types, sequences and interfaces are one 8-byte slot,
// an any takes three slots (24 bytes), and enums are 4 bytes. Only the STRUCT and EXCEPTION cases
// read name, so callers may pass null for the others. Method and attribute classes have no layout
// and return false.
bool layoutOf(typelib_TypeClass c, rtl_uString* name, std::int32_t& size, std::int32_t& align) {
    switch (c) {
    case typelib_TypeClass_VOID: size = 0; align = 1; return true;
    case typelib_TypeClass_BOOLEAN:
    case typelib_TypeClass_BYTE: size = align = 1; return true;
    case typelib_TypeClass_CHAR:
    case typelib_TypeClass_SHORT:
    case typelib_TypeClass_UNSIGNED_SHORT: size = align = 2; return true;
    case typelib_TypeClass_LONG:
    case typelib_TypeClass_UNSIGNED_LONG:
    case typelib_TypeClass_FLOAT:
    case typelib_TypeClass_ENUM: size = align = 4; return true;
    case typelib_TypeClass_HYPER:
    case typelib_TypeClass_UNSIGNED_HYPER:
    case typelib_TypeClass_DOUBLE:
    case typelib_TypeClass_STRING:
    case typelib_TypeClass_TYPE:
    case typelib_TypeClass_SEQUENCE:
    case typelib_TypeClass_INTERFACE: size = align = 8; return true;
    case typelib_TypeClass_ANY: size = 3 * 8; align = 8; return true;
    case typelib_TypeClass_STRUCT:
    case typelib_TypeClass_EXCEPTION: {
        typelib_TypeDescription* td = getByNameImpl(name);
        // A struct layout needs a complete description of the same class. An incomplete one, or a
        // name registered with another class, makes the caller fail.
        bool ok = td != nullptr && td->bComplete && td->eTypeClass == c;
        if (ok) {
            size = td->nSize;
            align = td->nAlignment;
        }
        if (td != nullptr) typelib_typedescription_release(td);
        return ok;
    }
    case typelib_TypeClass_INTERFACE_METHOD:
    case typelib_TypeClass_INTERFACE_ATTRIBUTE: return false;
    }
    return false;
}

// The description starts with count 1 owned by the caller and takes its own count on the name. It
// is marked complete, and newIncomplete clears that flag afterwards.
void initBase(typelib_TypeDescription& b, typelib_TypeClass c, rtl_uString* name, std::int32_t size, std::int32_t align) {
    b.nRefCount.store(1);
    b.eTypeClass = c;
    b.pTypeName = name;
    rtl_uString_acquire(name);
    b.nSize = size;
    b.nAlignment = align;
    b.bComplete = true;
}

// Out-parameter rule for this file: *ppRet holds either null or a counted pointer. The old value's
// count is returned before the new value is stored.
void replace(typelib_TypeDescription** ppRet, typelib_TypeDescription* td) {
    if (*ppRet != nullptr) typelib_typedescription_release(*ppRet);
    *ppRet = td;
}

// eTypeClass decides which concrete struct is read and deleted. The branches return the counts
// that the matching constructors below took: base descriptions, member references, names and
// arrays.
void freeDescription(typelib_TypeDescription* td) {
    switch (td->eTypeClass) {
    case typelib_TypeClass_STRUCT:
    case typelib_TypeClass_EXCEPTION: {
        auto* c = reinterpret_cast<typelib_CompoundTypeDescription*>(td);
        if (c->pBaseTypeDescription != nullptr) typelib_typedescription_release(&c->pBaseTypeDescription->aBase);
        for (std::int32_t i = 0; i < c->nMembers; ++i) {
            typelib_typedescriptionreference_release(c->ppTypeRefs[i]);
            rtl_uString_release(c->ppMemberNames[i]);
        }
        // Arrays from the constructors hold at least one element. A compound from newIncomplete
        // leaves them null, and delete[] on null does nothing.
        delete[] c->pMemberOffsets;
        delete[] c->ppTypeRefs;
        delete[] c->ppMemberNames;
        rtl_uString_release(td->pTypeName);
        delete c;
        return;
    }
    case typelib_TypeClass_ENUM: {
        auto* e = reinterpret_cast<typelib_EnumTypeDescription*>(td);
        for (std::int32_t i = 0; i < e->nEnumValues; ++i) rtl_uString_release(e->ppEnumNames[i]);
        delete[] e->ppEnumNames;
        delete[] e->pEnumValues;
        rtl_uString_release(td->pTypeName);
        delete e;
        return;
    }
    case typelib_TypeClass_SEQUENCE: {
        auto* s = reinterpret_cast<typelib_IndirectTypeDescription*>(td);
        if (s->pType != nullptr) typelib_typedescriptionreference_release(s->pType);
        rtl_uString_release(td->pTypeName);
        delete s;
        return;
    }
    case typelib_TypeClass_INTERFACE: {
        auto* i = reinterpret_cast<typelib_InterfaceTypeDescription*>(td);
        if (i->pBaseTypeDescription != nullptr) typelib_typedescription_release(&i->pBaseTypeDescription->aBase);
        // nAllMembers covers both inherited and own members, and newInterface counted each of
        // them.
        for (std::int32_t n = 0; n < i->nAllMembers; ++n) typelib_typedescription_release(i->ppAllMembers[n]);
        delete[] i->ppAllMembers;
        rtl_uString_release(td->pTypeName);
        delete i;
        return;
    }
    case typelib_TypeClass_INTERFACE_METHOD: {
        auto* m = reinterpret_cast<typelib_InterfaceMethodTypeDescription*>(td);
        typelib_typedescriptionreference_release(m->pReturnTypeRef);
        for (std::int32_t n = 0; n < m->nParams; ++n) {
            rtl_uString_release(m->pParams[n].pName);
            typelib_typedescriptionreference_release(m->pParams[n].pTypeRef);
        }
        for (std::int32_t n = 0; n < m->nExceptions; ++n) typelib_typedescriptionreference_release(m->ppExceptions[n]);
        delete[] m->pParams;
        delete[] m->ppExceptions;
        rtl_uString_release(m->aBase.pMemberName);
        rtl_uString_release(td->pTypeName);
        delete m;
        return;
    }
    case typelib_TypeClass_INTERFACE_ATTRIBUTE: {
        auto* a = reinterpret_cast<typelib_InterfaceAttributeTypeDescription*>(td);
        typelib_typedescriptionreference_release(a->pAttributeTypeRef);
        rtl_uString_release(a->aBase.pMemberName);
        rtl_uString_release(td->pTypeName);
        delete a;
        return;
    }
    default:
        rtl_uString_release(td->pTypeName);
        delete td;
        return;
    }
}

// Returns the part after the last "::", for example "com.qam.vexo.uno.XInterface::acquire" gives
// "acquire". A name with no "::" is copied whole. The caller owns the new string, which
// freeDescription releases.
rtl_uString* memberNameOf(rtl_uString* fullName) {
    std::u16string_view v(fullName->buffer, static_cast<std::size_t>(fullName->length));
    std::size_t pos = v.rfind(u"::");
    return newStr(pos == std::u16string_view::npos ? v : v.substr(pos + 2));
}

// --- built-ins ---------------------------------------------------------------

struct Builtins {
    // One reference per entry of kSimpleNames, at the same index. This is what
    // typelib_static_type_getByTypeClass hands out.
    typelib_TypeDescriptionReference* simple[std::size(kSimpleNames)];
    typelib_TypeDescriptionReference* xinterface;
    typelib_TypeDescriptionReference* exception;
    typelib_TypeDescriptionReference* runtimeException;
};

// Takes over the caller's count on td. The reference is created before that count is dropped, so
// the reference's count keeps the description alive. In the opposite order, the count would reach
// zero and the entry would be freed.
typelib_TypeDescriptionReference* holdAndRegister(typelib_TypeDescription* td) {
    registerImpl(&td);
    typelib_TypeDescriptionReference* ref = newRefImpl(td->eTypeClass, td->pTypeName);
    typelib_typedescription_release(td);
    return ref;
}

// Set only while makeBuiltins runs on this thread. The constructors it calls go through ensure(),
// which would otherwise call builtins() again from inside its own static initialiser.
thread_local bool t_building = false;

// Simple types are registered first, so the names "any", "void", "type" and "string" used below
// already resolve when references to them are made.
Builtins* makeBuiltins() {
    t_building = true;
    auto* b = new Builtins;
    for (std::size_t i = 0; i < std::size(kSimpleNames); ++i) {
        auto c = typelib_TypeClass(i);
        auto* td = new typelib_TypeDescription{};
        std::int32_t size = 0, align = 1;
        // Every class in the simple list has a fixed layout, so the null name is never read.
        layoutOf(c, nullptr, size, align);
        rtl_uString* name = newStr(kSimpleNames[i]);
        initBase(*td, c, name, size, align);
        rtl_uString_release(name);
        b->simple[i] = holdAndRegister(td);
    }
    // XInterface: queryInterface, acquire, release.
    rtl_uString* ifaceName = newStr(u"com.qam.vexo.uno.XInterface");
    rtl_uString* anyName = newStr(u"any");
    rtl_uString* voidName = newStr(u"void");
    rtl_uString* typeName = newStr(u"type");
    rtl_uString* aType = newStr(u"aType");
    rtl_uString* rtName = newStr(u"com.qam.vexo.uno.RuntimeException");
    // Methods are registered under their full names. Member names come from the part after "::".
    rtl_uString* names[3] = {newStr(u"com.qam.vexo.uno.XInterface::queryInterface"),
                             newStr(u"com.qam.vexo.uno.XInterface::acquire"),
                             newStr(u"com.qam.vexo.uno.XInterface::release")};
    typelib_TypeDescription* members[3] = {};
    typelib_Parameter_Init qp{typelib_TypeClass_TYPE, typeName, aType, true, false};
    // queryInterface takes one TYPE parameter named aType, returns any and may raise
    // RuntimeException. That exception's reference is made here with a null pType, and the
    // newRefImpl call at 686 fills it in.
    typelib_typedescription_newInterfaceMethod(&members[0], names[0], false, typelib_TypeClass_ANY, anyName, 1, &qp,
                                               1, &rtName);
    // acquire and release are oneway, return void and take no parameters.
    typelib_typedescription_newInterfaceMethod(&members[1], names[1], true, typelib_TypeClass_VOID, voidName, 0,
                                               nullptr, 0, nullptr);
    typelib_typedescription_newInterfaceMethod(&members[2], names[2], true, typelib_TypeClass_VOID, voidName, 0,
                                               nullptr, 0, nullptr);
    // XInterface is assembled by hand. typelib_typedescription_newInterface would call builtins()
    // at 826 to find a default base, and that static is still being built.
    auto* xi = new typelib_InterfaceTypeDescription{};
    initBase(xi->aBase, typelib_TypeClass_INTERFACE, ifaceName, 8, 8);
    xi->nMembers = xi->nAllMembers = 3;
    xi->ppAllMembers = new typelib_TypeDescription*[3];
    for (int i = 0; i < 3; ++i) {
        // The positions 0, 1 and 2 are the slots in ppAllMembers. Derived interfaces continue the
        // numbering from 3.
        reinterpret_cast<typelib_InterfaceMemberTypeDescription*>(members[i])->nPosition = i;
        // The array takes over the count from newInterfaceMethod. The registry entry itself holds
        // no count.
        xi->ppAllMembers[i] = members[i];
        registerImpl(&members[i]);
    }
    b->xinterface = holdAndRegister(&xi->aBase);
    // Exception (Message, Context) and RuntimeException.
    rtl_uString* excName = newStr(u"com.qam.vexo.uno.Exception");
    rtl_uString* stringName = newStr(u"string");
    rtl_uString* message = newStr(u"Message");
    rtl_uString* context = newStr(u"Context");
    // Message is a string at offset 0 (8/8) and Context an interface at offset 8 (8/8), so
    // Exception gets size 16 and alignment 8.
    typelib_CompoundMember_Init em[2] = {{typelib_TypeClass_STRING, stringName, message},
                                         {typelib_TypeClass_INTERFACE, ifaceName, context}};
    typelib_TypeDescription* exc = nullptr;
    typelib_typedescription_newStruct(&exc, typelib_TypeClass_EXCEPTION, excName, nullptr, 2, em);
    b->exception = holdAndRegister(exc);
    typelib_TypeDescription* rt = nullptr;
    // RuntimeException adds no members to Exception. Its layout starts at the base size of 16 and
    // keeps size 16 and alignment 8.
    typelib_typedescription_newStruct(&rt, typelib_TypeClass_EXCEPTION, rtName, b->exception, 0, nullptr);
    b->runtimeException = holdAndRegister(rt);
    // Every holder took its own count on these names, so the local counts are all returned.
    for (rtl_uString* s : {ifaceName, anyName, voidName, typeName, aType, rtName, names[0], names[1], names[2],
                           excName, stringName, message, context})
        rtl_uString_release(s);
    t_building = false;
    return b;
}

// Built once. Other threads calling this during construction wait for the first one to finish.
Builtins& builtins() {
    static Builtins* b = makeBuiltins();
    return *b;
}

// Public entry points call this first, so that built-in names such as "long" resolve before user
// types refer to them.
void ensure() {
    if (!t_building) (void)builtins();
}

} // namespace

extern "C" {

// On failure, *ppRet is released and set to null. This happens when the base is unknown,
// incomplete or of another class, or when any member has no layout. The base's count is kept in
// pBaseTypeDescription until freeDescription.
void typelib_typedescription_newStruct(typelib_TypeDescription** ppRet, typelib_TypeClass eTypeClass,
                                       rtl_uString* pTypeName, typelib_TypeDescriptionReference* pBaseType,
                                       std::int32_t nMembers, const typelib_CompoundMember_Init* pMembers) {
    ensure();
    typelib_CompoundTypeDescription* base = nullptr;
    if (pBaseType != nullptr) {
        typelib_TypeDescription* b = getDescriptionImpl(pBaseType);
        if (b == nullptr || !b->bComplete || b->eTypeClass != eTypeClass) {
            if (b != nullptr) typelib_typedescription_release(b);
            replace(ppRet, nullptr);
            return;
        }
        base = reinterpret_cast<typelib_CompoundTypeDescription*>(b);
    }
    // Members are laid out after the base's bytes, and the struct is aligned at least as strictly
    // as the base.
    std::int32_t offset = base ? base->aBase.nSize : 0;
    std::int32_t maxAlign = base ? base->aBase.nAlignment : 1;
    std::vector<std::int32_t> offsets;
    for (std::int32_t i = 0; i < nMembers; ++i) {
        std::int32_t size = 0, align = 1;
        if (!layoutOf(pMembers[i].eTypeClass, pMembers[i].pTypeName, size, align)) {
            if (base != nullptr) typelib_typedescription_release(&base->aBase);
            replace(ppRet, nullptr);
            return;
        }
        // Rounds the offset up to the member's alignment. For a byte followed by a long, the byte
        // sits at 0, then (1+3)/4*4 = 4, so the long starts at 4.
        offset = (offset + align - 1) / align * align;
        offsets.push_back(offset);
        offset += size;
        maxAlign = std::max(maxAlign, align);
    }
    auto* c = new typelib_CompoundTypeDescription{};
    // The total size is rounded up to the largest alignment. Continuing the example, the long ends
    // at 8, so size is 8 and alignment 4. A short followed by a byte ends at 3 and rounds to 4.
    initBase(c->aBase, eTypeClass, pTypeName, (offset + maxAlign - 1) / maxAlign * maxAlign, maxAlign);
    c->pBaseTypeDescription = base;
    c->nMembers = nMembers;
    // At least one element is allocated, so the arrays are never null, even with zero members.
    c->pMemberOffsets = new std::int32_t[std::max<std::int32_t>(nMembers, 1)];
    c->ppTypeRefs = new typelib_TypeDescriptionReference*[std::max<std::int32_t>(nMembers, 1)];
    c->ppMemberNames = new rtl_uString*[std::max<std::int32_t>(nMembers, 1)];
    for (std::int32_t i = 0; i < nMembers; ++i) {
        c->pMemberOffsets[i] = offsets[std::size_t(i)];
        // Member references may name types that are not registered yet. Only STRUCT and EXCEPTION
        // members needed a description for their layout.
        c->ppTypeRefs[i] = newRefImpl(pMembers[i].eTypeClass, pMembers[i].pTypeName);
        c->ppMemberNames[i] = pMembers[i].pMemberName;
        rtl_uString_acquire(pMembers[i].pMemberName);
    }
    replace(ppRet, &c->aBase);
}

// Size and alignment are fixed at 4. Names are counted and values copied by position.
// nDefaultValue is stored without checking that it appears in pEnumValues.
void typelib_typedescription_newEnum(typelib_TypeDescription** ppRet, rtl_uString* pTypeName,
                                     std::int32_t nDefaultValue, std::int32_t nEnumValues, rtl_uString** ppEnumNames,
                                     const std::int32_t* pEnumValues) {
    ensure();
    auto* e = new typelib_EnumTypeDescription{};
    initBase(e->aBase, typelib_TypeClass_ENUM, pTypeName, 4, 4);
    e->nDefaultEnumValue = nDefaultValue;
    e->nEnumValues = nEnumValues;
    e->ppEnumNames = new rtl_uString*[std::max<std::int32_t>(nEnumValues, 1)];
    e->pEnumValues = new std::int32_t[std::max<std::int32_t>(nEnumValues, 1)];
    for (std::int32_t i = 0; i < nEnumValues; ++i) {
        e->ppEnumNames[i] = ppEnumNames[i];
        rtl_uString_acquire(ppEnumNames[i]);
        e->pEnumValues[i] = pEnumValues[i];
    }
    replace(ppRet, &e->aBase);
}

void typelib_typedescription_newSequence(typelib_TypeDescription** ppRet,
                                         typelib_TypeDescriptionReference* pElementType) {
    ensure();
    auto* s = new typelib_IndirectTypeDescription{};
    // The name is "[]" followed by the element's name, for example "[]long". This is the form
    // getByNameImpl takes apart at 405.
    rtl_uString* name = newStr(u"[]" + key(pElementType->pTypeName));
    initBase(s->aBase, typelib_TypeClass_SEQUENCE, name, 8, 8);
    rtl_uString_release(name);
    s->pType = pElementType;
    typelib_typedescriptionreference_acquire(pElementType);
    replace(ppRet, &s->aBase);
}

// Methods have no value layout, so they get size 0 and alignment 1. Each type named here becomes a
// counted reference, so the type needs no registration yet. Exception names always get class
// EXCEPTION.
void typelib_typedescription_newInterfaceMethod(typelib_TypeDescription** ppRet, rtl_uString* pTypeName,
                                                bool bOneWay, typelib_TypeClass eReturnTypeClass,
                                                rtl_uString* pReturnTypeName, std::int32_t nParams,
                                                const typelib_Parameter_Init* pParams, std::int32_t nExceptions,
                                                rtl_uString** ppExceptionNames) {
    ensure();
    auto* m = new typelib_InterfaceMethodTypeDescription{};
    initBase(m->aBase.aBase, typelib_TypeClass_INTERFACE_METHOD, pTypeName, 0, 1);
    m->aBase.pMemberName = memberNameOf(pTypeName);
    m->pReturnTypeRef = newRefImpl(eReturnTypeClass, pReturnTypeName);
    m->nParams = nParams;
    m->pParams = new typelib_MethodParameter[std::max<std::int32_t>(nParams, 1)];
    for (std::int32_t i = 0; i < nParams; ++i) {
        m->pParams[i].pName = pParams[i].pParamName;
        rtl_uString_acquire(pParams[i].pParamName);
        m->pParams[i].pTypeRef = newRefImpl(pParams[i].eTypeClass, pParams[i].pTypeName);
        m->pParams[i].bIn = pParams[i].bIn;
        m->pParams[i].bOut = pParams[i].bOut;
    }
    m->nExceptions = nExceptions;
    m->ppExceptions = new typelib_TypeDescriptionReference*[std::max<std::int32_t>(nExceptions, 1)];
    for (std::int32_t i = 0; i < nExceptions; ++i)
        m->ppExceptions[i] = newRefImpl(typelib_TypeClass_EXCEPTION, ppExceptionNames[i]);
    m->bOneWay = bOneWay;
    replace(ppRet, &m->aBase.aBase);
}

// Like a method, an attribute has no layout. Its member name is the part after the last "::".
void typelib_typedescription_newInterfaceAttribute(typelib_TypeDescription** ppRet, rtl_uString* pTypeName,
                                                   typelib_TypeClass eAttributeTypeClass,
                                                   rtl_uString* pAttributeTypeName, bool bReadOnly) {
    ensure();
    auto* a = new typelib_InterfaceAttributeTypeDescription{};
    initBase(a->aBase.aBase, typelib_TypeClass_INTERFACE_ATTRIBUTE, pTypeName, 0, 1);
    a->aBase.pMemberName = memberNameOf(pTypeName);
    a->bReadOnly = bReadOnly;
    a->pAttributeTypeRef = newRefImpl(eAttributeTypeClass, pAttributeTypeName);
    replace(ppRet, &a->aBase.aBase);
}

// Without a base, the interface derives from the built-in XInterface. The base must resolve to a
// complete interface, otherwise *ppRet becomes null.
void typelib_typedescription_newInterface(typelib_TypeDescription** ppRet, rtl_uString* pTypeName,
                                          typelib_TypeDescriptionReference* pBaseType, std::int32_t nMembers,
                                          typelib_TypeDescription** ppMembers) {
    ensure();
    typelib_TypeDescription* b =
        getDescriptionImpl(pBaseType != nullptr ? pBaseType : builtins().xinterface);
    if (b == nullptr || !b->bComplete || b->eTypeClass != typelib_TypeClass_INTERFACE) {
        if (b != nullptr) typelib_typedescription_release(b);
        replace(ppRet, nullptr);
        return;
    }
    auto* base = reinterpret_cast<typelib_InterfaceTypeDescription*>(b);
    auto* i = new typelib_InterfaceTypeDescription{};
    initBase(i->aBase, typelib_TypeClass_INTERFACE, pTypeName, 8, 8);
    i->pBaseTypeDescription = base;
    i->nMembers = nMembers;
    // ppAllMembers lists the base's full member list first and the new members after it. Deriving
    // directly from XInterface with two members gives nAllMembers 5.
    i->nAllMembers = base->nAllMembers + nMembers;
    i->ppAllMembers = new typelib_TypeDescription*[std::size_t(i->nAllMembers)];
    for (std::int32_t n = 0; n < base->nAllMembers; ++n) {
        i->ppAllMembers[n] = base->ppAllMembers[n];
        typelib_typedescription_acquire(base->ppAllMembers[n]);
    }
    for (std::int32_t n = 0; n < nMembers; ++n) {
        typelib_TypeDescription* m = ppMembers[n];
        // The position is written into the caller's member description, for example positions 3
        // and 4 in the case above.
        reinterpret_cast<typelib_InterfaceMemberTypeDescription*>(m)->nPosition = base->nAllMembers + n;
        typelib_typedescription_acquire(m);
        i->ppAllMembers[base->nAllMembers + n] = m;
        typelib_TypeDescription* reg = m;
        typelib_typedescription_acquire(reg);
        registerImpl(&reg);
        typelib_typedescription_release(reg);
    }
    replace(ppRet, &i->aBase);
}

// Makes a placeholder that is marked incomplete. Interface, struct and exception classes get their
// full structs with zeroed member fields. Structs and exceptions keep size 0 and alignment 1
// because their layout would need the very description being made.
void typelib_typedescription_newIncomplete(typelib_TypeDescription** ppRet, typelib_TypeClass eTypeClass,
                                           rtl_uString* pTypeName) {
    ensure();
    typelib_TypeDescription* td;
    switch (eTypeClass) {
    case typelib_TypeClass_INTERFACE: {
        auto* i = new typelib_InterfaceTypeDescription{};
        td = &i->aBase;
        break;
    }
    case typelib_TypeClass_STRUCT:
    case typelib_TypeClass_EXCEPTION: {
        auto* c = new typelib_CompoundTypeDescription{};
        td = &c->aBase;
        break;
    }
    default:
        td = new typelib_TypeDescription{};
        break;
    }
    std::int32_t size = 0, align = 1;
    if (eTypeClass != typelib_TypeClass_STRUCT && eTypeClass != typelib_TypeClass_EXCEPTION)
        layoutOf(eTypeClass, pTypeName, size, align);
    initBase(*td, eTypeClass, pTypeName, size, align);
    td->bComplete = false;
    replace(ppRet, td);
}

void typelib_typedescription_acquire(typelib_TypeDescription* pTD) noexcept {
    // Relaxed order is enough because the caller already holds a count, so the object cannot be
    // freed during the increment.
    pTD->nRefCount.fetch_add(1, std::memory_order_relaxed);
}

void typelib_typedescription_release(typelib_TypeDescription* pTD) noexcept {
    // acq_rel makes every earlier write by other holders visible to the thread that frees the
    // object.
    if (pTD->nRefCount.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    {
        Registry& r = reg();
        std::lock_guard g(r.mutex);
        auto it = r.descriptions.find(key(pTD->pTypeName));
        // The entry is erased only if it still points to this object. The name may already map to
        // a newer description.
        if (it != r.descriptions.end() && it->second == pTD) r.descriptions.erase(it);
    }
    // The object is freed after the lock is dropped, because freeDescription releases nested
    // descriptions and references, and their releases lock the mutex.
    freeDescription(pTD);
}

// *ppNew may come back pointing to an existing complete description, as described at 438.
void typelib_typedescription_register(typelib_TypeDescription** ppNew) {
    ensure();
    registerImpl(ppNew);
}

// *ppRet becomes null when neither the registry, the providers nor sequence synthesis knows the
// name.
void typelib_typedescription_getByName(typelib_TypeDescription** ppRet, rtl_uString* pName) {
    ensure();
    replace(ppRet, getByNameImpl(pName));
}

// Returns true at once for a complete description. On success the caller's count moves from the
// incomplete description to the complete one. On false, *ppTD is left as it was.
bool typelib_typedescription_complete(typelib_TypeDescription** ppTD) {
    if ((*ppTD)->bComplete) return true;
    ensure();
    typelib_TypeDescription* d = getByNameImpl((*ppTD)->pTypeName);
    if (d == nullptr) return false;
    if (!d->bComplete) {
        typelib_typedescription_release(d);
        return false;
    }
    replace(ppTD, d);
    return true;
}

// Descriptions are equal when they are the same object, or have the same class and the same UTF-16
// name units.
bool typelib_typedescription_equals(const typelib_TypeDescription* p1,
                                        const typelib_TypeDescription* p2) noexcept {
    return p1 == p2 || (p1->eTypeClass == p2->eTypeClass && key(p1->pTypeName) == key(p2->pTypeName));
}

// The same pair can be added more than once. Each copy is asked in turn.
void typelib_typedescription_registerCallback(void* pContext, typelib_typedescription_Callback* pCallback) {
    std::lock_guard g(reg().mutex);
    reg().providers.emplace_back(pContext, pCallback);
}

void typelib_typedescription_revokeCallback(void* pContext, typelib_typedescription_Callback* pCallback) {
    std::lock_guard g(reg().mutex);
    auto& v = reg().providers;
    // Removes every copy of the pair.
    v.erase(std::remove(v.begin(), v.end(), std::make_pair(pContext, pCallback)), v.end());
}

void typelib_typedescriptionreference_new(typelib_TypeDescriptionReference** ppRef, typelib_TypeClass eTypeClass,
                                          rtl_uString* pTypeName) {
    ensure();
    // The new reference is taken before the old one is released. If *ppRef already holds this
    // name's reference, its count never reaches zero in between.
    typelib_TypeDescriptionReference* ref = newRefImpl(eTypeClass, pTypeName);
    if (*ppRef != nullptr) typelib_typedescriptionreference_release(*ppRef);
    *ppRef = ref;
}

void typelib_typedescriptionreference_newByAsciiName(typelib_TypeDescriptionReference** ppRef,
                                                     typelib_TypeClass eTypeClass, const char* pTypeName) {
    // Each byte becomes one UTF-16 unit. The length comes from strlen, so pTypeName must be
    // NUL-terminated.
    std::u16string name(pTypeName, pTypeName + std::strlen(pTypeName));
    rtl_uString* s = newStr(name);
    typelib_typedescriptionreference_new(ppRef, eTypeClass, s);
    rtl_uString_release(s);
}

void typelib_typedescriptionreference_acquire(typelib_TypeDescriptionReference* pRef) noexcept {
    pRef->nRefCount.fetch_add(1, std::memory_order_relaxed);
}

void typelib_typedescriptionreference_release(typelib_TypeDescriptionReference* pRef) noexcept {
    // The last release works like the description release at 889: erase the entry only if it still
    // points here, then drop counts outside the lock.
    if (pRef->nRefCount.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    {
        Registry& r = reg();
        std::lock_guard g(r.mutex);
        auto it = r.references.find(key(pRef->pTypeName));
        if (it != r.references.end() && it->second == pRef) r.references.erase(it);
    }
    // This drops the reference's count on its description, taken at creation, at the fill-in at
    // 354 or at the swap at 473.
    if (typelib_TypeDescription* td = pRef->pType.load()) typelib_typedescription_release(td);
    rtl_uString_release(pRef->pTypeName);
    delete pRef;
}

void typelib_typedescriptionreference_getDescription(typelib_TypeDescription** ppRet,
                                                     typelib_TypeDescriptionReference* pRef) {
    ensure();
    // The result may be incomplete when nothing better is known, or null when the name is unknown.
    replace(ppRet, getDescriptionImpl(pRef));
}

bool typelib_typedescriptionreference_equals(const typelib_TypeDescriptionReference* p1,
                                                 const typelib_TypeDescriptionReference* p2) noexcept {
    return p1 == p2 || (p1->eTypeClass == p2->eTypeClass && key(p1->pTypeName) == key(p2->pTypeName));
}

void typelib_typedescriptionreference_assign(typelib_TypeDescriptionReference** ppDest,
                                             typelib_TypeDescriptionReference* pSource) noexcept {
    // The source is acquired before the destination is released, so assigning a reference to the
    // slot that already holds it never drops its count to zero.
    typelib_typedescriptionreference_acquire(pSource);
    if (*ppDest != nullptr) typelib_typedescriptionreference_release(*ppDest);
    *ppDest = pSource;
}

// Classes past the simple list give null. The result is the built-in table's own count, with no
// count added for the caller.
typelib_TypeDescriptionReference* typelib_static_type_getByTypeClass(typelib_TypeClass eTypeClass) {
    if (std::size_t(eTypeClass) >= std::size(kSimpleNames)) return nullptr;
    return builtins().simple[eTypeClass];
}
// As with the simple types, the caller gets the built-in table's reference without an extra count.
typelib_TypeDescriptionReference* typelib_static_type_getXInterface() { return builtins().xinterface; }
typelib_TypeDescriptionReference* typelib_static_type_getException() { return builtins().exception; }
typelib_TypeDescriptionReference* typelib_static_type_getRuntimeException() { return builtins().runtimeException; }

} // extern "C"

// The mapping registry and mapping factories of the runtime's C level.
//
// The registry does not count the mappings it holds.  Its lock is recursive
// because acquiring a registered mapping (done under it, so that the mapping
// cannot be freed meanwhile) may register that mapping again.  Free functions
// and factories run with no lock held.

#include <uno/mapping.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace {

// One registration for an exact (from, to, purpose) triple; nCount is how many times this same
// mapping pointer was registered for it, and freeMapping releases the mapping once that count
// falls to zero.
struct MappingEntry {
    uno_Environment* from;
    uno_Environment* to;
    std::u16string purpose;
    uno_Mapping* mapping;
    uno_freeMappingFunc freeMapping;
    std::int32_t nCount;
};

// All state sits here, and every access to entries or factories holds mutex; factories keeps each
// (function, context) pair in registration order, duplicates included.
struct Mappings {
    std::recursive_mutex mutex;
    std::vector<MappingEntry> entries;
    std::vector<std::pair<uno_getMappingFunc*, void*>> factories;
};

// Allocated once and never deleted, so the registry stays usable while other static objects are
// being destroyed.
Mappings& mappings() {
    static Mappings* m = new Mappings;
    return *m;
}

// A null purpose and an empty one both give an empty string, so they select the same entry.
std::u16string purposeOf(rtl_uString* p) {
    return p == nullptr ? std::u16string() : std::u16string(p->buffer, std::size_t(p->length));
}

// Linear search; the caller must hold the mutex, and a later push_back or erase on entries
// invalidates the returned pointer.
MappingEntry* findLocked(Mappings& m, uno_Environment* from, uno_Environment* to, const std::u16string& purpose) {
    for (MappingEntry& e : m.entries)
        if (e.from == from && e.to == to && e.purpose == purpose) return &e;
    return nullptr;
}

} // namespace

extern "C" {

void uno_registerMapping(uno_Mapping** ppMapping, uno_freeMappingFunc freeMapping, uno_Environment* pFrom,
                         uno_Environment* pTo, rtl_uString* pAddPurpose) {
    Mappings& m = mappings();
    uno_Mapping* mine = *ppMapping;
    const std::u16string purpose = purposeOf(pAddPurpose);
    {
        std::lock_guard g(m.mutex);
        // A new triple is stored with count 1; registering the same pointer again only raises the
        // count; if another mapping already holds the triple, the caller gets that one, acquired,
        // and its own is freed.
        MappingEntry* e = findLocked(m, pFrom, pTo, purpose);
        if (e == nullptr) {
            m.entries.push_back({pFrom, pTo, purpose, mine, freeMapping, 1});
            return;
        }
        if (e->mapping == mine) {
            ++e->nCount;
            return;
        }
        uno_Mapping* held = e->mapping;
        held->acquire(held);
        *ppMapping = held;
    }
    // Only reached when an existing mapping took the place of mine; freeMapping runs after the
    // lock is released.
    freeMapping(mine);
}

void uno_revokeMapping(uno_Mapping* pMapping) {
    Mappings& m = mappings();
    uno_freeMappingFunc freeMapping = nullptr;
    {
        std::lock_guard g(m.mutex);
        auto it = std::find_if(m.entries.begin(), m.entries.end(),
                               [&](const MappingEntry& e) { return e.mapping == pMapping; });
        // Unknown pointers are ignored; the entry goes only when its last registration is revoked,
        // so a mapping registered twice needs two revokes.
        if (it == m.entries.end() || --it->nCount > 0) return;
        // The free function is copied out first, because the entry is gone after erase.
        freeMapping = it->freeMapping;
        m.entries.erase(it);
    }
    freeMapping(pMapping);
}

void uno_getMapping(uno_Mapping** ppMapping, uno_Environment* pFrom, uno_Environment* pTo, rtl_uString* pAddPurpose) {
    // Whatever the caller passed in is released first, so *ppMapping must be null or an acquired
    // mapping.
    if (*ppMapping != nullptr) {
        (*ppMapping)->release(*ppMapping);
        *ppMapping = nullptr;
    }
    Mappings& m = mappings();
    std::vector<std::pair<uno_getMappingFunc*, void*>> factories;
    {
        std::lock_guard g(m.mutex);
        if (MappingEntry* e = findLocked(m, pFrom, pTo, purposeOf(pAddPurpose))) {
            e->mapping->acquire(e->mapping);
            *ppMapping = e->mapping;
            return;
        }
        // The factory list is copied so that it may change while the factories run.
        factories = m.factories;
    }
    // Factories are asked in registration order, and the first one that sets a non-null mapping
    // ends the search.
    for (auto& [factory, ctx] : factories) {
        factory(ppMapping, pFrom, pTo, pAddPurpose, ctx);
        if (*ppMapping != nullptr) return;
    }
}

void uno_registerMappingFactory(uno_getMappingFunc* pFactory, void* pContext) {
    std::lock_guard g(mappings().mutex);
    mappings().factories.emplace_back(pFactory, pContext);
}

// Removes every entry whose function and context both match; the same function registered with
// another context stays.
void uno_revokeMappingFactory(uno_getMappingFunc* pFactory, void* pContext) {
    std::lock_guard g(mappings().mutex);
    auto& f = mappings().factories;
    f.erase(std::remove(f.begin(), f.end(), std::make_pair(pFactory, pContext)), f.end());
}

} // extern "C"

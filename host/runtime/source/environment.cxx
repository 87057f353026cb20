// Environments of the runtime's C level: the table of living environments,
// counting, the interface registry of the extended part, the per-thread
// current environment and uno_Environment_invoke.  Enterables are reached
// through their C function pointers only; what an environment's reserved
// pointer holds is the binding's to say (enterable.hxx).
//
// Locks: one mutex for the table and the initialisers, one per environment
// for its registry.  Neither is held while an interface's acquire, release or
// dispatcher, a proxy's free function, or an initialiser runs.

#include <uno/environment.h>

#include "enterable.hxx"

#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Copies the UTF-16 units, so keys compare by exact content.
std::u16string key(const rtl_uString* s) { return std::u16string(s->buffer, static_cast<std::size_t>(s->length)); }

// One registration of an object under one interface type; nCount counts registrations and
// temporary pins, and the entry is unlinked and dropped when it reaches zero.
struct Entry {
    void* pInterface;
    uno_freeProxyFunc freeProxy;  // null for a plain registration
    typelib_InterfaceTypeDescription* pType;
    std::int32_t nCount;
    std::u16string oid;
};

// State of one environment; impl() casts a uno_Environment or uno_ExtEnvironment pointer straight
// to EnvImpl, relying on ext being first and on uno_Environment lying at the start of ext.
struct EnvImpl {
    uno_ExtEnvironment ext;  // first: the runtime hands out pointers to it
    // At a hard count of zero the environment is emptied and leaves the table, while remaining
    // weak references still keep the memory.
    std::atomic<std::int32_t> hard{1};
    std::atomic<std::int32_t> weak{1};  // one for all hard references together
    std::mutex mutex;
    // byOid finds an object's entries, one per interface type; byPtr finds them by interface
    // pointer. Both hold the same Entry objects and change together under mutex.
    std::map<std::u16string, std::vector<Entry*>> byOid;
    std::unordered_map<void*, std::vector<Entry*>> byPtr;
};

EnvImpl* impl(uno_Environment* e) { return reinterpret_cast<EnvImpl*>(e); }
EnvImpl* impl(uno_ExtEnvironment* e) { return reinterpret_cast<EnvImpl*>(e); }

struct Table {
    std::mutex mutex;
    // Living environments are keyed by type name and context pointer, while initializers are keyed
    // by type name alone and so apply to every context.
    std::map<std::pair<std::u16string, void*>, EnvImpl*> envs;
    std::map<std::u16string, std::pair<uno_initEnvironmentFunc*, void*>> initializers;
};

Table& table() {
    // Allocated once and never deleted, so it stays usable by code that runs during static
    // destruction.
    static Table* t = new Table;
    return *t;
}

void acquireIface(void* p) { static_cast<uno_Interface*>(p)->acquire(static_cast<uno_Interface*>(p)); }
void releaseIface(void* p) { static_cast<uno_Interface*>(p)->release(static_cast<uno_Interface*>(p)); }

bool isSameOrDerived(typelib_InterfaceTypeDescription* t, typelib_InterfaceTypeDescription* wanted) {
    // Walks up the base chain, so an entry registered as a derived interface answers a request for
    // any of its bases, but not the other way round.
    for (; t != nullptr; t = t->pBaseTypeDescription)
        if (typelib_typedescription_equals(&t->aBase, &wanted->aBase)) return true;
    return false;
}

// Drops the registration entry e (already out of the tables).
void dropEntry(uno_ExtEnvironment* env, Entry* e) {
    if (e->freeProxy != nullptr)
        e->freeProxy(env, e->pInterface);
    else
        releaseIface(e->pInterface);
    typelib_typedescription_release(&e->pType->aBase);
    delete e;
}

void unlinkLocked(EnvImpl* env, Entry* e) {
    // Removes e from both maps and erases vectors left empty, so no key maps to an empty list.
    auto& byOid = env->byOid[e->oid];
    std::erase(byOid, e);
    if (byOid.empty()) env->byOid.erase(e->oid);
    auto it = env->byPtr.find(e->pInterface);
    if (it != env->byPtr.end()) {
        std::erase(it->second, e);
        if (it->second.empty()) env->byPtr.erase(it);
    }
}

// Takes one registration of e; drops it at none.
void unpin(EnvImpl* env, Entry* e) {
    {
        std::lock_guard g(env->mutex);
        // Only the count change and the unlinking happen under the lock; dropEntry runs after the
        // lock is let go.
        if (--e->nCount > 0) return;
        unlinkLocked(env, e);
    }
    dropEntry(&env->ext, e);
}

void doRegister(uno_ExtEnvironment* pEnv, void** ppInterface, uno_freeProxyFunc freeProxy, rtl_uString* pOId,
                typelib_InterfaceTypeDescription* pTypeDescr) {
    EnvImpl* env = impl(pEnv);
    void* mine = *ppInterface;
    if (freeProxy == nullptr) acquireIface(mine);  // the registry's own reference, should the entry be new
    std::u16string oid = key(pOId);
    void* held = nullptr;
    {
        std::lock_guard g(env->mutex);
        // An entry with the same oid and exactly the same type absorbs the registration: its count
        // rises and its interface is handed back instead of the caller's.
        for (Entry* e : env->byOid[oid])
            if (typelib_typedescription_equals(&e->pType->aBase, &pTypeDescr->aBase)) {
                ++e->nCount;
                held = e->pInterface;
                break;
            }
        if (held == nullptr) {
            // A new entry takes over the caller's proxy, or the reference acquired above for a
            // plain interface, and starts at one registration.
            auto* e = new Entry{mine, freeProxy, pTypeDescr, 1, oid};
            typelib_typedescription_acquire(&pTypeDescr->aBase);
            env->byOid[oid].push_back(e);
            env->byPtr[mine].push_back(e);
            return;
        }
    }
    if (freeProxy == nullptr) releaseIface(mine);  // the entry exists: no reference of the registry's own
    // Re-registering the very same pointer leaves the caller's pointer and reference untouched;
    // registering p twice under one oid and type yields one entry with nCount 2.
    if (held == mine) return;
    // Otherwise the caller gets the registered interface with a new reference and gives up its own
    // pointer: a proxy through freeProxy, a plain interface by one release.
    acquireIface(held);
    *ppInterface = held;
    if (freeProxy != nullptr)
        freeProxy(pEnv, mine);
    else
        releaseIface(mine);
}

void s_registerInterface(uno_ExtEnvironment* pEnv, void** ppInterface, rtl_uString* pOId,
                         typelib_InterfaceTypeDescription* pTypeDescr) {
    doRegister(pEnv, ppInterface, nullptr, pOId, pTypeDescr);
}

void s_registerProxyInterface(uno_ExtEnvironment* pEnv, void** ppProxy, uno_freeProxyFunc freeProxy,
                              rtl_uString* pOId, typelib_InterfaceTypeDescription* pTypeDescr) {
    doRegister(pEnv, ppProxy, freeProxy, pOId, pTypeDescr);
}

void s_revokeInterface(uno_ExtEnvironment* pEnv, void* pInterface) {
    EnvImpl* env = impl(pEnv);
    Entry* e = nullptr;
    {
        std::lock_guard g(env->mutex);
        auto it = env->byPtr.find(pInterface);
        // An unknown pointer is ignored; otherwise one registration of the first entry for that
        // pointer is taken back, so n registrations need n revokes.
        if (it == env->byPtr.end() || it->second.empty()) return;
        e = it->second.front();
    }
    unpin(env, e);
}

void s_computeObjectIdentifier(uno_ExtEnvironment* pEnv, rtl_uString** ppOId, void* pInterface) {
    // Any earlier string in *ppOId is released first, so the output is null whenever no identifier
    // results.
    if (*ppOId != nullptr) {
        rtl_uString_release(*ppOId);
        *ppOId = nullptr;
    }
    auto* unoI = static_cast<uno_Interface*>(pInterface);
    typelib_TypeDescriptionReference* xref = typelib_static_type_getXInterface();
    typelib_TypeDescription* xtd = nullptr;
    const bool owned = typelib_typedescriptionreference_getTemporary(&xtd, xref);
    auto* xi = reinterpret_cast<typelib_InterfaceTypeDescription*>(xtd);
    uno_Any result;
    uno_Any exc;
    uno_Any* pExc = &exc;
    void* args[1] = {&xref};
    // The object is asked, through the first member of XInterface's description and with the
    // XInterface type as the one argument, for the interface that stands for its identity.
    unoI->pDispatcher(unoI, xi->ppAllMembers[0], &result, args, &pExc);
    if (owned) typelib_typedescription_release(xtd);
    // A raised exception yields no identifier; the exception value is destroyed and *ppOId stays
    // null.
    if (pExc != nullptr) {
        uno_any_destruct(&exc, nullptr);
        return;
    }
    // The identifier has the form pointer;name[context]: the identity pointer, the environment's
    // type name and its context pointer. One object seen in two environments or contexts therefore
    // gets different identifiers.
    if (result.pType->eTypeClass == typelib_TypeClass_INTERFACE && *static_cast<void**>(result.pData) != nullptr) {
        char buf[64];
        int n = std::snprintf(buf, sizeof buf, "%p;", *static_cast<void**>(result.pData));
        std::u16string oid(buf, buf + n);
        oid += key(pEnv->aBase.pTypeName);
        n = std::snprintf(buf, sizeof buf, "[%p]", pEnv->aBase.pContext);
        oid.append(buf, buf + n);
        *ppOId = rtl_uString_newFromStr(oid.data(), std::int32_t(oid.size()));
    }
    // The result holds a reference to the identity, which is released here through the interface's
    // own release.
    uno_any_destruct(&result, nullptr);
}

void s_getObjectIdentifier(uno_ExtEnvironment* pEnv, rtl_uString** ppOId, void* pInterface) {
    EnvImpl* env = impl(pEnv);
    std::u16string oid;
    bool found = false;
    {
        std::lock_guard g(env->mutex);
        auto it = env->byPtr.find(pInterface);
        if (it != env->byPtr.end() && !it->second.empty()) {
            // A registered pointer keeps the identifier it was registered under, which need not
            // match the computed one.
            oid = it->second.front()->oid;
            found = true;
        }
    }
    if (!found) {
        s_computeObjectIdentifier(pEnv, ppOId, pInterface);
        return;
    }
    if (*ppOId != nullptr) rtl_uString_release(*ppOId);
    *ppOId = rtl_uString_newFromStr(oid.data(), std::int32_t(oid.size()));
}

void s_getRegisteredInterface(uno_ExtEnvironment* pEnv, void** ppInterface, rtl_uString* pOId,
                              typelib_InterfaceTypeDescription* pTypeDescr) {
    if (*ppInterface != nullptr) {
        releaseIface(*ppInterface);
        *ppInterface = nullptr;
    }
    EnvImpl* env = impl(pEnv);
    Entry* found = nullptr;
    {
        std::lock_guard g(env->mutex);
        auto it = env->byOid.find(key(pOId));
        if (it == env->byOid.end()) return;
        for (Entry* e : it->second)
            if (isSameOrDerived(e->pType, pTypeDescr)) {
                found = e;
                ++e->nCount;  // pinned while it is acquired without the lock
                break;
            }
    }
    // Without such an entry *ppInterface stays null.
    if (found == nullptr) return;
    void* p = found->pInterface;
    acquireIface(p);
    *ppInterface = p;
    // The pin is taken back only after the reference was added, so a concurrent revoke cannot drop
    // the entry in between.
    unpin(env, found);
}

void s_getRegisteredInterfaces(uno_ExtEnvironment* pEnv, void*** pppInterfaces, std::int32_t* pnLen,
                               uno_memAlloc memAlloc) {
    EnvImpl* env = impl(pEnv);
    std::vector<Entry*> pinned;
    {
        std::lock_guard g(env->mutex);
        // byPtr has one key per distinct pointer, so an object registered under several types is
        // listed once, through its first entry.
        for (auto& [ptr, entries] : env->byPtr) {
            ++entries.front()->nCount;
            pinned.push_back(entries.front());
        }
    }
    // At least one slot is requested, so an empty result still gets a real array; the caller owns
    // the array and one reference per element.
    auto** arr = static_cast<void**>(memAlloc(sizeof(void*) * (pinned.empty() ? 1 : pinned.size())));
    for (std::size_t i = 0; i < pinned.size(); ++i) {
        arr[i] = pinned[i]->pInterface;
        acquireIface(arr[i]);
    }
    // The pins are taken back only after every element has its own reference.
    for (Entry* e : pinned) unpin(env, e);
    *pppInterfaces = arr;
    *pnLen = std::int32_t(pinned.size());
}

void s_acquireInterface(uno_ExtEnvironment*, void* pInterface) { acquireIface(pInterface); }
void s_releaseInterface(uno_ExtEnvironment*, void* pInterface) { releaseIface(pInterface); }

// --- counting ----------------------------------------------------------------

void s_acquireWeak(uno_Environment* pEnv) { impl(pEnv)->weak.fetch_add(1, std::memory_order_relaxed); }

void s_releaseWeak(uno_Environment* pEnv) {
    EnvImpl* env = impl(pEnv);
    // The last weak reference frees the type name and the state; since all hard references
    // together hold one weak reference, this can come no earlier than the final s_release.
    if (env->weak.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    rtl_uString_release(env->ext.aBase.pTypeName);
    delete env;
}

void s_acquire(uno_Environment* pEnv) { impl(pEnv)->hard.fetch_add(1, std::memory_order_relaxed); }

void s_release(uno_Environment* pEnv) {
    EnvImpl* env = impl(pEnv);
    // Only the step from one to zero tears the environment down.
    if (env->hard.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    {
        Table& t = table();
        std::lock_guard g(t.mutex);
        auto it = t.envs.find({key(pEnv->pTypeName), pEnv->pContext});
        // The table entry is erased only when it is this environment, since uno_getEnvironment may
        // already have stored a newer one under the same key.
        if (it != t.envs.end() && it->second == env) t.envs.erase(it);
    }
    // Whatever is still registered goes now, without the function members,
    // which a purpose may have replaced by functions that need it alive.
    std::vector<Entry*> rest;
    {
        std::lock_guard g(env->mutex);
        for (auto& [oid, entries] : env->byOid) rest.insert(rest.end(), entries.begin(), entries.end());
        env->byOid.clear();
        env->byPtr.clear();
    }
    // Registrations are dropped whatever their counts, outside the lock; then the weak reference
    // shared by all hard ones is given up.
    for (Entry* e : rest) dropEntry(&env->ext, e);
    s_releaseWeak(pEnv);
}

void s_harden(uno_Environment** ppHardEnv, uno_Environment* pEnv) {
    if (*ppHardEnv != nullptr) {
        (*ppHardEnv)->release(*ppHardEnv);
        *ppHardEnv = nullptr;
    }
    EnvImpl* env = impl(pEnv);
    std::int32_t n = env->hard.load(std::memory_order_relaxed);
    // The count is raised only while it is above zero, so an environment whose last hard reference
    // is gone is never revived and *ppHardEnv stays null. compare_exchange_weak reloads n on
    // failure, so a concurrent change just retries.
    while (n > 0)
        if (env->hard.compare_exchange_weak(n, n + 1, std::memory_order_acq_rel)) {
            *ppHardEnv = pEnv;
            return;
        }
}

EnvImpl* newEnvironment(rtl_uString* pTypeName, void* pContext) {
    // Both counts start at one: the hard reference goes to the creator, and the weak one stands
    // for all hard references. A null pReserved means enterableOf finds no enterable.
    auto* env = new EnvImpl;
    uno_Environment& b = env->ext.aBase;
    b.pReserved = nullptr;
    b.pTypeName = pTypeName;
    rtl_uString_acquire(pTypeName);
    b.pContext = pContext;
    b.pExtEnv = &env->ext;
    b.acquire = s_acquire;
    b.release = s_release;
    b.acquireWeak = s_acquireWeak;
    b.releaseWeak = s_releaseWeak;
    b.harden = s_harden;
    env->ext.registerInterface = s_registerInterface;
    env->ext.registerProxyInterface = s_registerProxyInterface;
    env->ext.revokeInterface = s_revokeInterface;
    env->ext.getObjectIdentifier = s_getObjectIdentifier;
    env->ext.getRegisteredInterface = s_getRegisteredInterface;
    env->ext.getRegisteredInterfaces = s_getRegisteredInterfaces;
    env->ext.computeObjectIdentifier = s_computeObjectIdentifier;
    env->ext.acquireInterface = s_acquireInterface;
    env->ext.releaseInterface = s_releaseInterface;
    return env;
}

// Hardens the living environment of that key into *ppEnv; false when none.
bool findLocked(Table& t, const std::pair<std::u16string, void*>& k, uno_Environment** ppEnv) {
    auto it = t.envs.find(k);
    if (it == t.envs.end()) return false;
    uno_Environment* e = &it->second->ext.aBase;
    uno_Environment* hard = nullptr;
    // harden is used instead of a plain lookup, so an environment with a hard count of zero that
    // is not yet erased counts as absent.
    e->harden(&hard, e);
    if (hard == nullptr) return false;
    *ppEnv = hard;
    return true;
}

// --- invocation ----------------------------------------------------------------

// The runtime library is loaded with the process, never by dlopen, so the
// thread's current environment can use the cheaper initial-exec TLS model.
__attribute__((tls_model("initial-exec"))) thread_local uno_Environment* t_current = nullptr;

uno_Enterable* enterableOf(uno_Environment* e) {
    return e == nullptr ? nullptr : cppu::detail::enterableOfReserved(e->pReserved);
}

// Makes env the thread's current environment for its lifetime and then puts
// back the one that was current before.
class CurrentScope {
public:
    // Saves and restores the previous current environment, so nested invocations unwind correctly,
    // also when the callee throws.
    explicit CurrentScope(uno_Environment* env) noexcept : prev_(t_current) { t_current = env; }
    ~CurrentScope() { t_current = prev_; }
    CurrentScope(const CurrentScope&) = delete;
    CurrentScope& operator=(const CurrentScope&) = delete;

private:
    uno_Environment* prev_;
};

// Carries a call across an enterable's call-out as one va_list argument; target is null when the
// target environment has no enterable.
struct Frame {
    uno_Environment* target;
    uno_EnvCallee* callee;
    va_list* params;
};

void runAsCurrent(uno_Environment* env, Frame* f) {
    CurrentScope scope(env);
    f->callee(f->params);
}

// Packs the trailing arguments into a va_list, so fn receives the same form of argument list as a
// uno_Environment_invoke_v caller; va_end runs after fn returns.
void pass(void (*fn)(void*, uno_EnvCallee*, va_list*), uno_Enterable* e, uno_EnvCallee* callee, ...) {
    va_list ap;
    va_start(ap, callee);
    fn(e, callee, &ap);
    va_end(ap);
}

// The target is made current before its enterable's call-into runs, so that
// the caller's own callee and argument list go through unchanged.
void enterTarget(Frame* f) {
    uno_Enterable* e = enterableOf(f->target);
    // A null target, or one without an enterable, runs the callee directly with no environment
    // current.
    if (e == nullptr) {
        runAsCurrent(nullptr, f);
        return;
    }
    CurrentScope scope(f->target);
    e->m_callInto_v(e, f->callee, f->params);
}

void invokeImpl(uno_Environment* pEnv, uno_EnvCallee* pCallee, va_list* pParam);

void outside_v(va_list* p) {
    Frame* f = va_arg(*p, Frame*);
    // No environment is current while the target is entered, as the call-out has left the caller's
    // environment.
    CurrentScope scope(nullptr);
    enterTarget(f);
}

} // namespace

extern "C" {

void uno_getEnvironment(uno_Environment** ppEnv, rtl_uString* pTypeName, void* pContext) {
    // A previously held environment in *ppEnv is released first.
    if (*ppEnv != nullptr) {
        (*ppEnv)->release(*ppEnv);
        *ppEnv = nullptr;
    }
    Table& t = table();
    const std::pair<std::u16string, void*> k{key(pTypeName), pContext};
    std::pair<uno_initEnvironmentFunc*, void*> init{nullptr, nullptr};
    {
        std::lock_guard g(t.mutex);
        // A living environment is handed out hardened; otherwise the initializer registered for
        // the type name, if any, is noted.
        if (findLocked(t, k, ppEnv)) return;
        auto it = t.initializers.find(k.first);
        if (it != t.initializers.end()) init = it->second;
    }
    // The environment is built and initialised without the table lock, so another thread may store
    // its own for the same key meanwhile.
    EnvImpl* env = newEnvironment(pTypeName, pContext);
    uno_Environment* fresh = &env->ext.aBase;
    if (init.first != nullptr) init.first(fresh, init.second);
    {
        std::lock_guard g(t.mutex);
        // The key is checked again, and the new environment is stored only if no living one
        // appeared.
        if (!findLocked(t, k, ppEnv)) {
            t.envs[k] = env;
            *ppEnv = fresh;
            return;
        }
    }
    // Its hard count goes from one to zero, so s_release tears it down without touching the table
    // entry, which belongs to the other environment.
    fresh->release(fresh);  // another thread's environment came first
}

void uno_registerEnvironmentInitializer(rtl_uString* pTypeName, uno_initEnvironmentFunc* pInit, void* pContext) {
    std::lock_guard g(table().mutex);
    // A later registration for the same name replaces the earlier one and is used only by
    // environments created afterwards.
    table().initializers[key(pTypeName)] = {pInit, pContext};
}

void uno_revokeEnvironmentInitializer(rtl_uString* pTypeName) {
    std::lock_guard g(table().mutex);
    table().initializers.erase(key(pTypeName));
}

void uno_Environment_invoke_v(uno_Environment* pEnv, uno_EnvCallee* pCallee, va_list* pParam) {
    invokeImpl(pEnv, pCallee, pParam);
}

void uno_Environment_invoke(uno_Environment* pEnv, uno_EnvCallee* pCallee, ...) {
    va_list ap;
    va_start(ap, pCallee);
    invokeImpl(pEnv, pCallee, &ap);
    va_end(ap);
}

} // extern "C"

namespace {

void invokeImpl(uno_Environment* pEnv, uno_EnvCallee* pCallee, va_list* pParam) {
    uno_Environment* cur = t_current;
    uno_Enterable* target = enterableOf(pEnv);
    // When the target is already current, or neither side has an enterable, the callee simply runs
    // on this thread.
    if (cur == pEnv || (cur == nullptr && target == nullptr)) {
        pCallee(pParam);
        return;
    }
    if (cur == nullptr) {
        // From outside every environment into one with an enterable: the
        // common case, without a frame.
        CurrentScope scope(pEnv);
        target->m_callInto_v(target, pCallee, pParam);
        return;
    }
    // Here some environment is current and differs from pEnv.
    Frame f{target == nullptr ? nullptr : pEnv, pCallee, pParam};
    uno_Enterable* current = enterableOf(cur);
    // A current environment without an enterable has nothing to leave, so the target is entered at
    // once.
    if (current == nullptr) {
        enterTarget(&f);
        return;
    }
    // Otherwise the current environment's call-out runs outside_v with the frame, which clears the
    // current environment and then enters the target.
    pass(current->m_callOut_v, current, outside_v, &f);
}

} // namespace

extern "C" {

// Null means the thread is outside every environment.
uno_Environment* uno_Environment_getCurrent() { return t_current; }

// Only a snapshot; other threads may change the count at any moment.
std::int32_t uno_Environment_getHardCount(uno_Environment* pEnv) { return impl(pEnv)->hard.load(); }

} // extern "C"

// Proxy: forwards every call to the real interface inside the object
// environment, converting only values that can carry interfaces, and keeps
// itself registered in the proxy environment while it is referenced.

#include "helper_tarven_Proxy.hxx"

#include <sal/logging.hxx>

#include <alloca.h>
#include <cstdlib>

namespace cppu::helper::tarven {
namespace {

// A description for the length of a call: the reference's own when it holds a
// complete one, without a count.
class TempDescr {
public:
    // m_owned keeps what getTemporary reports, so the destructor releases only a description that
    // was handed over with a count. An INTERFACE reference that has no description falls back to
    // the XInterface description, so callers still see an interface type.
    explicit TempDescr(typelib_TypeDescriptionReference* pRef)
        : m_owned(typelib_typedescriptionreference_getTemporary(&m_pTD, pRef)) {
        // An interface type that nobody describes is still an interface.
        if (m_pTD == nullptr && pRef->eTypeClass == typelib_TypeClass_INTERFACE)
            m_owned = typelib_typedescriptionreference_getTemporary(&m_pTD, typelib_static_type_getXInterface());
    }
    ~TempDescr() {
        // Releases only what the constructor was given with a count; a borrowed description is
        // left alone.
        if (m_owned) typelib_typedescription_release(m_pTD);
    }
    // A copy would release the same owned description a second time.
    TempDescr(const TempDescr&) = delete;
    TempDescr& operator=(const TempDescr&) = delete;
    typelib_TypeDescription* get() const { return m_pTD; }

private:
    // Declared before m_owned on purpose: members are initialised in declaration order, so this
    // null is set before m_owned's initialiser makes getTemporary write through &m_pTD. Swapping
    // the two declarations would overwrite the fetched description with null.
    typelib_TypeDescription* m_pTD = nullptr;
    bool m_owned;
};

// The types under examination, so that a type that holds itself (through a
// sequence) counts as holding no interface on the way round.
struct Examining {
    // The description under examination at this level.
    const typelib_TypeDescription* pTD;
    // The enclosing level, or null at the outermost call; the chain lives on the callers' stack
    // frames.
    const Examining* pOuter;
};

// Declared ahead because it and refRelatesToInterface call each other.
bool relatesToInterface(typelib_TypeDescription* pTypeDescr, const Examining* pOuter);

// ANY and INTERFACE answer true without fetching a description. Compound types and sequences need
// one, and count as holding nothing when none can be had. Every other type class (numbers,
// strings, enums, types) is false.
inline bool refRelatesToInterface(typelib_TypeDescriptionReference* pRef, const Examining* pOuter) {
    switch (pRef->eTypeClass) {
    case typelib_TypeClass_ANY:
    case typelib_TypeClass_INTERFACE: return true;
    case typelib_TypeClass_STRUCT:
    case typelib_TypeClass_EXCEPTION:
    case typelib_TypeClass_SEQUENCE: {
        TempDescr td(pRef);
        return td.get() != nullptr && relatesToInterface(td.get(), pOuter);
    }
    default: return false;
    }
}

// Returns false when the description equals any level already being examined. This breaks cycles:
// for struct S { sequence<S> x; }, examining S pushes S, the sequence pushes itself, and the inner
// S matches the outer one, so S relates only if some other member does.
bool relatesToInterface(typelib_TypeDescription* pTypeDescr, const Examining* pOuter) {
    for (const Examining* e = pOuter; e != nullptr; e = e->pOuter)
        if (typelib_typedescription_equals(e->pTD, pTypeDescr)) return false;
    // Lives on this frame for as long as the recursive calls below read it.
    const Examining self{pTypeDescr, pOuter};
    switch (pTypeDescr->eTypeClass) {
    case typelib_TypeClass_ANY:
    case typelib_TypeClass_INTERFACE: return true;
    case typelib_TypeClass_SEQUENCE:
        // A sequence relates exactly when its element type does.
        return refRelatesToInterface(reinterpret_cast<typelib_IndirectTypeDescription*>(pTypeDescr)->pType, &self);
    case typelib_TypeClass_STRUCT:
    case typelib_TypeClass_EXCEPTION: {
        // Walks from the type down through its bases. The members of each level are checked with
        // that level pushed as well, so a member of a base's own type counts as already under
        // examination.
        for (auto* c = reinterpret_cast<typelib_CompoundTypeDescription*>(pTypeDescr); c != nullptr;
             c = c->pBaseTypeDescription) {
            const Examining level{&c->aBase, &self};
            for (std::int32_t i = 0; i < c->nMembers; ++i)
                if (refRelatesToInterface(c->ppTypeRefs[i], &level)) return true;
        }
        // No member at any level can hold an interface.
        return false;
    }
    default: return false;
    }
}

// Bytes a value of the type takes in a buffer. Interfaces and sequences are held by pointer, an
// any is a uno_Any, and anything else takes the description's nSize (a struct of nSize 24 gives
// 24). Without a description the result is 0.
std::int32_t sizeOf(typelib_TypeDescriptionReference* pRef) {
    if (pRef->eTypeClass == typelib_TypeClass_INTERFACE || pRef->eTypeClass == typelib_TypeClass_SEQUENCE)
        return std::int32_t(sizeof(void*));
    if (pRef->eTypeClass == typelib_TypeClass_ANY) return std::int32_t(sizeof(uno_Any));
    TempDescr td(pRef);
    return td.get() == nullptr ? 0 : td.get()->nSize;
}

// Returns the XInterface member at that slot with a count of its own. The member is acquired
// before the interface description is released, so it outlives that release.
typelib_TypeDescription* xinterfaceMember(int nPosition) {
    typelib_TypeDescription* pTD = nullptr;
    typelib_typedescriptionreference_getDescription(&pTD, typelib_static_type_getXInterface());
    auto* pIface = reinterpret_cast<typelib_InterfaceTypeDescription*>(pTD);
    typelib_TypeDescription* pMember = pIface->ppAllMembers[nPosition];
    typelib_typedescription_acquire(pMember);
    typelib_typedescription_release(pTD);
    return pMember;
}

// XInterface's acquire and release methods: the member types the probe sees
// for a proxy's acquire and release.  Kept for the life of the library.
typelib_TypeDescription* const s_acquireMethod = xinterfaceMember(1);
typelib_TypeDescription* const s_releaseMethod = xinterfaceMember(2);

// The va_arg order must match the uno_Environment_invoke call in the Proxy constructor: interface
// slot, identifier, type, registry. The interface is acquired first because the registry may
// release the reference handed to it.
void s_acquireAndRegister_v(va_list* pParam) {
    auto** ppUnoI = va_arg(*pParam, uno_Interface**);
    auto* pOId = va_arg(*pParam, rtl_uString*);
    auto* pTypeDescr = va_arg(*pParam, typelib_InterfaceTypeDescription*);
    auto* pEnv = va_arg(*pParam, uno_ExtEnvironment*);
    (*ppUnoI)->acquire(*ppUnoI);
    // The registry may hand back the interface registered for this identifier
    // meanwhile, acquired, having released ours: the proxy then holds that one,
    // so that its revocation and release later match what was registered.
    void* pInterface = *ppUnoI;
    // May write a different, already registered interface into pInterface.
    pEnv->registerInterface(pEnv, &pInterface, pOId, pTypeDescr);
    *ppUnoI = static_cast<uno_Interface*>(pInterface);
}

// The argument order matches the destructor's call. The interface is revoked before the proxy's
// own reference to it is dropped.
void s_releaseAndRevoke_v(va_list* pParam) {
    auto* pEnv = va_arg(*pParam, uno_ExtEnvironment*);
    auto* pUnoI = va_arg(*pParam, uno_Interface*);
    pEnv->revokeInterface(pEnv, pUnoI);
    pUnoI->release(pUnoI);
}

// The inner call, passed to s_dispatcher_v as one argument: one va_arg
// instead of five on the path of every call.
struct DispatchCall {
    // The five fields are the pDispatcher arguments, in the same order.
    uno_Interface* pUnoI;
    const typelib_TypeDescription* pMemberType;
    void* pReturn;
    void** pArgs;
    uno_Any** ppException;
};

// Runs inside the object environment, being handed to uno_Environment_invoke with m_to.
void s_dispatcher_v(va_list* pParam) {
    auto* pCall = va_arg(*pParam, DispatchCall*);
    pCall->pUnoI->pDispatcher(pCall->pUnoI, pCall->pMemberType, pCall->pReturn, pCall->pArgs, pCall->ppException);
}

// Destroys an inner value inside the object environment, so that interfaces it holds are released
// there.
void s_type_destructData_v(va_list* pParam) {
    auto* pValue = va_arg(*pParam, void*);
    auto* pType = va_arg(*pParam, typelib_TypeDescriptionReference*);
    uno_type_destructData(pValue, pType, nullptr);
}

// Destroys an inner exception inside the object environment.
void s_any_destruct_v(va_list* pParam) {
    auto* pAny = va_arg(*pParam, uno_Any*);
    uno_any_destruct(pAny, nullptr);
}

// C entry points installed in the uno_Interface slots; the cast holds because Proxy derives from
// uno_Interface.
void s_Proxy_acquire(uno_Interface* pProxy) { static_cast<Proxy*>(pProxy)->acquire(); }
void s_Proxy_release(uno_Interface* pProxy) { static_cast<Proxy*>(pProxy)->release(); }

// Every call that is not a plain method call without a probe.
[[gnu::noinline]] void s_Proxy_dispatchGeneral(Proxy* pThis, const typelib_TypeDescription* pMemberType,
                                               void* pReturn, void* pArgs[], uno_Any** ppException) {
    // Plain methods keep the cheap path and only add the probe around it. Other methods, and every
    // attribute, go through dispatch, which works out the conversions.
    switch (pMemberType->eTypeClass) {
    case typelib_TypeClass_INTERFACE_METHOD: {
        auto* pMethod = reinterpret_cast<const typelib_InterfaceMethodTypeDescription*>(pMemberType);
        if (pThis->isPlainMember(pMemberType)) [[likely]]
            pThis->dispatchPlain(pMethod->pReturnTypeRef, pMethod->pParams, pMethod->nParams, pMemberType, pReturn,
                                 pArgs, ppException);
        else
            pThis->dispatch(pMethod->pReturnTypeRef, pMethod->pParams, pMethod->nParams, pMemberType, pReturn, pArgs,
                            ppException);
        return;
    }
    case typelib_TypeClass_INTERFACE_ATTRIBUTE: {
        auto* pAttr = reinterpret_cast<const typelib_InterfaceAttributeTypeDescription*>(pMemberType);
        // A getter: the attribute's type is treated as the return type, with no parameters.
        if (pReturn != nullptr) {
            pThis->dispatch(pAttr->pAttributeTypeRef, nullptr, 0, pMemberType, pReturn, pArgs, ppException);
            return;
        }
        // A setter: a one-parameter, in-only signature is built on this frame, with the new value
        // in pArgs[0] and no return.
        typelib_MethodParameter param{nullptr, pAttr->pAttributeTypeRef, true, false};
        pThis->dispatch(nullptr, &param, 1, pMemberType, pReturn, pArgs, ppException);
        return;
    }
    // Only methods and attributes are members of an interface.
    default:
        QX_LOG_WARN("legacy.osl", "### illegal member typeclass!");
        std::abort();
    }
}

// The common call, a method whose values cannot hold interfaces with no probe
// watching, runs on a small frame of its own; everything else goes on to
// s_Proxy_dispatchGeneral.
void s_Proxy_dispatch(uno_Interface* pUnoI, const typelib_TypeDescription* pMemberType, void* pReturn,
                      void* pArgs[], uno_Any** ppException) {
    // The fast path needs all three: a method rather than an attribute, no probe to call around
    // it, and a member marked plain at construction.
    auto* pThis = static_cast<Proxy*>(pUnoI);
    if (pMemberType->eTypeClass == typelib_TypeClass_INTERFACE_METHOD && pThis->m_probeFun == nullptr
        && pThis->isPlainMember(pMemberType)) [[likely]] {
        pThis->invokePlain(pMemberType, pReturn, pArgs, ppException);
        return;
    }
    s_Proxy_dispatchGeneral(pThis, pMemberType, pReturn, pArgs, ppException);
}

} // namespace

// The public form starts with an empty chain of types under examination.
bool relatesToInterface(typelib_TypeDescription* pTypeDescr) { return relatesToInterface(pTypeDescr, nullptr); }

// A null pointer is ignored. The void pointer is cast back through uno_Interface* because that is
// the form the registry was given.
void Proxy_free(uno_ExtEnvironment*, void* pProxy) {
    if (pProxy == nullptr) return;
    delete static_cast<Proxy*>(static_cast<uno_Interface*>(pProxy));
}

Proxy::Proxy(uno_Mapping* pOutward, uno_Environment* pObjectEnv, uno_Environment* pProxyEnv, uno_Interface* pUnoI,
             typelib_InterfaceTypeDescription* pTypeDescr, const rtl::OUString& rOId, ProbeFun* probeFun,
             void* pProbeContext)
    : m_from(pProxyEnv), m_to(pObjectEnv) {
    // Both environments are held for the proxy's life and released last in the destructor.
    m_from->acquire(m_from);
    m_to->acquire(m_to);
    // Inward mapping from the proxy environment to the object environment. It may come out empty,
    // which dispatchConverting checks with is().
    m_from_to = zel::uno::Mapping(m_from, m_to, nullptr);
    // Adopts the caller's count on the outward mapping without acquiring it again.
    m_to_from.takeOver(pOutward);
    m_pUnoI = pUnoI;
    m_pTypeDescr = pTypeDescr;
    m_aOId = rOId;
    m_probeFun = probeFun;
    m_pProbeContext = pProbeContext;
    QX_LOG_INFO("cppu.tarven", "LIFE: Proxy::Proxy(<>) -> " << static_cast<const void*>(this));

    // The description is acquired and, if needed, completed. Completing may hand back a different
    // pointer, so m_pTypeDescr is taken from pTD afterwards.
    auto* pTD = &m_pTypeDescr->aBase;
    typelib_typedescription_acquire(pTD);
    if (!pTD->bComplete) typelib_typedescription_complete(&pTD);
    m_pTypeDescr = reinterpret_cast<typelib_InterfaceTypeDescription*>(pTD);
    QX_LOG_WARN_IF(!pTD->bComplete, "legacy.osl", "### type is incomplete!");

    // An incomplete type leaves the table empty. isPlainMember then says false for every member,
    // so every call goes through dispatch.
    if (pTD->bComplete) {
        m_plainMembers.resize(std::size_t(m_pTypeDescr->nAllMembers));
        for (std::int32_t i = 0; i < m_pTypeDescr->nAllMembers; ++i) {
            typelib_TypeDescription* pMember = m_pTypeDescr->ppAllMembers[i];
            bool bPlain;
            // An attribute is plain when its type cannot hold interfaces. A method is plain when
            // neither its return nor any parameter can: long add(long, long) gets its description,
            // while a method returning any gets null.
            if (pMember->eTypeClass == typelib_TypeClass_INTERFACE_ATTRIBUTE) {
                bPlain = !refRelatesToInterface(
                    reinterpret_cast<typelib_InterfaceAttributeTypeDescription*>(pMember)->pAttributeTypeRef, nullptr);
            } else {
                auto* pMethod = reinterpret_cast<typelib_InterfaceMethodTypeDescription*>(pMember);
                bPlain = !refRelatesToInterface(pMethod->pReturnTypeRef, nullptr);
                for (std::int32_t n = 0; bPlain && n < pMethod->nParams; ++n)
                    bPlain = !refRelatesToInterface(pMethod->pParams[n].pTypeRef, nullptr);
            }
            m_plainMembers[std::size_t(i)] = bPlain ? pMember : nullptr;
        }
    }

    // Registration happens inside the object environment. It may swap m_pUnoI for the interface
    // already registered under m_aOId.
    uno_Environment_invoke(m_to, s_acquireAndRegister_v, &m_pUnoI, m_aOId.pData, m_pTypeDescr, m_to->pExtEnv);

    // The slots are filled last, after every member the dispatch functions read has been set.
    uno_Interface::acquire = s_Proxy_acquire;
    uno_Interface::release = s_Proxy_release;
    pDispatcher = s_Proxy_dispatch;
}

Proxy::~Proxy() {
    QX_LOG_INFO("cppu.tarven", "LIFE: Proxy::~Proxy() -> " << static_cast<const void*>(this));
    // Revoking and releasing the real interface happen inside the object environment, as
    // registering did.
    uno_Environment_invoke(m_to, s_releaseAndRevoke_v, m_to->pExtEnv, m_pUnoI);
    typelib_typedescription_release(&m_pTypeDescr->aBase);
    m_aOId = rtl::OUString();
    m_to_from.clear();
    m_from_to.clear();
    // The environments go last, after everything that still used m_to.
    m_to->release(m_to);
    m_from->release(m_from);
}

// The probe sees acquire as a void XInterface call, once before the count changes and once after.
void Proxy::acquire() {
    if (m_probeFun != nullptr)
        m_probeFun(true, this, m_pProbeContext, typelib_static_type_getByTypeClass(typelib_TypeClass_VOID), nullptr,
                   0, s_acquireMethod, nullptr, nullptr, nullptr);
    // fetch_add returns the old value. An old value of 0 means release has already revoked the
    // proxy but the registry has not freed it yet.
    if (m_nRef.fetch_add(1, std::memory_order_acq_rel) == 0) {
        // Released to 0 but not yet freed by the registry: register again.
        void* pThis = static_cast<uno_Interface*>(this);
        // Registers the proxy again with Proxy_free. The registry is expected to hand back this
        // very pointer.
        m_from->pExtEnv->registerProxyInterface(m_from->pExtEnv, &pThis, Proxy_free, m_aOId.pData, m_pTypeDescr);
        QX_LOG_WARN_IF(pThis != static_cast<uno_Interface*>(this), "legacy.osl", "OSL_ASSERT: " << "pThis == this");
    }
    if (m_probeFun != nullptr)
        m_probeFun(false, this, m_pProbeContext, typelib_static_type_getByTypeClass(typelib_TypeClass_VOID), nullptr,
                   0, s_acquireMethod, nullptr, nullptr, nullptr);
}

void Proxy::release() {
    // Everything needed after the decrement is copied into locals first. Once the count reaches 0
    // and the proxy is revoked, the registry may free it through Proxy_free, so members must not
    // be read after that point.
    ProbeFun* probeFun = m_probeFun;
    void* pProbeContext = m_pProbeContext;
    void* pThis = this;
    if (probeFun != nullptr)
        probeFun(true, pThis, pProbeContext, typelib_static_type_getByTypeClass(typelib_TypeClass_VOID), nullptr, 0,
                 s_releaseMethod, nullptr, nullptr, nullptr);
    // An old value of 1 means the count is now 0. Revoking from the proxy environment hands the
    // freeing to the registry.
    if (m_nRef.fetch_sub(1, std::memory_order_acq_rel) == 1)
        m_from->pExtEnv->revokeInterface(m_from->pExtEnv, static_cast<uno_Interface*>(this));
    if (probeFun != nullptr)
        probeFun(false, pThis, pProbeContext, typelib_static_type_getByTypeClass(typelib_TypeClass_VOID), nullptr, 0,
                 s_releaseMethod, nullptr, nullptr, nullptr);
}

// The probe brackets the plain inner call with the same arguments the caller passed.
[[gnu::always_inline]] inline void Proxy::dispatchPlain(typelib_TypeDescriptionReference* pReturnTypeRef, typelib_MethodParameter* pParams,
                          std::int32_t nParams, const typelib_TypeDescription* pMemberType, void* pReturn, void* pArgs[],
                          uno_Any** ppException) {
    if (m_probeFun != nullptr)
        m_probeFun(true, this, m_pProbeContext, pReturnTypeRef, pParams, nParams, pMemberType, pReturn, pArgs,
                   ppException);
    invokePlain(pMemberType, pReturn, pArgs, ppException);
    if (m_probeFun != nullptr)
        m_probeFun(false, this, m_pProbeContext, pReturnTypeRef, pParams, nParams, pMemberType, pReturn, pArgs,
                   ppException);
}

// pException starts out pointing at local storage for an exception. The dispatcher sets it to null
// on success, or leaves it pointing at the exception it built there.
[[gnu::always_inline]] inline void Proxy::invokePlain(const typelib_TypeDescription* pMemberType, void* pReturn, void* pArgs[],
                        uno_Any** ppException) {
    uno_Any aException;
    uno_Any* pException = &aException;
    DispatchCall aCall{m_pUnoI, pMemberType, pReturn, pArgs, &pException};
    uno_Environment_invoke(m_to, s_dispatcher_v, &aCall);
    if (pException == nullptr) [[likely]] {
        *ppException = nullptr;
        return;
    }
    // The rare exception path is kept out of line.
    passException(pException, ppException);
}

void Proxy::passException(uno_Any* pInner, uno_Any** ppException) {
    // Builds the caller's exception in *ppException, mapping any interfaces outward.
    uno_type_any_constructAndConvert(*ppException, pInner->pData, pInner->pType, m_to_from.get());
    // The inner exception's interfaces (its Context) belong to the object
    // environment: it goes there like every other inner value.
    uno_Environment_invoke(m_to, s_any_destruct_v, pInner);
}

[[gnu::always_inline]] inline bool Proxy::isPlainMember(const typelib_TypeDescription* pMemberType) const {
    // nPosition is the member's slot in the interface's list of all members.
    const std::int32_t nPos = reinterpret_cast<const typelib_InterfaceMemberTypeDescription*>(pMemberType)->nPosition;
    // The size check covers the empty table of an incomplete type. The pointer comparison makes a
    // description other than the very one stored count as not plain.
    return std::size_t(nPos) < m_plainMembers.size() && m_plainMembers[std::size_t(nPos)] == pMemberType;
}

void Proxy::dispatch(typelib_TypeDescriptionReference* pReturnTypeRef, typelib_MethodParameter* pParams,
                     std::int32_t nParams, const typelib_TypeDescription* pMemberType, void* pReturn, void* pArgs[],
                     uno_Any** ppException) {
    if (m_probeFun != nullptr)
        m_probeFun(true, this, m_pProbeContext, pReturnTypeRef, pParams, nParams, pMemberType, pReturn, pArgs,
                   ppException);

    // A setter passes a null return type, which counts as not relating.
    const bool bReturnRelates = pReturnTypeRef != nullptr && refRelatesToInterface(pReturnTypeRef, nullptr);
    bool bAnyParamRelates = false;
    for (std::int32_t i = 0; i < nParams && !bAnyParamRelates; ++i)
        bAnyParamRelates = refRelatesToInterface(pParams[i].pTypeRef, nullptr);
    // Even a non-plain member, such as an attribute of type long, takes the plain path when no
    // value of this call can hold an interface.
    if (!bReturnRelates && !bAnyParamRelates) {
        invokePlain(pMemberType, pReturn, pArgs, ppException);
        if (m_probeFun != nullptr)
            m_probeFun(false, this, m_pProbeContext, pReturnTypeRef, pParams, nParams, pMemberType, pReturn, pArgs,
                       ppException);
        return;
    }

    dispatchConverting(bReturnRelates, pReturnTypeRef, pParams, nParams, pMemberType, pReturn, pArgs, ppException);
    if (m_probeFun != nullptr)
        m_probeFun(false, this, m_pProbeContext, pReturnTypeRef, pParams, nParams, pMemberType, pReturn, pArgs,
                   ppException);
}

void Proxy::dispatchConverting(bool bReturnRelates, typelib_TypeDescriptionReference* pReturnTypeRef,
                               typelib_MethodParameter* pParams, std::int32_t nParams,
                               const typelib_TypeDescription* pMemberType, void* pReturn, void* pArgs[],
                               uno_Any** ppException) {
    void* pInnerReturn = pReturn;
    // Only a return that can hold an interface gets an inner buffer; otherwise the callee writes
    // straight into the caller's.
    if (bReturnRelates) pInnerReturn = alloca(std::size_t(sizeOf(pReturnTypeRef)));

    // At least one slot is allocated, so a call without parameters still gets valid pointers.
    void** pInnerArgs = static_cast<void**>(alloca(sizeof(void*) * std::size_t(nParams > 0 ? nParams : 1)));
    bool* pFresh = static_cast<bool*>(alloca(sizeof(bool) * std::size_t(nParams > 0 ? nParams : 1)));
    bool bNoInwardMapping = false;
    for (std::int32_t i = 0; i < nParams; ++i) {
        const typelib_MethodParameter& rParam = pParams[i];
        // pFresh marks parameters that use an inner buffer on this frame, which must be copied
        // back and destroyed afterwards. Other parameters, in or out, share the caller's buffer.
        pFresh[i] = refRelatesToInterface(rParam.pTypeRef, nullptr);
        if (!pFresh[i]) {
            pInnerArgs[i] = pArgs[i];
            continue;
        }
        // An out-only parameter gets an uninitialised buffer for the callee to fill.
        pInnerArgs[i] = alloca(std::size_t(sizeOf(rParam.pTypeRef)));
        if (!rParam.bIn) continue;
        if (!m_from_to.is()) {
            // Nothing can convert the caller's interfaces into the object
            // environment: the call fails rather than passing them unmapped.
            pFresh[i] = false;
            bNoInwardMapping = true;
            continue;
        }
        // uno_copyAndConvertData takes a description, not a reference.
        TempDescr td(rParam.pTypeRef);
        uno_copyAndConvertData(pInnerArgs[i], pArgs[i], td.get(), m_from_to.get());
    }

    // No inner call is made. Inner in-values that were converted are destroyed inside the object
    // environment, and a RuntimeException naming both environments goes back to the caller.
    if (bNoInwardMapping) {
        for (std::int32_t i = 0; i < nParams; ++i)
            if (pFresh[i] && pParams[i].bIn)
                uno_Environment_invoke(m_to, s_type_destructData_v, pInnerArgs[i], pParams[i].pTypeRef);
        rtl::OUString aMessage = u"Proxy::dispatch: no mapping from " + rtl::OUString(m_from->pTypeName) + u" to "
                                 + rtl::OUString(m_to->pTypeName);
        // Laid out like RuntimeException's members, the message and then a null context.
        struct {
            rtl_uString* pMessage;
            void* pContext;
        } aExc{aMessage.pData, nullptr};
        uno_any_construct(*ppException, &aExc, typelib_static_type_getRuntimeException(), nullptr);
    } else {
        uno_Any aException;
        uno_Any* pException = &aException;
        DispatchCall aCall{m_pUnoI, pMemberType, pInnerReturn, pInnerArgs, &pException};
        uno_Environment_invoke(m_to, s_dispatcher_v, &aCall);

        // On success, each fresh out or inout value is converted back into the caller's buffer,
        // after an inout's old value there has been destroyed. Every fresh inner buffer is then
        // destroyed inside the object environment, and so is the inner return once converted.
        if (pException == nullptr) {
            for (std::int32_t i = 0; i < nParams; ++i) {
                if (!pFresh[i]) continue;
                const typelib_MethodParameter& rParam = pParams[i];
                if (rParam.bOut) {
                    if (rParam.bIn) uno_type_destructData(pArgs[i], rParam.pTypeRef, nullptr);
                    uno_type_copyAndConvertData(pArgs[i], pInnerArgs[i], rParam.pTypeRef, m_to_from.get());
                }
                uno_Environment_invoke(m_to, s_type_destructData_v, pInnerArgs[i], rParam.pTypeRef);
            }
            if (pInnerReturn != pReturn) {
                uno_type_copyAndConvertData(pReturn, pInnerReturn, pReturnTypeRef, m_to_from.get());
                uno_Environment_invoke(m_to, s_type_destructData_v, pInnerReturn, pReturnTypeRef);
            }
            *ppException = nullptr;
        } else {
            // On an exception the callee filled no out values or return, so only the converted
            // in-values are destroyed.
            for (std::int32_t i = 0; i < nParams; ++i)
                if (pFresh[i] && pParams[i].bIn)
                    uno_Environment_invoke(m_to, s_type_destructData_v, pInnerArgs[i], pParams[i].pTypeRef);
            uno_type_any_constructAndConvert(*ppException, pException->pData, pException->pType, m_to_from.get());
            // The inner exception's interfaces (its Context) belong to the
            // object environment: it goes there like every other inner value.
            uno_Environment_invoke(m_to, s_any_destruct_v, pException);
        }
    }
}

} // namespace cppu::helper::tarven

// The C level's values, environments, interface registry, invocation and
// mapping registry.

#include <testsupport/uno/BinaryObject.hxx>
#include <testsupport/uno/PurposeHarness.hxx>
#include <testsupport/uno/TestTypes.hxx>

#include <uno/mapping.hxx>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace testsupport::uno;

// Mirrors the layout of test.uno.Holder: an interface pointer at offset 0 and a count at offset 8,
// within 16 bytes.
struct Holder {
    void* obj;
    std::int32_t count;
};

// Releases through the object's own release function pointer, which the C-level interface struct
// carries.
void releaseI(void* p) { static_cast<uno_Interface*>(p)->release(static_cast<uno_Interface*>(p)); }

// A mapping that "maps" every interface to one stand-in object and counts.
struct SwapMapping : uno_Mapping {
    BinaryObject* standIn;
    // Counts only non-null interfaces that were mapped.
    int mapped = 0;
    explicit SwapMapping(BinaryObject* s) : standIn(s) {
        // acquire and release do nothing, because each test owns its SwapMapping on the stack.
        acquire = [](uno_Mapping*) {};
        release = [](uno_Mapping*) {};
        mapInterface = [](uno_Mapping* m, void** out, void* in, typelib_InterfaceTypeDescription*) {
            auto* self = static_cast<SwapMapping*>(m);
            // Any previous value in *out is released and cleared before mapping. A null input then
            // maps to null without being counted.
            if (*out != nullptr) releaseI(*out);
            *out = nullptr;
            if (in == nullptr) return;
            ++self->mapped;
            // Every mapped interface receives its own new count on the one standIn object.
            self->standIn->acquire(self->standIn);
            *out = self->standIn;
        };
    }
};

TEST(UnoData, ValuesAreCopiedComparedAndDestroyedWithTheirInterfaces) {
    const TestTypes& t = TestTypes::get();
    BinaryObject* obj = BinaryObject::create(t.xcalc.iface());
    TypeRef holderType(t.holder);
    Holder h{obj, 3};
    Holder copy;
    // Copying the struct acquires its interface member, which raises the count to 2.
    uno_type_copyData(&copy, &h, holderType.get(), nullptr);
    EXPECT_EQ(copy.obj, static_cast<void*>(obj));
    EXPECT_EQ(obj->count(), 2);
    // Equality compares every member, so changing only count makes the values unequal.
    EXPECT_TRUE(uno_type_equalData(&copy, &h, holderType.get()));
    copy.count = 4;
    EXPECT_FALSE(uno_type_equalData(&copy, &h, holderType.get()));
    uno_type_destructData(&copy, holderType.get(), nullptr);  // released through its own member
    EXPECT_EQ(obj->count(), 1);

    // Anys: small values inline, larger ones on the heap, interfaces acquired.
    struct Case {
        const char* name;
        TypeRef type;
        void* value;
    };
    // The string case passes &s.pData and the interface case &iface, because the C level holds
    // these values as pointers.
    std::int32_t n = 42;
    rtl::OUString s(u"text");
    void* iface = obj;
    Case cases[] = {{"long", TypeRef(typelib_TypeClass_LONG, u"long"), &n},
                    {"string", TypeRef(typelib_TypeClass_STRING, u"string"), &s.pData},
                    {"struct", TypeRef(t.holder), &h},
                    {"interface", TypeRef(typelib_TypeClass_INTERFACE, u"com.qam.vexo.uno.XInterface"), &iface}};
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        uno_Any a, b;
        uno_any_construct(&a, c.value, c.type.get(), nullptr);
        uno_type_copyData(&b, &a, typelib_static_type_getByTypeClass(typelib_TypeClass_ANY), nullptr);
        // a.pData points at the any's copy of the value, which compares equal to the source.
        EXPECT_TRUE(uno_type_equalData(a.pData, c.value, c.type.get()));
        EXPECT_TRUE(uno_type_equalData(&a, &b, typelib_static_type_getByTypeClass(typelib_TypeClass_ANY)));
        uno_any_destruct(&a, nullptr);
        uno_any_destruct(&b, nullptr);
        // The count returns to 1 after both anys are destroyed, so each any released the interface
        // it had acquired.
        EXPECT_EQ(obj->count(), 1);
    }
    releaseI(obj);
}

TEST(UnoData, ConversionMapsEveryInterfaceWhereverItSits) {
    const TestTypes& t = TestTypes::get();
    BinaryObject* obj = BinaryObject::create(t.xcalc.iface());
    BinaryObject* standIn = BinaryObject::create(t.xcalc.iface());
    SwapMapping mapping(standIn);

    // A struct holding a sequence of structs holding interfaces.
    Holder items[2] = {{obj, 1}, {nullptr, 2}};
    uno_Sequence* seq = nullptr;
    TypeRef seqType(typelib_TypeClass_SEQUENCE, u"[]test.uno.Holder");
    // Constructing the sequence copies both items and acquires obj, which raises the count to 2.
    uno_type_sequence_construct(&seq, seqType.get(), items, 2, nullptr);
    EXPECT_EQ(obj->count(), 2);
    TypeRef wrappedType(t.wrapped);
    uno_Sequence* converted = nullptr;
    uno_type_copyAndConvertData(&converted, &seq, wrappedType.get(), &mapping);
    EXPECT_NE(converted, seq);  // interfaces inside: a new sequence
    auto* out = reinterpret_cast<Holder*>(converted->elements);
    EXPECT_EQ(out[0].obj, static_cast<void*>(standIn));
    EXPECT_EQ(out[1].obj, nullptr);
    EXPECT_EQ(out[1].count, 2);
    // Only the first element was mapped. The null element adds nothing to mapped.
    EXPECT_EQ(mapping.mapped, 1);

    // An exception in an any, Context mapped.
    uno_Any exc;
    uno_Any* pExc = &exc;
    // Builds a RuntimeException with message "bad" and Context obj inside exc.
    raiseException(&pExc, typelib_static_type_getRuntimeException(), "bad", obj);
    uno_Any convertedExc;
    // Conversion maps the exception's Context through mapping, which raises mapped to 2.
    uno_type_any_constructAndConvert(&convertedExc, exc.pData, exc.pType, &mapping);
    EXPECT_EQ(exceptionMessage(convertedExc), u"bad");
    EXPECT_EQ(exceptionContext(convertedExc), static_cast<void*>(standIn));
    EXPECT_EQ(mapping.mapped, 2);

    uno_any_destruct(&convertedExc, nullptr);
    uno_any_destruct(&exc, nullptr);
    uno_type_destructData(&converted, wrappedType.get(), nullptr);
    uno_type_destructData(&seq, wrappedType.get(), nullptr);
    // Both counts are back to 1, so the converted data released what the mapping had handed out.
    EXPECT_EQ(obj->count(), 1);
    EXPECT_EQ(standIn->count(), 1);
    releaseI(obj);
    releaseI(standIn);
}

// Returns the environment for this name and context with a reference that the caller must release.
uno_Environment* environment(const char16_t* name, void* context) {
    uno_Environment* env = nullptr;
    uno_getEnvironment(&env, rtl::OUString(std::u16string_view(name)).pData, context);
    return env;
}

TEST(UnoEnvironment, OneLivingEnvironmentPerNameAndContext) {
    int c1 = 0, c2 = 0;
    uno_Environment* a = environment(u"uno", &c1);
    uno_Environment* b = environment(u"uno", &c1);
    uno_Environment* c = environment(u"uno", &c2);
    // The same name and context yield the same environment, while a different context yields
    // another.
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(uno_Environment_getHardCount(a), 2);
    EXPECT_EQ(a->pExtEnv, reinterpret_cast<uno_ExtEnvironment*>(a));
    // The weak reference keeps a usable after its hard count drops to 0, so harden can still be
    // called on it.
    a->acquireWeak(a);
    b->release(b);
    a->release(a);
    uno_Environment* none = nullptr;
    a->harden(&none, a);  // dead: no hard reference any more
    EXPECT_EQ(none, nullptr);
    // The old environment is dead, so this lookup yields one holding a single hard reference.
    uno_Environment* fresh = environment(u"uno", &c1);
    EXPECT_EQ(uno_Environment_getHardCount(fresh), 1);
    a->releaseWeak(a);
    fresh->release(fresh);
    c->release(c);
}

// Counts calls to the proxy free function. The function is a captureless lambda, so it can only
// reach a global.
int g_proxyFrees = 0;

TEST(UnoEnvironment, TheRegistryCountsRegistrationsAndHandsBackTheHeldInterface) {
    const TestTypes& t = TestTypes::get();
    int context = 0;
    uno_Environment* env = environment(u"uno", &context);
    uno_ExtEnvironment* ext = env->pExtEnv;
    std::atomic<int> deaths{0};
    BinaryObject* a = BinaryObject::create(t.xcalc2.iface(), &deaths);
    BinaryObject* b = BinaryObject::create(t.xcalc2.iface(), &deaths);
    rtl::OUString oid(u"object-1");
    auto* type = t.xcalc2.iface();

    void* p = a;
    // The registry takes its own reference on the first registration of an identifier.
    ext->registerInterface(ext, &p, oid.pData, type);
    EXPECT_EQ(a->count(), 2);  // the registry's reference
    ext->registerInterface(ext, &p, oid.pData, type);
    EXPECT_EQ(a->count(), 2);  // counted, not acquired again
    void* q = b;
    ext->registerInterface(ext, &q, oid.pData, type);  // a holds the key: b gives way
    EXPECT_EQ(q, static_cast<void*>(a));
    // The count is 3: the caller's, the registry's, and the one now held in q.
    EXPECT_EQ(a->count(), 3);
    // deaths counts destroyed objects, and b's only reference was the caller's.
    EXPECT_EQ(deaths.load(), 1);  // the caller's b was released

    // A lookup for a base type accepts the derived entry.
    void* found = nullptr;
    // Looking up by the XCalc base type still finds the entry registered as XCalc2.
    ext->getRegisteredInterface(ext, &found, oid.pData, t.xcalc.iface());
    EXPECT_EQ(found, static_cast<void*>(a));
    ext->getRegisteredInterface(ext, &found, rtl::OUString(u"object-2").pData, t.xcalc.iface());
    EXPECT_EQ(found, nullptr);  // the previous value released first
    EXPECT_EQ(a->count(), 3);

    // Identifiers: registered, computed from the XInterface answer, or none.
    BinaryObject* c = BinaryObject::create(t.xcalc.iface());
    BinaryObject* mute = BinaryObject::create(t.xcalc.iface());
    mute->on("queryInterface", [](BinaryObject&, const typelib_TypeDescription*, void* ret, void**, uno_Any**) {
        uno_any_construct(static_cast<uno_Any*>(ret), nullptr, nullptr, nullptr);
    });
    rtl_uString* id = nullptr;
    ext->getObjectIdentifier(ext, &id, a);
    EXPECT_EQ(rtl::OUString(id), u"object-1");
    ext->getObjectIdentifier(ext, &id, c);
    ASSERT_NE(id, nullptr);
    rtl::OUString computed(id);
    // The computed identifier ends with the environment name and its context address in brackets,
    // formatted with %p.
    EXPECT_TRUE(computed.endsWith(u"uno[" + rtl::OUString::fromUtf8(
                                               [&] { char buf[32]; std::snprintf(buf, sizeof buf, "%p", static_cast<void*>(&context)); return std::string(buf); }()) + u"]"));
    EXPECT_EQ(c->count(), 1);  // the queried reference went again
    ext->getObjectIdentifier(ext, &id, mute);
    EXPECT_EQ(id, nullptr);

    // Three registrations: the third revocation releases the registry's reference.
    ext->revokeInterface(ext, a);
    ext->revokeInterface(ext, a);
    EXPECT_EQ(a->count(), 3);
    ext->revokeInterface(ext, a);
    EXPECT_EQ(a->count(), 2);
    releaseI(q);
    EXPECT_EQ(a->count(), 1);

    // What is still registered when the environment dies is dropped.
    void* plainEntry = c;
    ext->registerInterface(ext, &plainEntry, rtl::OUString(u"object-3").pData, t.xcalc.iface());
    void* proxyEntry = mute;
    g_proxyFrees = 0;
    // A proxy registration takes a free function, which the environment calls for the entry when
    // it dies.
    ext->registerProxyInterface(
        ext, &proxyEntry, [](uno_ExtEnvironment*, void* p) { ++g_proxyFrees; releaseI(p); },
        rtl::OUString(u"object-4").pData, t.xcalc.iface());
    EXPECT_EQ(mute->count(), 1);  // a proxy registration does not acquire
    mute->acquire(mute);          // the test's own, kept past the free
    EXPECT_EQ(c->count(), 2);
    // This is the environment's last hard reference. Its death releases c's registry reference and
    // calls the free function once for mute.
    env->release(env);
    EXPECT_EQ(c->count(), 1);
    EXPECT_EQ(g_proxyFrees, 1);
    EXPECT_EQ(mute->count(), 1);
    for (BinaryObject* o : {a, c, mute}) releaseI(o);
}

TEST(UnoEnvironment, InvokeEntersThroughTheEnterableOnlyWhenNeeded) {
    int context = 0;
    uno_Environment* purpose = environment(u"uno:probe", &context);
    uno_Environment* plain = environment(u"uno", &context);
    auto trace = std::make_shared<Trace>();
    TestEnterable enterable(trace);
    // pReserved carries the Enterable through which invoke enters the purpose environment.
    purpose->pReserved = static_cast<cppu::Enterable*>(&enterable);

    // The callees are captureless lambdas converted to function pointers, so they share their
    // state through statics.
    static std::vector<uno_Environment*> seen;
    seen.clear();
    static uno_Environment* s_plain;
    static uno_Environment* s_purpose;
    s_plain = plain;
    s_purpose = purpose;
    // Each callee reads the one int that invoke passes after the callee.
    auto record = [](va_list* p) { seen.push_back(uno_Environment_getCurrent()); (void)va_arg(*p, int); };
    auto nested = [](va_list*) {
        seen.push_back(uno_Environment_getCurrent());
        uno_Environment_invoke(s_purpose, [](va_list* p) { seen.push_back(uno_Environment_getCurrent()); (void)va_arg(*p, int); }, 1);
        uno_Environment_invoke(s_plain, [](va_list* p) { seen.push_back(uno_Environment_getCurrent()); (void)va_arg(*p, int); }, 2);
    };
    // The caller is already outside any environment and plain is an environment without a purpose,
    // so the call is made directly and nothing is traced.
    uno_Environment_invoke(plain, record, 0);  // already there: direct
    EXPECT_TRUE(trace->whats().empty());
    uno_Environment_invoke(purpose, nested, 0);
    // The entries are: no current environment in record, purpose in nested, purpose again for the
    // inner purpose invoke, and none after returning to plain.
    EXPECT_EQ(seen, (std::vector<uno_Environment*>{nullptr, purpose, purpose, nullptr}));
    // Entering purpose calls into it once, and the inner invoke to plain calls out once at depth
    // 1. The inner purpose invoke adds nothing.
    EXPECT_EQ(trace->lines(), (std::vector<std::string>{"callInto depth=0 thread=1", "callOut depth=1 thread=1"}));
    EXPECT_EQ(uno_Environment_getCurrent(), nullptr);

    // pReserved is cleared before release, because enterable lives on this stack frame.
    purpose->pReserved = nullptr;
    purpose->release(purpose);
    plain->release(plain);
}

// An enterable whose call-into function is not the trampoline: invoke calls
// that function (with the target already current), not the virtual operation.
TEST(UnoEnvironment, InvokeCallsAReplacedCallIntoFunction) {
    int context = 0;
    uno_Environment* purpose = environment(u"uno:replaced", &context);
    auto trace = std::make_shared<Trace>();
    TestEnterable enterable(trace);
    static uno_Enterable* s_enterable;
    static std::vector<std::string> s_calls;
    static uno_Environment* s_current;
    s_enterable = &enterable;
    s_calls.clear();
    s_current = nullptr;
    // The replacement records whether it received this enterable and then runs the callee itself.
    enterable.m_callInto_v = [](void* e, uno_EnvCallee* callee, va_list* p) {
        s_calls.push_back(e == s_enterable ? "callInto self" : "callInto other");
        callee(p);
    };
    purpose->pReserved = static_cast<cppu::Enterable*>(&enterable);
    uno_Environment_invoke(purpose, [](va_list* p) {
        s_current = uno_Environment_getCurrent();
        s_calls.push_back("callee " + std::to_string(va_arg(*p, int)));
    }, 42);
    EXPECT_EQ(s_calls, (std::vector<std::string>{"callInto self", "callee 42"}));
    // The target is already current while the replacement runs the callee.
    EXPECT_EQ(s_current, purpose);
    // The trace is empty because TestEnterable's own virtual operations are never used.
    EXPECT_TRUE(trace->whats().empty());
    EXPECT_EQ(uno_Environment_getCurrent(), nullptr);

    purpose->pReserved = nullptr;
    purpose->release(purpose);
}

int g_mappingFrees = 0;
int g_factoryCalls = 0;

struct CountedMapping : uno_Mapping {
    // The count starts at 1, for the reference that its creator holds.
    std::atomic<int> count{1};
    CountedMapping() {
        acquire = [](uno_Mapping* m) { ++static_cast<CountedMapping*>(m)->count; };
        release = [](uno_Mapping* m) {
            // At zero the mapping revokes itself, and the registry then calls the free function
            // that was given when it was registered.
            if (--static_cast<CountedMapping*>(m)->count == 0) uno_revokeMapping(m);
        };
        mapInterface = [](uno_Mapping*, void**, void*, typelib_InterfaceTypeDescription*) {};
    }
    // Counts each free so the test can check how many mappings were deleted.
    static void free(uno_Mapping* m) {
        ++g_mappingFrees;
        delete static_cast<CountedMapping*>(m);
    }
};

TEST(UnoMapping, TheRegistryHoldsMappingsWeaklyAndAsksFactoriesOtherwise) {
    int context = 0;
    uno_Environment* from = environment(u"uno", &context);
    uno_Environment* to = environment(u"uno:other", &context);
    g_mappingFrees = 0;
    g_factoryCalls = 0;
    // Creates a mapping and registers it, so later lookups for the same pair find it without
    // asking again.
    auto factory = [](uno_Mapping** pp, uno_Environment* f, uno_Environment* t, rtl_uString*, void*) {
        ++g_factoryCalls;
        *pp = new CountedMapping;
        uno_registerMapping(pp, CountedMapping::free, f, t, nullptr);
    };
    // With no factory registered, there is no mapping between the two environments.
    EXPECT_FALSE(zel::uno::Mapping(from, to).is());
    uno_registerMappingFactory(factory, nullptr);
    {
        zel::uno::Mapping m(from, to);
        ASSERT_TRUE(m.is());
        zel::uno::Mapping again(from, to);
        EXPECT_EQ(again.get(), m.get());  // registered: no second factory call
        EXPECT_EQ(g_factoryCalls, 1);
        // The count is 2, held by m and again.
        EXPECT_EQ(static_cast<CountedMapping*>(m.get())->count.load(), 2);

        // A second mapping for the same environments gives way.
        uno_Mapping* other = new CountedMapping;
        // Registration swaps the newcomer for the mapping already registered and frees the
        // newcomer, so other now holds a counted reference to m's mapping.
        uno_registerMapping(&other, CountedMapping::free, from, to, nullptr);
        EXPECT_EQ(other, m.get());
        EXPECT_EQ(g_mappingFrees, 1);
        other->release(other);
        // A purpose makes a different key.
        EXPECT_EQ(g_factoryCalls, 1);
        // The purpose is part of the key, so the factory is asked again.
        zel::uno::Mapping purposed(from, to, rtl::OUString(u"trace").pData);
        EXPECT_EQ(g_factoryCalls, 2);
    }
    // Leaving the block releases m, again and purposed. Both registered mappings reach zero and
    // are freed, which adds 2 to the earlier 1.
    EXPECT_EQ(g_mappingFrees, 3);  // revoked at count 0 and freed
    uno_revokeMappingFactory(factory, nullptr);
    // Once the factory is revoked, nothing produces a mapping for the pair any more.
    EXPECT_FALSE(zel::uno::Mapping(from, to).is());
    from->release(from);
    to->release(to);
}

} // namespace

// Mappings and proxies between the plain "uno" environment and the purpose
// environment "uno:test", both ways.  Every count the test takes (objects,
// proxies, mappings, environments, identifiers) is held by a cppu::Counted, so
// the test body only releases by hand where releasing is what it tests.

#include "TarvenFixture.hxx"

#include "helper_tarven_Proxy.hxx"

#include <cppu/Counted.hxx>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

using namespace testsupport::uno;
using cppu::Counted;
using tarventest::addr;
using tarventest::ProbeLog;
using testsupport::LogCapture;
using testsupport::LogLine;

using Object = Counted<BinaryObject>;
using Iface = Counted<uno_Interface>;

// Its layout must match the struct type test.uno.Holder used by swapHolder: an interface pointer
// followed by a long.
struct Holder {
    void* obj;
    std::int32_t count;
};

uno_Interface* unoI(void* p) { return static_cast<uno_Interface*>(p); }
void acquireI(void* p) { unoI(p)->acquire(unoI(p)); }
void releaseI(void* p) { unoI(p)->release(unoI(p)); }

// A new test object of the given interface type (XCalc by default).
Object newObject(typelib_InterfaceTypeDescription* type = TestTypes::get().xcalc.iface()) {
    // takeOver adopts the count the object was created with, without acquiring a second one.
    return Object::takeOver(BinaryObject::create(type));
}

// Takes over the count of an interface that a call left in an out value.
Iface adopt(void* p) { return Iface::takeOver(unoI(p)); }

// obj mapped through the C function of m.
Iface mapThrough(uno_Mapping* m, void* obj, typelib_InterfaceTypeDescription* type) {
    // It must start null, because mapInterface releases whatever the out value already holds; the
    // test at the null mapping below shows this.
    void* out = nullptr;
    m->mapInterface(m, &out, obj, type);
    // The mapping leaves one acquired count in out, or null if nothing was mapped, and adopt takes
    // that count over.
    return adopt(out);
}

// The filter runs over whole log lines from every captured channel, keeping only those whose text
// starts with prefix.
std::vector<std::string> lifeLines(const LogCapture& log, const std::string& prefix) {
    std::vector<std::string> r;
    for (auto& l : log.lines())
        if (l.text.starts_with(prefix)) r.push_back(l.text);
    return r;
}

class MappingTest : public ::testing::Test {
protected:
    // Each test gets its own harness. Probes record the proxy's events before and after each
    // acquire, release and dispatch.
    void SetUp() override {
        harness.reset(tarventest::makeHarness(&probes));
        plain = harness->plain();
        purpose = harness->purpose();
    }
    // Locals of the test body are already destroyed when TearDown runs, so their releases still
    // reach live environments.
    void TearDown() override { harness.reset(); }

public:
    // Maps obj from one environment into the other.
    Iface map(uno_Environment* from, uno_Environment* to, void* obj,
              typelib_InterfaceTypeDescription* type = TestTypes::get().xcalc.iface()) {
        // The Mapping object is released when map returns, while the proxy it made lives on
        // through the returned Iface.
        zel::uno::Mapping m(from, to);
        EXPECT_TRUE(m.is());
        return adopt(m.mapInterface(obj, type));
    }

    // Dispatches member of proxy; returns the exception pointer as the callee left it.
    uno_Any* call(void* proxy, std::u16string_view member, void* ret, void** args, uno_Any* exc) {
        // pExc starts out pointing at the caller's storage. The callee sets it to null on success,
        // or leaves it there with the exception built in exc.
        uno_Any* pExc = exc;
        const typelib_TypeDescription* m = TestTypes::get().xcalc.member(member);
        unoI(proxy)->pDispatcher(unoI(proxy), m, ret, args, &pExc);
        return pExc;
    }

    const TestTypes& types = TestTypes::get();
    ProbeLog probes;
    std::unique_ptr<PurposeHarness> harness;
    uno_Environment* plain = nullptr;
    uno_Environment* purpose = nullptr;
};

TEST_F(MappingTest, CreatingLogsRegistersAndHandsBackTheRegisteredOne) {
    LogCapture log("cppu.tarven");
    Counted<uno_Mapping> m;
    cppu::helper::tarven::createMapping(m.out(), purpose, plain);
    // The log shows the Mapping object, whose uno_Mapping part follows its vtable pointer.
    const std::string self = addr(reinterpret_cast<char*>(m.get()) - sizeof(void*));
    // Exactly one constructor line and no destructor means the mapping that was built is the one
    // that got registered.
    EXPECT_EQ(log.texts(SALQX_LOG_INFO),
              (std::vector<std::string>{"LIFE: Mapping::Mapping(uno_Environment * pFrom, uno_Environment * pTo -> " + self}));
    // Looking up the same pair of environments finds the registered mapping itself.
    zel::uno::Mapping found(purpose, plain);
    EXPECT_EQ(found.get(), m.get());

    // A second mapping for the same environments gives way to the registered one.
    Counted<uno_Mapping> second;
    log.clear();
    // The second call builds a Mapping of its own, finds one already registered, destroys its own
    // and hands back the registered one. That is why there are two log lines, a constructor and
    // then a destructor, for an address other than self.
    cppu::helper::tarven::createMapping(second.out(), purpose, plain);
    EXPECT_EQ(second.get(), m.get());
    ASSERT_EQ(log.texts(SALQX_LOG_INFO).size(), 2u);
    // The address of the discarded mapping is the text after the constructor prefix of the first
    // line.
    const std::string other = log.texts(SALQX_LOG_INFO)[0].substr(
        std::string("LIFE: Mapping::Mapping(uno_Environment * pFrom, uno_Environment * pTo -> ").size());
    EXPECT_NE(other, self);
    EXPECT_EQ(log.texts(SALQX_LOG_INFO)[1], "LIFE: Mapping:~Mapping() -> " + other);

    log.clear();
    second.clear();
    found.clear();
    // m still holds a count, so releasing second and found destroys nothing.
    EXPECT_TRUE(log.lines().empty());
    m.clear();
    // Releasing the last count revokes the registered mapping and destroys it.
    EXPECT_EQ(log.texts(SALQX_LOG_INFO), (std::vector<std::string>{"LIFE: Mapping:~Mapping() -> " + self}));
    zel::uno::Mapping fresh(purpose, plain);  // from the factory again: a new one
    EXPECT_TRUE(fresh.is());
}

TEST_F(MappingTest, MappingNullReleasesTheOldValueAndMappingTwiceGivesTheSameProxy) {
    Object obj = newObject();
    zel::uno::Mapping m(purpose, plain);
    // The capture starts after the Mapping exists, so only proxy lines appear.
    LogCapture log("cppu.tarven");
    Iface proxy = adopt(m.mapInterface(obj.get(), types.xcalc.iface()));
    ASSERT_TRUE(proxy);
    EXPECT_NE(proxy.get(), obj.get());
    const std::string proxyAddr = addr(proxy.get());
    EXPECT_EQ(lifeLines(log, "LIFE: Proxy"), (std::vector<std::string>{"LIFE: Proxy::Proxy(<>) -> " + proxyAddr}));
    EXPECT_EQ(obj->count(), 3);  // the test's, the proxy's and the registry's in "uno:test"

    // Mapping the same object again finds the proxy registered in the target environment and
    // returns it with one more count.
    Iface again = adopt(m.mapInterface(obj.get(), types.xcalc.iface()));
    EXPECT_EQ(again.get(), proxy.get());

    void* out = again.detach();  // the second count goes to the mapping, which releases it
    // Mapping null into out releases the count that out held and sets out to null; proxy still
    // holds a count, so nothing is destroyed.
    m.get()->mapInterface(m.get(), &out, nullptr, types.xcalc.iface());
    EXPECT_EQ(out, nullptr);
    EXPECT_TRUE(lifeLines(log, "LIFE: Proxy::~").empty());
    proxy.clear();
    // Clearing proxy drops the last count, and the proxy is destroyed.
    EXPECT_EQ(lifeLines(log, "LIFE: Proxy::~"), (std::vector<std::string>{"LIFE: Proxy::~Proxy() -> " + proxyAddr}));
    // The proxy's count on the object and the registry's count in "uno:test" have both been
    // dropped.
    EXPECT_EQ(obj->count(), 1);
}

TEST_F(MappingTest, PlainArgumentsReachTheObjectByTheCallersPointersBothWays) {
    struct Direction {
        const char* name;
        bool objectInPurpose;
    } directions[] = {{"object in uno:test", true}, {"object in uno", false}};
    for (const Direction& d : directions) {
        SCOPED_TRACE(d.name);
        Object obj = newObject();
        void* seenArgs[2] = {};
        void* seenReturn = nullptr;
        obj->on("add", [&](BinaryObject&, const typelib_TypeDescription*, void* ret, void** args, uno_Any**) {
            seenArgs[0] = args[0];
            seenArgs[1] = args[1];
            seenReturn = ret;
            *static_cast<std::int32_t*>(ret) = *static_cast<std::int32_t*>(args[0]) + *static_cast<std::int32_t*>(args[1]);
        });
        obj->on("describe", [&](BinaryObject&, const typelib_TypeDescription*, void* ret, void** args, uno_Any**) {
            seenArgs[0] = args[0];
            seenReturn = ret;
            rtl::OUString text = u"n=" + rtl::OUString::number(*static_cast<std::int32_t*>(args[0]));
            rtl_uString_acquire(text.pData);
            *static_cast<rtl_uString**>(ret) = text.pData;
        });
        uno_Environment* objEnv = d.objectInPurpose ? purpose : plain;
        uno_Environment* callerEnv = d.objectInPurpose ? plain : purpose;
        Iface proxy = map(objEnv, callerEnv, obj.get());
        // Clearing now leaves only the dispatch's events in the trace and among the object's
        // calls.
        harness->trace().clear();
        obj->clearCalls();  // the identifier's query

        std::int32_t a = 2, b = 40, sum = 0;
        void* args[2] = {&a, &b};
        uno_Any exc;
        struct Ctx {
            MappingTest* self;
            void* proxy;
            void** args;
            std::int32_t* sum;
            uno_Any* exc;
            uno_Any* result;
        } ctx{this, proxy.get(), args, &sum, &exc, nullptr};
        // The caller runs in its own environment.
        uno_Environment_invoke(callerEnv, [](va_list* p) {
            auto* c = va_arg(*p, Ctx*);
            c->result = c->self->call(c->proxy, u"add", c->sum, c->args, c->exc);
        }, &ctx);
        EXPECT_EQ(ctx.result, nullptr);
        EXPECT_EQ(sum, 42);
        // Equal addresses mean a plain long argument and the return slot reach the object as the
        // caller's own storage, with no copy made.
        EXPECT_EQ(seenArgs[0], &a);
        EXPECT_EQ(seenArgs[1], &b);
        EXPECT_EQ(seenReturn, &sum);
        EXPECT_EQ(obj->callNames(), (std::vector<std::string>{"add"}));
        // The object records no current environment when it lives in plain "uno". For that
        // direction the trace holds callOut after callInto.
        EXPECT_EQ(obj->calls().front().environment, d.objectInPurpose ? purpose : nullptr);
        EXPECT_EQ(harness->trace().whats(),
                  (d.objectInPurpose ? std::vector<std::string>{"callInto"}
                                     : std::vector<std::string>{"callInto", "callOut"}));

        rtl_uString* text = nullptr;
        std::int32_t n = 7;
        void* dargs[1] = {&n};
        // This call is made without uno_Environment_invoke. A string return still arrives in the
        // caller's own slot, as the return pointer check shows.
        EXPECT_EQ(call(proxy.get(), u"describe", &text, dargs, &exc), nullptr);
        EXPECT_EQ(seenArgs[0], &n);
        EXPECT_EQ(seenReturn, &text);
        EXPECT_EQ(rtl::OUString(text, nullptr), u"n=7");
        proxy.clear();
        EXPECT_EQ(obj->count(), 1);
    }
}

TEST_F(MappingTest, InterfaceInParameterArrivesConvertedAndComesBackAsTheOriginal) {
    Object obj = newObject();
    Object x = newObject();
    void* seen = nullptr;
    obj->on("echo", [&](BinaryObject&, const typelib_TypeDescription*, void* ret, void** args, uno_Any**) {
        // The object acquires the interface it received and returns that same pointer. The mapping
        // then carries the result back to the caller.
        seen = *static_cast<void**>(args[0]);
        acquireI(seen);
        *static_cast<void**>(ret) = seen;
    });
    Iface proxy = map(purpose, plain, obj.get());
    void* arg = x.get();
    void* resultOut = nullptr;
    void* args[1] = {&arg};
    uno_Any exc;
    LogCapture log("cppu.tarven");
    // Clearing the events means only the releases done during the echo call are examined below.
    probes.events.clear();
    EXPECT_EQ(call(proxy.get(), u"echo", &resultOut, args, &exc), nullptr);
    Iface result = adopt(resultOut);
    ASSERT_NE(seen, nullptr);
    EXPECT_NE(seen, static_cast<void*>(x.get()));  // a proxy of x inside "uno:test"
    EXPECT_EQ(result.get(), x.get());              // mapped there and back: x itself
    EXPECT_EQ(arg, static_cast<void*>(x.get()));   // the caller's value is untouched
    // Exactly one proxy of x is made inside "uno:test" for the call, and it is destroyed before
    // the call returns.
    EXPECT_EQ(lifeLines(log, "LIFE: Proxy"),
              (std::vector<std::string>{"LIFE: Proxy::Proxy(<>) -> " + addr(seen), "LIFE: Proxy::~Proxy() -> " + addr(seen)}));
    // The inner copy went inside the object environment.
    std::vector<uno_Environment*> releaseEnvs;
    // Only the "pre" events are collected, so each release of the inner proxy is counted once, in
    // the environment current when it began.
    for (auto& e : probes.events)
        if (e.proxy == seen && e.member == "release" && e.pre) releaseEnvs.push_back(e.current);
    // Two releases happen in "uno:test": one of the argument's copy and one of the returned value.
    EXPECT_EQ(releaseEnvs, (std::vector<uno_Environment*>{purpose, purpose}));
    EXPECT_EQ(x->count(), 2);  // the test's and the returned one
    result.clear();
    proxy.clear();
    EXPECT_EQ(x->count(), 1);
    EXPECT_EQ(obj->count(), 1);
}

TEST_F(MappingTest, InOutStructWithAnInterfaceOnSuccessAndOnException) {
    for (bool fail : {false, true}) {
        SCOPED_TRACE(fail ? "exception" : "success");
        Object obj = newObject();
        Object y = newObject();
        Object z = newObject();
        void* innerSeen = nullptr;
        obj->on("swapHolder", [&](BinaryObject& self, const typelib_TypeDescription*, void*, void** args,
                                  uno_Any** ppExc) {
            auto* h = static_cast<Holder*>(args[0]);
            innerSeen = h->obj;
            if (fail) {
                raiseException(ppExc, typelib_static_type_getException(), "swap refused", &self);
                return;
            }
            releaseI(h->obj);
            // Object(y) acquires y; detach hands that count to the struct, which replaces the
            // released old value.
            h->obj = Object(y).detach();
            h->count += 1;
        });
        Iface proxy = map(purpose, plain, obj.get());
        Holder h{Object(z).detach(), 1};  // the struct holds a count of its own
        void* args[1] = {&h};
        uno_Any exc;
        // h is in/out: the struct is converted on the way in, and converted back only when the
        // call succeeds.
        uno_Any* pExc = call(proxy.get(), u"swapHolder", nullptr, args, &exc);
        EXPECT_NE(innerSeen, static_cast<void*>(z.get()));  // converted on the way in
        if (fail) {
            ASSERT_EQ(pExc, &exc);
            EXPECT_EQ(exceptionMessage(exc), u"swap refused");
            EXPECT_EQ(exceptionContext(exc), proxy.get());
            // The inner exception's hold on the object was dropped inside "uno:test".
            ASSERT_FALSE(obj->releaseEnvironments().empty());
            EXPECT_EQ(obj->releaseEnvironments().back(), purpose);
            uno_any_destruct(&exc, nullptr);
            // On an exception the caller's struct is left as it was. z still has 2 counts: the
            // test's and the struct's.
            EXPECT_EQ(h.obj, static_cast<void*>(z.get()));
            EXPECT_EQ(h.count, 1);
            EXPECT_EQ(z->count(), 2);
        } else {
            EXPECT_EQ(pExc, nullptr);
            EXPECT_NE(h.obj, static_cast<void*>(y.get()));  // a proxy of y for the caller
            EXPECT_NE(h.obj, nullptr);
            // The long member comes back with the callee's increment, 1 + 1.
            EXPECT_EQ(h.count, 2);
            EXPECT_EQ(z->count(), 1);  // the old value was destroyed
        }
        // This destroys h according to its type description, which releases the interface the
        // struct holds, either z or the proxy of y.
        uno_type_destructData(&h, TypeRef(types.holder).get(), nullptr);
        proxy.clear();
        // Every count taken in this round has been returned, in both the success and the failure
        // case.
        EXPECT_EQ(obj->count(), 1);
        EXPECT_EQ(y->count(), 1);
        EXPECT_EQ(z->count(), 1);
    }
}

TEST_F(MappingTest, PureOutParametersAreFilledWithoutTouchingTheCallersOldValues) {
    Object obj = newObject();
    Object y = newObject();
    void* seenLong = nullptr;
    obj->on("produce", [&](BinaryObject&, const typelib_TypeDescription*, void*, void** args, uno_Any**) {
        *static_cast<void**>(args[0]) = Object(y).detach();
        seenLong = args[1];
        *static_cast<std::int32_t*>(args[1]) = 7;
    });
    Iface proxy = map(purpose, plain, obj.get());
    void* out = reinterpret_cast<void*>(std::uintptr_t(1));  // never looked at
    std::int32_t n = -1;
    void* args[2] = {&out, &n};
    uno_Any exc;
    // out holds 1, which is not an interface, so the call passing shows the old value of a pure
    // out parameter is neither read nor released.
    EXPECT_EQ(call(proxy.get(), u"produce", nullptr, args, &exc), nullptr);
    Iface produced = adopt(out);
    // The long out parameter is written through the caller's own pointer, as with plain in
    // parameters.
    EXPECT_EQ(seenLong, &n);
    EXPECT_EQ(n, 7);
    ASSERT_TRUE(produced);
    EXPECT_NE(produced.get(), y.get());
    EXPECT_EQ(y->count(), 3);  // the test's, the proxy's, the registry's
    produced.clear();
    EXPECT_EQ(y->count(), 1);
}

TEST_F(MappingTest, ExceptionsComeBackConvertedWithTheCalledObjectAsContext) {
    Object obj = newObject();
    obj->on("fail", [&](BinaryObject& self, const typelib_TypeDescription*, void*, void** args, uno_Any** ppExc) {
        // The RuntimeException carries the message passed in and the called object as context. It
        // is built inside "uno:test" and must be mapped back to the caller.
        raiseException(ppExc, typelib_static_type_getRuntimeException(),
                       rtl::OUString(*static_cast<rtl_uString**>(args[0])), &self);
    });
    Iface proxy = map(purpose, plain, obj.get());
    rtl::OUString message(u"boom");
    void* args[1] = {&message.pData};
    uno_Any exc;
    uno_Any* pExc = call(proxy.get(), u"fail", nullptr, args, &exc);
    ASSERT_EQ(pExc, &exc);
    EXPECT_EQ(rtl::OUString(exc.pType->pTypeName), u"com.qam.vexo.uno.RuntimeException");
    EXPECT_EQ(exceptionMessage(exc), u"boom");
    EXPECT_EQ(exceptionContext(exc), proxy.get());  // the caller's view of the called object
    // The inner exception's hold on the object was dropped inside "uno:test".
    ASSERT_FALSE(obj->releaseEnvironments().empty());
    EXPECT_EQ(obj->releaseEnvironments().back(), purpose);
    uno_any_destruct(&exc, nullptr);
    proxy.clear();
    EXPECT_EQ(obj->count(), 1);
}

TEST_F(MappingTest, AttributesGetWithAReturnTypeAndSetWithOneInParameter) {
    Iface peer;  // what the object holds as its Peer
    Object obj = newObject();
    Object y = newObject();
    std::int32_t value = 5;
    // One handler serves both accessors: the getter is dispatched with a return slot, the setter
    // with a null return and the new value as args[0].
    obj->on("Value", [&](BinaryObject&, const typelib_TypeDescription*, void* ret, void** args, uno_Any**) {
        if (ret != nullptr)
            *static_cast<std::int32_t*>(ret) = value;
        else
            value = *static_cast<std::int32_t*>(args[0]);
    });
    obj->on("Peer", [&](BinaryObject&, const typelib_TypeDescription*, void* ret, void** args, uno_Any**) {
        if (ret != nullptr) {
            *static_cast<void**>(ret) = Iface(peer).detach();
            return;
        }
        peer = Iface(unoI(*static_cast<void**>(args[0])));
    });
    Iface proxy = map(purpose, plain, obj.get());
    uno_Any exc;
    probes.events.clear();
    std::int32_t got = 0;
    EXPECT_EQ(call(proxy.get(), u"Value", &got, nullptr, &exc), nullptr);
    EXPECT_EQ(got, 5);
    std::int32_t put = 9;
    void* setArgs[1] = {&put};
    EXPECT_EQ(call(proxy.get(), u"Value", nullptr, setArgs, &exc), nullptr);
    EXPECT_EQ(value, 9);
    // The four events are a before and an after for each of the two calls. Index 0 is the getter's
    // before event and index 2 the setter's.
    ASSERT_EQ(probes.events.size(), 4u);
    EXPECT_TRUE(probes.events[0].hasReturnType);
    EXPECT_EQ(probes.events[0].returnType, "long");
    EXPECT_EQ(probes.events[0].nParams, 0);
    EXPECT_FALSE(probes.events[2].hasReturnType);
    EXPECT_EQ(probes.events[2].nParams, 1);

    void* yArg = y.get();
    void* peerArgs[1] = {&yArg};
    EXPECT_EQ(call(proxy.get(), u"Peer", nullptr, peerArgs, &exc), nullptr);
    EXPECT_NE(peer.get(), y.get());  // a proxy of y inside "uno:test"
    void* backOut = nullptr;
    EXPECT_EQ(call(proxy.get(), u"Peer", &backOut, nullptr, &exc), nullptr);
    Iface back = adopt(backOut);
    // The proxy that the object stored inside "uno:test" maps back to the caller as y itself.
    EXPECT_EQ(back.get(), y.get());
    back.clear();
    peer.clear();
    proxy.clear();
    EXPECT_EQ(y->count(), 1);
}

TEST_F(MappingTest, TheProbeSeesEveryAcquireReleaseAndDispatchBeforeAndAfter) {
    Object obj = newObject();
    obj->on("add", [](BinaryObject&, const typelib_TypeDescription*, void* ret, void**, uno_Any**) {
        *static_cast<std::int32_t*>(ret) = 0;
    });
    Iface proxy = map(purpose, plain, obj.get());
    // Each case expects exactly one before and one after event around its action.
    struct Case {
        const char* name;
        std::function<void()> action;
        std::vector<std::string> expected;
    } cases[] = {
        {"acquire", [&] { acquireI(proxy.get()); }, {"+acquire", "-acquire"}},
        {"release", [&] { releaseI(proxy.get()); }, {"+release", "-release"}},
        {"dispatch",
         [&] {
             std::int32_t a = 1, b = 2, r = 0;
             void* args[2] = {&a, &b};
             uno_Any exc;
             call(proxy.get(), u"add", &r, args, &exc);
         },
         {"+add", "-add"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        probes.events.clear();
        c.action();
        EXPECT_EQ(probes.sequence(), c.expected);
        for (auto& e : probes.events) EXPECT_EQ(e.proxy, proxy.get());
        for (auto& e : probes.events) EXPECT_EQ(e.current, nullptr);  // on the caller's side
    }
    probes.events.clear();
    proxy.clear();  // the last: revoked and freed between the two probe calls
    EXPECT_EQ(probes.sequence(), (std::vector<std::string>{"+release", "-release"}));
    EXPECT_EQ(obj->count(), 1);
}

TEST_F(MappingTest, ReleasedToZeroAndAcquiredAgainBeforeTheRegistryFreesItRegistersAgain) {
    Object obj = newObject();
    Iface proxy = map(purpose, plain, obj.get());
    // The proxy is registered in the plain environment, so its identifier is read there.
    uno_ExtEnvironment* ext = plain->pExtEnv;
    Counted<rtl_uString> oid;
    ext->getObjectIdentifier(ext, oid.out(), proxy.get());
    ASSERT_TRUE(oid);
    // A second registration stands for a lookup that found the proxy just as
    // its count reached 0.
    void* extra = proxy.get();
    // Registering the same pointer again under the same identifier gives back that pointer. The
    // proxy is now registered twice with Proxy_free.
    ext->registerProxyInterface(ext, &extra, cppu::helper::tarven::Proxy_free, oid.get(), types.xcalc.iface());
    EXPECT_EQ(extra, proxy.get());
    LogCapture log;
    // The counting under test: to 0, up from 0, and to 0 again.
    uno_Interface* p = proxy.detach();
    p->release(p);
    p->acquire(p);
    p->release(p);
    EXPECT_TRUE(log.lines().empty());
    // Revoking the remaining registration frees the proxy through Proxy_free: exactly one
    // destructor line and no warning.
    ext->revokeInterface(ext, p);
    EXPECT_EQ(lifeLines(log, "LIFE: Proxy"), (std::vector<std::string>{"LIFE: Proxy::~Proxy() -> " + addr(p)}));
    EXPECT_TRUE(log.texts(SALQX_LOG_WARN).empty());
    EXPECT_EQ(obj->count(), 1);
}

// Provides a complete description of "test.uno.XLater" on demand.
void provideLater(void*, typelib_TypeDescription** ppRet, rtl_uString* name) {
    // Only the name test.uno.XLater is answered; for any other name ppRet is left untouched.
    if (rtl::OUString(name) != u"test.uno.XLater") return;
    TypeDescr td = makeInterface(u"test.uno.XLater", {{u"ping", typelib_TypeClass_LONG, u"long"}});
    // The callback hands out one counted reference, which the type library takes over through
    // ppRet.
    typelib_typedescription_acquire(td.get());
    *ppRet = td.get();
}

TEST_F(MappingTest, AnIncompleteTypeIsCompletedOrWarnedAbout) {
    // The callback is registered with a null context and revoked after the loop, so other tests
    // never see it.
    typelib_typedescription_registerCallback(nullptr, provideLater);
    struct Case {
        const char16_t* name;
        std::vector<std::string> warnings;
    } cases[] = {{u"test.uno.XLater", {}}, {u"test.uno.XNever", {"### type is incomplete!"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(rtl::OUString(std::u16string_view(c.name)).toUtf8().getStr());
        Counted<typelib_TypeDescription> incomplete;
        typelib_typedescription_newIncomplete(incomplete.out(), typelib_TypeClass_INTERFACE,
                                              rtl::OUString(std::u16string_view(c.name)).pData);
        Object obj = newObject();
        LogCapture log("legacy.osl");
        Iface proxy =
            map(purpose, plain, obj.get(), reinterpret_cast<typelib_InterfaceTypeDescription*>(incomplete.get()));
        ASSERT_TRUE(proxy);
        EXPECT_EQ(log.texts(SALQX_LOG_WARN), c.warnings);
        EXPECT_EQ(static_cast<cppu::helper::tarven::Proxy*>(proxy.get())->m_pTypeDescr->aBase.bComplete,
                  c.warnings.empty());
    }
    typelib_typedescription_revokeCallback(nullptr, provideLater);
}

TEST_F(MappingTest, AnObjectWithoutIdentifierGetsAWarningAndNoProxy) {
    Object obj = newObject();
    // queryInterface answers with an empty any, so no object identifier can be obtained for the
    // object.
    obj->on("queryInterface", [](BinaryObject&, const typelib_TypeDescription*, void* ret, void**, uno_Any**) {
        uno_any_construct(static_cast<uno_Any*>(ret), nullptr, nullptr, nullptr);
    });
    LogCapture log;
    Iface proxy = map(purpose, plain, obj.get());
    // Without an identifier, mapping yields null, logs the "pOId" assertion on the legacy.osl
    // channel and creates no proxy.
    EXPECT_FALSE(proxy);
    EXPECT_EQ(log.texts(SALQX_LOG_WARN), (std::vector<std::string>{"OSL_ASSERT: pOId"}));
    EXPECT_EQ(log.lines()[1], (LogLine{"legacy.osl", SALQX_LOG_WARN, "OSL_ASSERT: pOId"}));
    EXPECT_TRUE(lifeLines(log, "LIFE: Proxy").empty());
    EXPECT_EQ(obj->count(), 1);
}

TEST_F(MappingTest, AProxyHoldsTheInterfaceTheObjectRegistryHandsBack) {
    Object obj = newObject();
    Object held = newObject();
    held->on("add", [](BinaryObject&, const typelib_TypeDescription*, void* ret, void**, uno_Any**) {
        *static_cast<std::int32_t*>(ret) = 99;
    });
    // Another interface already registered in "uno:test" under obj's identifier.
    uno_ExtEnvironment* ext = purpose->pExtEnv;
    Counted<rtl_uString> oid;
    ext->getObjectIdentifier(ext, oid.out(), obj.get());
    ASSERT_TRUE(oid);
    void* reg = held.get();
    // The environment acquires held on registration, which makes its count 2.
    ext->registerInterface(ext, &reg, oid.get(), types.xcalc.iface());
    EXPECT_EQ(held->count(), 2);

    // Mapping asks the "uno:test" registry under obj's identifier and gets held back, so the proxy
    // wraps held rather than obj. The 99 from the call confirms this.
    Iface proxy = map(purpose, plain, obj.get());
    ASSERT_TRUE(proxy);
    EXPECT_EQ(obj->count(), 1);   // its acquire was undone by the registry
    EXPECT_EQ(held->count(), 3);  // the test's, the registry's, the proxy's
    std::int32_t a = 1, b = 1, r = 0;
    void* args[2] = {&a, &b};
    uno_Any exc;
    EXPECT_EQ(call(proxy.get(), u"add", &r, args, &exc), nullptr);
    EXPECT_EQ(r, 99);
    proxy.clear();
    EXPECT_EQ(held->count(), 2);
    // Revoking the registration drops the registry's count, leaving only the test's.
    ext->revokeInterface(ext, held.get());
    EXPECT_EQ(held->count(), 1);
}

TEST_F(MappingTest, WithoutAnInwardMappingInterfaceArgumentsFailTheCall) {
    int ctxA = 0, ctxB = 0;
    Counted<uno_Environment> envA, envB;
    // Both environments are named "uno" but have different contexts, so they are distinct.
    // createMapping between them finds no inward mapping, which m_from_to.is() then confirms.
    uno_getEnvironment(envA.out(), rtl::OUString(u"uno").pData, &ctxA);
    uno_getEnvironment(envB.out(), rtl::OUString(u"uno").pData, &ctxB);
    Counted<uno_Mapping> m;
    cppu::helper::tarven::createMapping(m.out(), envA.get(), envB.get());
    Object obj = newObject();
    Object x = newObject();
    obj->on("add", [](BinaryObject&, const typelib_TypeDescription*, void* ret, void** args, uno_Any**) {
        *static_cast<std::int32_t*>(ret) = *static_cast<std::int32_t*>(args[0]) + *static_cast<std::int32_t*>(args[1]);
    });
    Iface proxy = mapThrough(m.get(), obj.get(), types.xcalc.iface());
    ASSERT_TRUE(proxy);
    EXPECT_FALSE(static_cast<cppu::helper::tarven::Proxy*>(proxy.get())->m_from_to.is());

    std::int32_t a = 3, b = 4, r = 0;
    void* addArgs[2] = {&a, &b};
    uno_Any exc;
    // A call with only long arguments needs no conversion, so it still works.
    EXPECT_EQ(call(proxy.get(), u"add", &r, addArgs, &exc), nullptr);
    EXPECT_EQ(r, 7);

    void* arg = x.get();
    void* result = nullptr;
    void* args[1] = {&arg};
    // echo takes an interface argument that would need the missing inward mapping. The call fails
    // with a RuntimeException whose context is null, and the object is never invoked.
    uno_Any* pExc = call(proxy.get(), u"echo", &result, args, &exc);
    ASSERT_EQ(pExc, &exc);
    EXPECT_EQ(rtl::OUString(exc.pType->pTypeName), u"com.qam.vexo.uno.RuntimeException");
    EXPECT_EQ(exceptionMessage(exc), u"Proxy::dispatch: no mapping from uno to uno");
    EXPECT_EQ(exceptionContext(exc), nullptr);
    uno_any_destruct(&exc, nullptr);
    EXPECT_EQ(obj->callNames(), (std::vector<std::string>{"queryInterface", "add"}));
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(x->count(), 1);
}

TEST(RelatesToInterface, TellsTypesThatCanHoldInterfacesWithoutLoopingOnSelfReference) {
    const TestTypes& types = TestTypes::get();
    struct Case {
        const char16_t* name;
        bool expected;
    } cases[] = {
        {u"long", false},
        {u"string", false},
        {u"type", false},
        {u"any", true},
        {u"com.qam.vexo.uno.XInterface", true},
        {u"test.uno.XCalc", true},
        {u"test.uno.Holder", true},
        {u"test.uno.Node", false},  // holds a sequence of itself, and no interface
        {u"test.uno.Wrapped", true},
        {u"[]long", false},
        {u"[][]any", true},
        {u"[]test.uno.Node", false},
        {u"com.qam.vexo.uno.Exception", true},
        {u"com.qam.vexo.uno.RuntimeException", true},  // through its base
    };
    (void)types;
    // Every name must resolve to a description. test.uno.Node contains a sequence of itself, and
    // the check on it still returns false.
    for (const Case& c : cases) {
        SCOPED_TRACE(rtl::OUString(std::u16string_view(c.name)).toUtf8().getStr());
        TypeDescr td = TypeDescr::byName(c.name);
        ASSERT_NE(td.get(), nullptr);
        EXPECT_EQ(cppu::helper::tarven::relatesToInterface(td.get()), c.expected);
    }
}

} // namespace

namespace {

TEST(MappingThreads, CallsFromTwoThreadsEnterTheEnvironmentOneAtATime) {
    // With serialise set to true, the harness is built so that calls into the purpose environment
    // go one at a time.
    std::unique_ptr<PurposeHarness> harness(tarventest::makeHarness(nullptr, /*serialise*/ true));
    const TestTypes& types = TestTypes::get();
    Object obj = newObject();
    std::atomic<int> inside{0}, most{0};
    obj->on("add", [&](BinaryObject&, const typelib_TypeDescription*, void* ret, void** args, uno_Any**) {
        // The compare-exchange loop raises most to the highest number of threads seen inside at
        // once. On failure, compare_exchange_weak reloads seen.
        const int now = ++inside;
        int seen = most.load();
        while (now > seen && !most.compare_exchange_weak(seen, now)) {}
        // Yielding while inside widens the window in which a second thread could enter. If most
        // ends at 1, no two calls ever overlapped.
        std::this_thread::yield();
        *static_cast<std::int32_t*>(ret) = *static_cast<std::int32_t*>(args[0]) + *static_cast<std::int32_t*>(args[1]);
        --inside;
    });
    // The temporary Mapping is released at the end of this statement, and the proxy keeps working
    // without it.
    Iface proxy = mapThrough(zel::uno::Mapping(harness->purpose(), harness->plain()).get(), obj.get(),
                             types.xcalc.iface());
    ASSERT_TRUE(proxy);
    obj->clearCalls();
    harness->trace().clear();
    constexpr int kCalls = 200;
    std::atomic<int> wrong{0};
    auto work = [&](std::int32_t base) {
        for (int i = 0; i < kCalls; ++i) {
            std::int32_t a = base, b = i, r = 0;
            void* args[2] = {&a, &b};
            uno_Any exc;
            uno_Any* pExc = &exc;
            uno_Interface* p = proxy.get();
            p->pDispatcher(p, types.xcalc.member(u"add"), &r, args, &pExc);
            // Each result is base + i, so an answer crossed between the two threads, or any
            // exception, is counted as wrong.
            if (pExc != nullptr || r != base + i) ++wrong;
        }
    };
    std::thread t1(work, 1000), t2(work, 2000);
    t1.join();
    t2.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(most.load(), 1);
    const auto calls = obj->calls();
    ASSERT_EQ(calls.size(), std::size_t(2 * kCalls));
    for (const ObjectCall& c : calls) EXPECT_EQ(c.environment, harness->purpose());
    // The trace's events are copied under its own mutex.
    const auto events = [&] {
        std::lock_guard g(harness->trace().mutex);
        return harness->trace().events;
    }();
    ASSERT_EQ(events.size(), std::size_t(2 * kCalls));
    for (const EnterableEvent& e : events) {
        EXPECT_EQ(e.what, "callInto");
        EXPECT_EQ(e.depth, 0);  // each thread enters from outside
    }
    proxy.clear();
    EXPECT_EQ(obj->count(), 1);
}

} // namespace

namespace {

TEST(MappingDeathTest, DispatchingSomethingOtherThanAMemberStopsTheProcess) {
    // The threadsafe style runs the death statement in a freshly started child, which reads QX_LOG
    // again from the environment set just before.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    setenv("QX_LOG", "warn:legacy.osl", 1);  // read afresh by the child that dies
    EXPECT_DEATH(
        {
            std::unique_ptr<PurposeHarness> harness(tarventest::makeHarness());
            const TestTypes& types = TestTypes::get();
            Object obj = newObject();
            zel::uno::Mapping m(harness->purpose(), harness->plain());
            Iface proxy = adopt(m.mapInterface(obj.get(), types.xcalc.iface()));
            uno_Any exc;
            uno_Any* pExc = &exc;
            proxy->pDispatcher(proxy.get(), types.holder.get(), nullptr, nullptr, &pExc);
        },
        "warn:legacy.osl: ### illegal member typeclass!");
    // The variable is removed so later tests in this process log as before.
    unsetenv("QX_LOG");
}

} // namespace

namespace {

class MappingMore : public ::testing::Test {
protected:
    std::unique_ptr<PurposeHarness> harness{tarventest::makeHarness()};
    const TestTypes& types = TestTypes::get();
};

TEST_F(MappingMore, AnAnyHoldingAnInterfaceGoesInConvertedAndComesBackAsTheOriginal) {
    Object obj = newObject();
    Object x = newObject();
    void* seen = nullptr;
    obj->on("roundTrip", [&](BinaryObject&, const typelib_TypeDescription*, void* ret, void** args, uno_Any**) {
        auto* in = static_cast<uno_Any*>(args[0]);
        seen = *static_cast<void**>(in->pData);
        // The any is copied unchanged into the return slot, so the mapping converts the interface
        // it holds back to the caller.
        uno_type_copyData(ret, in, typelib_static_type_getByTypeClass(typelib_TypeClass_ANY), nullptr);
    });
    zel::uno::Mapping m(harness->purpose(), harness->plain());
    Iface proxy = adopt(m.mapInterface(obj.get(), types.xcalc.iface()));
    uno_Any in;
    void* xp = x.get();
    uno_any_construct(&in, &xp, typelib_static_type_getXInterface(), nullptr);
    uno_Any out;
    uno_Any exc;
    uno_Any* pExc = &exc;
    void* args[1] = {&in};
    proxy->pDispatcher(proxy.get(), types.xcalc.member(u"roundTrip"), &out, args, &pExc);
    EXPECT_EQ(pExc, nullptr);
    EXPECT_NE(seen, static_cast<void*>(x.get()));
    EXPECT_EQ(rtl::OUString(out.pType->pTypeName), u"com.qam.vexo.uno.XInterface");
    // The any comes back holding x itself, and its type stays XInterface.
    EXPECT_EQ(*static_cast<void**>(out.pData), static_cast<void*>(x.get()));
    uno_any_destruct(&out, nullptr);
    uno_any_destruct(&in, nullptr);
    proxy.clear();
    EXPECT_EQ(x->count(), 1);
    EXPECT_EQ(obj->count(), 1);
}

TEST_F(MappingMore, AMappingReleasedToZeroAndAcquiredBeforeItIsFreedRegistersAgain) {
    LogCapture log("cppu.tarven");
    uno_Mapping* m = nullptr;
    {
        Counted<uno_Mapping> created;
        cppu::helper::tarven::createMapping(created.out(), harness->purpose(), harness->plain());
        m = created.get();
        uno_Mapping* extra = m;  // a second registration stands for a lookup racing the release
        // The second registration names a free function that must never run, since the mapping is
        // freed through its own function.
        uno_registerMapping(&extra, [](uno_Mapping*) { FAIL() << "freed through the wrong function"; },
                            harness->purpose(), harness->plain(), nullptr);
        EXPECT_EQ(extra, m);
    }  // the count goes to 0: revoked once, still registered once
    EXPECT_EQ(zel::uno::Mapping(harness->purpose(), harness->plain()).get(), m);  // acquired from 0: registered again
    EXPECT_EQ(log.texts(SALQX_LOG_INFO).size(), 1u);  // not freed yet
    uno_revokeMapping(m);
    // Revoking the registration added by the lookup frees the mapping, and its destructor line is
    // the second INFO line.
    EXPECT_EQ(log.texts(SALQX_LOG_INFO).size(), 2u);
    EXPECT_TRUE(log.texts(SALQX_LOG_INFO)[1].starts_with("LIFE: Mapping:~Mapping() -> "));
}

} // namespace

namespace {

TEST_F(MappingMore, AnInterfaceParameterOfAnUndescribedTypeIsStillMapped) {
    // "test.uno.XGhost" is named by a parameter but never described.
    TypeDescr iface = makeInterface(
        u"test.uno.XHaunted",
        {{u"haunt", typelib_TypeClass_VOID, u"void", {ParamSpec{typelib_TypeClass_INTERFACE, u"test.uno.XGhost", u"g"}}}});
    // The object is created with the XHaunted description, whose only method takes a parameter of
    // a type never described.
    Object obj = newObject(iface.iface());
    Object ghost = newObject();
    void* seen = nullptr;
    obj->on("haunt", [&](BinaryObject&, const typelib_TypeDescription*, void*, void** args, uno_Any**) {
        seen = *static_cast<void**>(args[0]);
    });
    zel::uno::Mapping m(harness->purpose(), harness->plain());
    Iface p = adopt(m.mapInterface(obj.get(), iface.iface()));
    ASSERT_TRUE(p);
    void* arg = ghost.get();
    void* args[1] = {&arg};
    uno_Any exc;
    uno_Any* pExc = &exc;
    // The call goes through even though test.uno.XGhost has no description, and the object
    // receives a converted pointer.
    p->pDispatcher(p.get(), iface.member(u"haunt"), nullptr, args, &pExc);
    EXPECT_EQ(pExc, nullptr);
    EXPECT_NE(seen, nullptr);
    EXPECT_NE(seen, static_cast<void*>(ghost.get()));  // a proxy made for it as an XInterface
    p.clear();
    // The ghost's proxy inside "uno:test" was released again, leaving only the test's count.
    EXPECT_EQ(ghost->count(), 1);
}

} // namespace

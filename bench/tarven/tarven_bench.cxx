// A call with plain arguments (two longs in, a long back) made directly on a
// binary object's dispatcher, and through a proxy into a purpose environment
// whose enterable only passes calls through.  Every benchmark also reports
// heap allocations per iteration ("allocs"), counted by bench_support.
//
//   build/release/benchmarks/tarven_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true

#include "tarven.hxx"

#include <rtl/ustring.hxx>

#include <benchsupport/allocations.hxx>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// Runs callees straight away: the cost of the machinery, not of a lock.
class PassThrough : public cppu::Enterable {
public:
    // Entering and leaving the environment do nothing, so neither adds to the measured call.
    void v_enter() override {}
    void v_leave() override {}
    // The callee runs at once on the calling thread with the argument list it was given.
    void v_callInto_v(uno_EnvCallee* pCallee, va_list* pParam) override { pCallee(pParam); }
    void v_callOut_v(uno_EnvCallee* pCallee, va_list* pParam) override { pCallee(pParam); }
    bool v_isValid(rtl_uString**) override { return true; }
};

// An adder: answers XInterface's queryInterface with itself and "add" with the sum.
struct Adder : uno_Interface {
    // Starts at 1 for the reference held through Setup::adder; the object deletes itself when a
    // release takes the count from 1 to 0.
    std::atomic<std::int32_t> count{1};
    static void s_acquire(uno_Interface* p) { static_cast<Adder*>(p)->count.fetch_add(1); }
    static void s_release(uno_Interface* p) {
        if (static_cast<Adder*>(p)->count.fetch_sub(1) == 1) delete static_cast<Adder*>(p);
    }
    // Only the member's position decides the branch: position 0 builds in ret an Any holding this
    // object with the type passed in args[0], and every other position adds the two int32
    // arguments into ret. No exception is ever raised.
    static void s_dispatch(uno_Interface* p, const typelib_TypeDescription* member, void* ret, void** args,
                           uno_Any** ppExc) {
        if (reinterpret_cast<const typelib_InterfaceMemberTypeDescription*>(member)->nPosition == 0) {
            void* self = p;
            uno_any_construct(static_cast<uno_Any*>(ret), &self,
                              *static_cast<typelib_TypeDescriptionReference**>(args[0]), nullptr);
        } else {
            *static_cast<std::int32_t*>(ret) = *static_cast<std::int32_t*>(args[0]) + *static_cast<std::int32_t*>(args[1]);
        }
        *ppExc = nullptr;
    }
    // Fills in the function table through which callers acquire, release and dispatch.
    Adder() {
        acquire = s_acquire;
        release = s_release;
        pDispatcher = s_dispatch;
    }
};

// Builds, once per process, the method and interface descriptions for "add", the plain and purpose
// environments, and the proxy of the adder in the purpose environment.
struct Setup {
    typelib_TypeDescription* iface = nullptr;
    typelib_TypeDescription* add = nullptr;
    uno_Environment* plain = nullptr;
    uno_Environment* purpose = nullptr;
    Adder* adder = new Adder;
    uno_Interface* proxy = nullptr;

    Setup() {
        rtl::OUString name(u"bench.XAdder"), addName(u"bench.XAdder::add"), lng(u"long"), a(u"a"), b(u"b");
        typelib_Parameter_Init params[2] = {{typelib_TypeClass_LONG, lng.pData, a.pData, true, false},
                                            {typelib_TypeClass_LONG, lng.pData, b.pData, true, false}};
        typelib_typedescription_newInterfaceMethod(&add, addName.pData, false, typelib_TypeClass_LONG, lng.pData, 2,
                                                   params, 0, nullptr);
        typelib_typedescription_newInterface(&iface, name.pData, nullptr, 1, &add);
        typelib_typedescription_register(&iface);
        rtl::OUString purposeName(u"uno:bench");
        // Runs when "uno:bench" is first obtained, so it must be registered before
        // uno_getEnvironment below; it gives that environment a PassThrough.
        uno_registerEnvironmentInitializer(purposeName.pData, [](uno_Environment* env, void*) {
            cppu::helper::tarven::Environment_initWithEnterable(env, new PassThrough);
        }, nullptr);
        uno_getEnvironment(&plain, rtl::OUString(u"uno").pData, nullptr);
        uno_getEnvironment(&purpose, purposeName.pData, nullptr);
        uno_Mapping* m = nullptr;
        cppu::helper::tarven::createMapping(&m, purpose, plain);
        void* out = nullptr;
        m->mapInterface(m, &out, adder, reinterpret_cast<typelib_InterfaceTypeDescription*>(iface));
        // Only the mapping is released here; Setup keeps the adder, the proxy and both
        // environments.
        m->release(m);
        proxy = static_cast<uno_Interface*>(out);
    }
};

// Built on the first call and never deleted, so both benchmarks share one proxy and nothing is
// torn down at exit.
Setup& setup() {
    static Setup* s = new Setup;
    return *s;
}

void call(benchmark::State& state, uno_Interface* target) {
    Setup& s = setup();
    std::int32_t a = 20, b = 22, r = 0;
    void* args[2] = {&a, &b};
    uno_Any exc;
    // Constructed after setup(), so building the types, environments and proxy stays out of the
    // "allocs" figure.
    const benchsupport::AllocationCounter allocs;
    for (auto _ : state) {
        // Reset on each pass because the dispatcher writes nullptr through it.
        uno_Any* pExc = &exc;
        target->pDispatcher(target, s.add, &r, args, &pExc);
        benchmark::DoNotOptimize(r);
        benchmark::DoNotOptimize(pExc);
    }
    allocs.report(state);
    // With a = 20 and b = 22 the sum must be 42; a run with no iterations leaves r at 0 and is
    // reported as an error too.
    if (r != 42) state.SkipWithError("wrong sum");
}

void BM_DirectDispatch(benchmark::State& state) { call(state, setup().adder); }
BENCHMARK(BM_DirectDispatch);

// The same call as BM_DirectDispatch, so the difference between the two is the cost of the proxy
// and the environment.
void BM_ProxyIntoPurposeEnvironment(benchmark::State& state) { call(state, setup().proxy); }
BENCHMARK(BM_ProxyIntoPurposeEnvironment);

} // namespace

BENCHMARK_MAIN();

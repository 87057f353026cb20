// Maps an object into a purpose environment guarded by a lock, calls it from
// two threads through the proxy, and prints what the environment's enterable
// saw: every call enters "uno:example" through call-into, one thread at a time.
//
//   build/<dir>/program/tarven-purpose-call

#include <tarven.hxx>

#include <rtl/ustring.hxx>
#include <uno/mapping.hxx>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// g_trace collects lines from the main thread and both workers, so every push goes through
// g_traceMutex; the lines are printed only after both workers have joined.
std::mutex g_traceMutex;
std::vector<std::string> g_trace;

void note(const std::string& line) {
    std::lock_guard g(g_traceMutex);
    g_trace.push_back(line);
}

// g_main is set when namespace-scope variables are initialised, on the thread that goes on to run
// main, so threadName reports "main" there and returns the worker's own t_name on the other
// threads.
const std::thread::id g_main = std::this_thread::get_id();
thread_local std::string t_name;

std::string threadName() { return std::this_thread::get_id() == g_main ? "main" : t_name; }

// Code inside the environment runs under one lock.
class LockedEnterable : public cppu::Enterable {
public:
    // Entering holds the lock until leaving; a recursive_mutex lets a thread that has already
    // entered lock it again in v_callInto_v without blocking itself.
    void v_enter() override { m_lock.lock(); }
    void v_leave() override { m_lock.unlock(); }
    // The lock is held for the whole call, so next() from the two workers never overlaps, and the
    // trace shows each call as enter, next(), back out before the other worker's enter.
    void v_callInto_v(uno_EnvCallee* pCallee, va_list* pParam) override {
        std::lock_guard g(m_lock);
        note(threadName() + ": call into uno:example");
        pCallee(pParam);
        note(threadName() + ": back out of uno:example");
    }
    // The lock is dropped while the callee runs outside the environment and taken back afterwards,
    // so other threads can enter in the meantime.
    void v_callOut_v(uno_EnvCallee* pCallee, va_list* pParam) override {
        m_lock.unlock();
        pCallee(pParam);
        m_lock.lock();
    }
    // Reports valid for every thread and leaves the reason string untouched.
    bool v_isValid(rtl_uString**) override { return true; }

private:
    std::recursive_mutex m_lock;
};

// A counter object with one method, "long next([in] long step)".
struct Counter : uno_Interface {
    // Starts at 1 for the reference main holds until its release after mapping.
    std::atomic<std::int32_t> refs{1};
    // Plain int, not atomic: updates rely on the enterable's lock to serialise dispatches.
    std::int32_t value = 0;
    Counter() {
        acquire = [](uno_Interface* p) { ++static_cast<Counter*>(p)->refs; };
        release = [](uno_Interface* p) {
            if (--static_cast<Counter*>(p)->refs == 0) delete static_cast<Counter*>(p);
        };
        pDispatcher = [](uno_Interface* p, const typelib_TypeDescription* member, void* ret, void** args,
                         uno_Any** ppExc) {
            auto* self = static_cast<Counter*>(p);
            // Position 0 is answered as queryInterface, wrapping this object in an any of the type
            // named by args[0]; any other position is handled as next.
            if (reinterpret_cast<const typelib_InterfaceMemberTypeDescription*>(member)->nPosition == 0) {
                void* me = p;  // queryInterface: this object is its own identity
                uno_any_construct(static_cast<uno_Any*>(ret), &me,
                                  *static_cast<typelib_TypeDescriptionReference**>(args[0]), nullptr);
            } else {
                // Worker 1 steps by 1 and worker 2 by 100, three calls each; if worker 1 goes
                // first the results are 1, 2, 3, 103, 203, 303, and any interleaving still ends at
                // 303.
                self->value += *static_cast<std::int32_t*>(args[0]);
                *static_cast<std::int32_t*>(ret) = self->value;
                note(threadName() + ":   next() -> " + std::to_string(self->value));
            }
            *ppExc = nullptr;
        };
    }
};

} // namespace

int main() {
    // Describes example.XCounter at run time: one method next returning long, with one parameter
    // "step" marked in and not out, so the mapping can carry calls without generated type headers.
    rtl::OUString ifaceName(u"example.XCounter"), nextName(u"example.XCounter::next"), lng(u"long"), step(u"step");
    typelib_Parameter_Init param{typelib_TypeClass_LONG, lng.pData, step.pData, true, false};
    typelib_TypeDescription* next = nullptr;
    typelib_TypeDescription* iface = nullptr;
    typelib_typedescription_newInterfaceMethod(&next, nextName.pData, false, typelib_TypeClass_LONG, lng.pData, 1,
                                               &param, 0, nullptr);
    typelib_typedescription_newInterface(&iface, ifaceName.pData, nullptr, 1, &next);
    typelib_typedescription_register(&iface);

    rtl::OUString purposeName(u"uno:example");
    // Registered before uno_getEnvironment asks for "uno:example", so that environment is set up
    // with a LockedEnterable.
    uno_registerEnvironmentInitializer(purposeName.pData, [](uno_Environment* env, void*) {
        cppu::helper::tarven::Environment_initWithEnterable(env, new LockedEnterable);
    }, nullptr);
    uno_Environment* plain = nullptr;
    uno_Environment* purpose = nullptr;
    uno_getEnvironment(&plain, rtl::OUString(u"uno").pData, nullptr);
    uno_getEnvironment(&purpose, purposeName.pData, nullptr);

    auto* counter = new Counter;
    uno_Interface* proxy = nullptr;
    {
        uno_Mapping* m = nullptr;
        // The mapping is released as soon as the proxy exists; the proxy holds its own reference
        // to counter.
        cppu::helper::tarven::createMapping(&m, purpose, plain);
        proxy = static_cast<uno_Interface*>(
            zel::uno::Mapping(m).mapInterface(counter, reinterpret_cast<typelib_InterfaceTypeDescription*>(iface)));
        m->release(m);
    }
    counter->release(counter);  // the proxy keeps it alive

    // Each worker names itself before its first call so the notes show which thread made it; pExc
    // gives the callee a slot for an exception.
    auto work = [&](std::string name, std::int32_t stepBy) {
        t_name = std::move(name);
        for (int i = 0; i < 3; ++i) {
            std::int32_t s = stepBy, result = 0;
            void* args[1] = {&s};
            uno_Any exc;
            uno_Any* pExc = &exc;
            proxy->pDispatcher(proxy, next, &result, args, &pExc);
        }
    };
    std::thread t1(work, "worker 1", 1), t2(work, "worker 2", 100);
    t1.join();
    t2.join();

    // Teardown runs after both joins, so nothing is dispatching when the proxy, environments,
    // initializer and type descriptions go.
    proxy->release(proxy);
    purpose->release(purpose);
    plain->release(plain);
    uno_revokeEnvironmentInitializer(purposeName.pData);
    typelib_typedescription_release(iface);
    typelib_typedescription_release(next);

    for (const std::string& line : g_trace) std::printf("%s\n", line.c_str());
    return 0;
}

// The component context: services by name, component libraries, values, the process context.

#include <com/qam/vexo/loader/CannotActivateFactoryException.hxx>
#include <comphelper/processfactory.hxx>
#include <cppu/implbase.hxx>
#include <cppu/servicemanager.hxx>
#include <cppu/supportsservice.hxx>

#include <gtest/gtest.h>

using namespace zel::uno;
using com::qam::vexo::lang::XServiceInfo;

namespace {

// Exercises the cppu component context: registering service factories by name, loading factories
// from component libraries, storing values under singleton paths, and the process-wide context
// kept by comphelper. Each fixture test starts from a fresh context made by
// cppu::createComponentContext and disposes it in TearDown. NamedImpl is the object the registered
// lambda returns. It reports the string passed as the first argument as its implementation name
// and supports test.Named and test.Other through cppu::supportsService. The service manager hands
// the context and any arguments to the factory, and an unknown or revoked name gives an empty
// reference.
class NamedImpl : public cppu::WeakImplHelper<XServiceInfo> {
public:
    explicit NamedImpl(OUString name) : name_(std::move(name)) {}
    OUString getImplementationName() override { return name_; }
    bool supportsService(const OUString& n) override { return cppu::supportsService(this, n); }
    Sequence<OUString> getSupportedServiceNames() override { return {u"test.Named", u"test.Other"}; }

private:
    OUString name_;
};

class ServiceManagerTest : public ::testing::Test {
protected:
    // The singleton test disposes the context itself earlier, so for that test this is a second
    // dispose of the same context.
    void TearDown() override { cppu::disposeComponentContext(context); }
    // Member initializer, so every test body runs with its own new context.
    Reference<XComponentContext> context = cppu::createComponentContext();
};

TEST_F(ServiceManagerTest, CreatesRegisteredServicesWithTheContextAndArguments) {
    // Captured by reference so the test can check which context the factory received.
    Reference<XComponentContext> seen;
    cppu::registerService(context, u"test.Named",
                          [&seen](const Reference<XComponentContext>& ctx, const Sequence<Any>& args) {
                              seen = ctx;
                              OUString name;
                              // args is empty for createInstanceWithContext, which leaves name
                              // empty; that is why plain reports an empty implementation name.
                              if (args.hasElements()) args[0] >>= name;
                              return Reference<XInterface>(new NamedImpl(name));
                          });
    auto manager = context->getServiceManager();
    Reference<XServiceInfo> plain(manager->createInstanceWithContext(u"test.Named", context), REF_QUERY);
    ASSERT_TRUE(plain.is());
    EXPECT_TRUE(seen == context);
    EXPECT_EQ(plain->getImplementationName(), u"");
    Reference<XServiceInfo> named(
        manager->createInstanceWithArgumentsAndContext(u"test.Named", {Any(OUString(u"first"))}, context), REF_QUERY);
    EXPECT_EQ(named->getImplementationName(), u"first");
    EXPECT_TRUE(named->supportsService(u"test.Other"));
    EXPECT_FALSE(named->supportsService(u"test.Unknown"));
    // Each create call runs the factory again, so the two objects are distinct.
    EXPECT_FALSE(plain == named);
    // Drops the context reference the lambda copied out, before TearDown disposes the context.
    seen.clear();

    // An unregistered name yields an empty reference rather than an exception, and after
    // revokeService test.Named behaves the same way.
    EXPECT_FALSE(manager->createInstanceWithContext(u"test.Unknown", context).is());
    cppu::revokeService(context, u"test.Named");
    EXPECT_FALSE(manager->createInstanceWithContext(u"test.Named", context).is());
}

TEST_F(ServiceManagerTest, LoadsAComponentLibraryByFileNameAndCallsItsConstructor) {
    // Registers the service with the library file named by SALQX_TESTCOMPONENT and the exported
    // function that the manager looks up and calls to build the instance.
    cppu::registerComponentLibrary(context, u"test.EchoService", SALQX_TESTCOMPONENT,
                                   "salqx_test_Echo_get_implementation");
    auto manager = context->getServiceManager();
    Reference<XServiceInfo> echo(manager->createInstanceWithArgumentsAndContext(
                                     u"test.EchoService", {Any(true), Any(false)}, context),
                                 REF_QUERY);
    ASSERT_TRUE(echo.is());
    EXPECT_EQ(echo->getImplementationName(), u"test.Echo2");
    EXPECT_TRUE(echo->supportsService(u"test.EchoService"));
}

// Registering a nonexistent library does not throw, so both failures appear only on creation. Each
// surfaces as CannotActivateFactoryException, whose Message names the library and, for a missing
// function, the function.
TEST_F(ServiceManagerTest, AMissingLibraryOrFunctionIsACannotActivateFailure) {
    cppu::registerComponentLibrary(context, u"test.NoSymbol", SALQX_TESTCOMPONENT, "no_such_function");
    cppu::registerComponentLibrary(context, u"test.NoLibrary", "libno-such-component.so", "f");
    auto manager = context->getServiceManager();
    try {
        manager->createInstanceWithContext(u"test.NoSymbol", context);
        // Reached only if creation returned instead of throwing.
        ADD_FAILURE() << "no exception";
    } catch (const com::qam::vexo::loader::CannotActivateFactoryException& e) {
        EXPECT_EQ(e.Message, u"component library " + OUString::fromUtf8(SALQX_TESTCOMPONENT) +
                                 u" has no function no_such_function");
    }
    try {
        manager->createInstanceWithContext(u"test.NoLibrary", context);
        ADD_FAILURE() << "no exception";
    } catch (const com::qam::vexo::loader::CannotActivateFactoryException& e) {
        EXPECT_EQ(e.Message, u"cannot load component library libno-such-component.so");
    }
}

// A value set on the context stays owned by it after every outside reference is gone and is
// released only when the context is disposed. After disposal, lookups return an empty Any.
TEST_F(ServiceManagerTest, ValuesAndSingletonsLiveUntilTheContextIsDisposed) {
    bool destroyedProbe = false;
    struct Probe : cppu::WeakImplHelper<XServiceInfo> {
        explicit Probe(bool& d) : destroyed(d) {}
        ~Probe() override { destroyed = true; }
        OUString getImplementationName() override { return u"probe"; }
        bool supportsService(const OUString&) override { return false; }
        Sequence<OUString> getSupportedServiceNames() override { return {}; }
        bool& destroyed;
    };
    cppu::setContextValue(context, u"/singletons/test.theProbe",
                          Any(Reference<XServiceInfo>(new Probe(destroyedProbe))));
    Reference<XServiceInfo> probe(context->getValueByName(u"/singletons/test.theProbe"), REF_QUERY);
    ASSERT_TRUE(probe.is());
    EXPECT_EQ(probe->getImplementationName(), u"probe");
    // From here on the context holds the only reference, so destroyedProbe staying false shows
    // that the context keeps the value alive.
    probe.clear();
    EXPECT_FALSE(context->getValueByName(u"/singletons/test.unknown").hasValue());
    EXPECT_FALSE(destroyedProbe);
    cppu::disposeComponentContext(context);
    EXPECT_TRUE(destroyedProbe);
    EXPECT_FALSE(context->getValueByName(u"/singletons/test.theProbe").hasValue());
}

// getProcessComponentContext returns the same context on every call until
// setProcessComponentContext installs another. Passing an empty reference at the end takes the
// replacement out again.
TEST(ProcessComponentContext, IsOneContextUntilReplaced) {
    auto first = comphelper::getProcessComponentContext();
    ASSERT_TRUE(first.is());
    EXPECT_TRUE(first == comphelper::getProcessComponentContext());
    auto replacement = cppu::createComponentContext();
    comphelper::setProcessComponentContext(replacement);
    EXPECT_TRUE(comphelper::getProcessComponentContext() == replacement);
    comphelper::setProcessComponentContext({});
}

} // namespace

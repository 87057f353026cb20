// A component with one service object, loaded by the service manager's tests.

#include <com/qam/vexo/lang/interfaces.hxx>
#include <cppu/implbase.hxx>
#include <cppu/supportsservice.hxx>

namespace {

// A service object whose implementation name carries the number of arguments it was created with,
// so a test can tell which arguments reached it.
class EchoImpl : public cppu::WeakImplHelper<com::qam::vexo::lang::XServiceInfo> {
public:
    explicit EchoImpl(std::int32_t args) : args_(args) {}
    // Only the argument count is kept; for example, two arguments give the name test.Echo2.
    OUString getImplementationName() override { return u"test.Echo" + OUString::number(args_); }
    bool supportsService(const OUString& name) override { return cppu::supportsService(this, name); }
    zel::uno::Sequence<OUString> getSupportedServiceNames() override { return {u"test.EchoService"}; }

private:
    std::int32_t args_;
};

} // namespace

extern "C" QX_DLLPUBLIC_EXPORT zel::uno::XInterface* salqx_test_Echo_get_implementation(
    zel::uno::XComponentContext*, zel::uno::Sequence<zel::uno::Any> const& args) {
    // The cast to WeakObject picks a single XInterface base for the Reference.
    zel::uno::Reference<zel::uno::XInterface> object(static_cast<cppu::WeakObject*>(new EchoImpl(args.getLength())));
    return object.release_raw();
}

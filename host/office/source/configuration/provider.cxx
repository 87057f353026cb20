// The default configuration provider singleton, its read access objects, and
// the host's C++ calls on the same data.
//
// ProviderImpl models the office's configuration provider as far as services
// use it: it creates "com.qam.vexo.configuration.ConfigurationAccess" for a
// node path.  It offers no update access, no locale argument and no other
// service; the host changes values through officehost/configuration.hxx.
//
// AccessImpl is a live, read-only view of one node: every call reads the data
// as it is now, child nodes come back as new views, and the listeners that it
// takes hear of every change below its node.

#include "configuration/store.hxx"

#include <com/qam/vexo/beans/values.hxx>
#include <com/qam/vexo/configuration/theDefaultProvider.hxx>
#include <com/qam/vexo/container/collections.hxx>
#include <comphelper/processfactory.hxx>
#include <cppu/implbase.hxx>
#include <cppu/servicemanager.hxx>
#include <cppu/supportsservice.hxx>
#include <officehost/configuration.hxx>
#include <officehost/services.hxx>

#include <cstdlib>

namespace officehost::configuration {
namespace {

using ::com::qam::vexo::beans::NamedValue;
using ::com::qam::vexo::beans::PropertyValue;
using ::com::qam::vexo::container::NoSuchElementException;
using ::com::qam::vexo::container::XNameAccess;
using ::com::qam::vexo::lang::IllegalArgumentException;
using ::com::qam::vexo::lang::XMultiServiceFactory;
using ::com::qam::vexo::lang::XServiceInfo;
using ::com::qam::vexo::util::XChangesListener;
using ::com::qam::vexo::util::XChangesNotifier;
using detail::Path;
using detail::Store;
using ::zel::uno::Any;
using ::zel::uno::Reference;
using ::zel::uno::Sequence;
using ::zel::uno::XInterface;

// The only service name that ProviderImpl creates, and the name that AccessImpl reports.
// createInstanceWithArguments compares against it exactly.
constexpr char16_t kAccessService[] = u"com.qam.vexo.configuration.ConfigurationAccess";

// Holds only the shared store and a node path and copies no data. A node removed after this view
// was made shows no elements, and getByName on it throws NoSuchElementException.
class AccessImpl : public cppu::WeakImplHelper<XNameAccess, XChangesNotifier, XServiceInfo> {
public:
    AccessImpl(std::shared_ptr<Store> store, Path node) : store_(std::move(store)), node_(std::move(node)) {}

    // XElementAccess
    ::zel::uno::Type getElementType() override { return cppu::TypeOf<Any>::get(); }
    // Like every read here, childNames takes the store's lock and reads the profile if nothing has
    // been loaded yet.
    bool hasElements() override { return !store_->childNames(node_).empty(); }

    // XNameAccess
    Any getByName(const OUString& name) override {
        Path path = childPath(name);
        Store::Entry entry = store_->lookup(path);
        switch (entry.kind) {
        case Store::Kind::Value: return entry.value;
        // Each call for a subnode makes a new AccessImpl. Two calls therefore give two distinct
        // objects, and each object has its own listener registration in the store.
        case Store::Kind::Node: return Any(Reference<XNameAccess>(new AccessImpl(store_, std::move(path))));
        case Store::Kind::None: break;
        }
        throw NoSuchElementException(u"getByName: " + detail::pathText(node_) + u" has no element \"" + name + u"\"",
                                     static_cast<XNameAccess*>(this));
    }
    Sequence<OUString> getElementNames() override { return Sequence<OUString>(store_->childNames(node_)); }
    bool hasByName(const OUString& name) override { return store_->lookup(childPath(name)).kind != Store::Kind::None; }

    // XChangesNotifier
    void addChangesListener(const Reference<XChangesListener>& listener) override {
        // The store keys the registration by this object's XNameAccess address and keeps a
        // reference to it. The view therefore stays alive until its last listener is removed or
        // the store is disposed.
        store_->addListener(Reference<XInterface>(static_cast<XNameAccess*>(this)), node_, listener);
    }
    void removeChangesListener(const Reference<XChangesListener>& listener) override {
        // Uses the same XNameAccess address as addChangesListener so that the store's pointer
        // comparison finds the registration. A cast through another base interface would give a
        // different address under multiple inheritance.
        store_->removeListener(static_cast<XNameAccess*>(this), listener);
    }

    // XServiceInfo
    OUString getImplementationName() override { return u"com.qam.vexo.comp.configuration.Access"; }
    bool supportsService(const OUString& name) override { return cppu::supportsService(this, name); }
    Sequence<OUString> getSupportedServiceNames() override { return {OUString(kAccessService)}; }

private:
    // Appends name as one element without splitting it at slashes, so "a/b" looks for one child
    // with that exact name.
    Path childPath(const OUString& name) const {
        Path path = node_;
        path.push_back(name);
        return path;
    }

    std::shared_ptr<Store> store_;
    Path node_;
};

class ProviderImpl : public cppu::WeakImplHelper<XMultiServiceFactory, XServiceInfo> {
public:
    // The constructor reads no file. The store reads the profile the first time a lookup or a
    // change needs it.
    ProviderImpl() : store_(std::make_shared<Store>()) {}
    // Disposing the store sends disposing to every registered changes listener and drops the
    // registrations. Those registrations hold references to access objects.
    ~ProviderImpl() override { store_->dispose(); }

    const std::shared_ptr<Store>& store() const { return store_; }

    // XMultiServiceFactory
    Reference<XInterface> createInstance(const OUString& serviceName) override {
        return createInstanceWithArguments(serviceName, {});
    }
    Reference<XInterface> createInstanceWithArguments(const OUString& serviceName,
                                                      const Sequence<Any>& arguments) override {
        // Any other service name throws a plain Exception; the method never returns null.
        if (serviceName != kAccessService)
            throw ::zel::uno::Exception(u"createInstanceWithArguments: unknown service \"" + serviceName + u"\"",
                                        static_cast<XMultiServiceFactory*>(this));
        OUString nodePath;
        bool found = false;
        // Each argument may be a NamedValue or a PropertyValue, and arguments of other types are
        // ignored. The first "nodepath" whose value extracts as a string wins, because found
        // short-circuits every later match. Example: for arguments nodepath=5 and then
        // nodepath="/a", the first fails to extract and "/a" is taken.
        for (const Any& argument : arguments) {
            NamedValue named;
            PropertyValue property;
            if (argument >>= named)
                found = found || (named.Name == u"nodepath" && (named.Value >>= nodePath));
            else if (argument >>= property)
                found = found || (property.Name == u"nodepath" && (property.Value >>= nodePath));
        }
        if (!found)
            throw IllegalArgumentException(u"createInstanceWithArguments: no \"nodepath\" argument",
                                           static_cast<XMultiServiceFactory*>(this));
        Path path;
        // parsePath accepts "/" as the root. It refuses a text with no leading slash, and an empty
        // element or one that contains "=", such as "/a//b".
        if (!detail::parsePath(nodePath, path))
            throw IllegalArgumentException(u"createInstanceWithArguments: malformed node path \"" + nodePath + u"\"",
                                           static_cast<XMultiServiceFactory*>(this));
        // A path that does not exist yet is accepted, and the view shows whatever appears there
        // later. Only a path that names a value is refused.
        if (store_->lookup(path).kind == Store::Kind::Value)
            throw IllegalArgumentException(u"createInstanceWithArguments: " + nodePath + u" is a value, not a node",
                                           static_cast<XMultiServiceFactory*>(this));
        // The cast picks XNameAccess as the route to XInterface, because the helper inherits
        // XInterface through each of its interfaces and a direct conversion would be ambiguous.
        return Reference<XInterface>(static_cast<XNameAccess*>(new AccessImpl(store_, std::move(path))));
    }
    Sequence<OUString> getAvailableServiceNames() override { return {OUString(kAccessService)}; }

    // XServiceInfo
    OUString getImplementationName() override { return u"com.qam.vexo.comp.configuration.Provider"; }
    bool supportsService(const OUString& name) override { return cppu::supportsService(this, name); }
    Sequence<OUString> getSupportedServiceNames() override {
        return {OUString(u"com.qam.vexo.configuration.DefaultProvider")};
    }

private:
    std::shared_ptr<Store> store_;
};

// Stores one new provider as the context value under the singleton name. processStore later finds
// the store by casting that value back to ProviderImpl.
void registerConfiguration(const Reference<::zel::uno::XComponentContext>& context) {
    Reference<XMultiServiceFactory> provider(new ProviderImpl);
    cppu::setContextValue(context, ::com::qam::vexo::configuration::theDefaultProvider::singletonName, Any(provider));
}

// A namespace-scope object, so registerConfiguration is handed to ServiceRegistration during the
// library's static initialization.
officehost::ServiceRegistration registration(&registerConfiguration);

// The store of the process context's provider, or null.
std::shared_ptr<Store> processStore() {
    auto context = comphelper::getProcessComponentContext();
    if (!context.is()) return nullptr;
    Reference<XInterface> provider;
    context->getValueByName(::com::qam::vexo::configuration::theDefaultProvider::singletonName) >>= provider;
    // Only a ProviderImpl has a store. A provider of any other kind under the singleton name gives
    // null here.
    auto* impl = dynamic_cast<ProviderImpl*>(provider.get());
    return impl ? impl->store() : nullptr;
}

std::shared_ptr<Store> requireStore(const char16_t* operation) {
    if (auto store = processStore()) return store;
    throw ::zel::uno::RuntimeException(OUString(std::u16string_view(operation)) +
                                       u": the process has no configuration");
}

Path requirePath(const OUString& text, const char16_t* operation) {
    Path path;
    if (!detail::parsePath(text, path))
        throw IllegalArgumentException(OUString(std::u16string_view(operation)) + u": malformed path \"" + text +
                                       u"\"");
    return path;
}

// An unset variable gives an empty string, and callers treat an empty string as unset.
OUString environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? OUString::fromUtf8(value) : OUString();
}

} // namespace

// QX_USER_PROFILE names the whole file. Without it, the file goes under XDG_CONFIG_HOME, or else
// under HOME plus "/.config". Example: with only HOME=/home/u set, the result is
// /home/u/.config/qx/settings.txt. With none of the three set, the result is
// /.config/qx/settings.txt.
OUString profilePath() {
    OUString explicitFile = environment("QX_USER_PROFILE");
    if (!explicitFile.isEmpty()) return explicitFile;
    OUString configHome = environment("XDG_CONFIG_HOME");
    if (configHome.isEmpty()) configHome = environment("HOME") + u"/.config";
    return configHome + u"/qx/settings.txt";
}

// Never throws. No provider, a malformed path, a missing entry or a path that names a node all
// give an empty Any.
Any getValue(const OUString& path) {
    Path parsed;
    auto store = processStore();
    if (!store || !detail::parsePath(path, parsed)) return Any();
    Store::Entry entry = store->lookup(parsed);
    return entry.kind == Store::Kind::Value ? entry.value : Any();
}

void setValue(const OUString& path, const Any& value) { setValues({{path, value}}); }

// Every path is parsed before the store is touched, so a malformed path throws with nothing
// changed. The store then applies the whole batch or none of it.
void setValues(const std::vector<std::pair<OUString, Any>>& values) {
    constexpr char16_t operation[] = u"setValue";
    std::vector<std::pair<Path, Any>> parsed;
    for (const auto& [path, value] : values) parsed.emplace_back(requirePath(path, operation), value);
    requireStore(operation)->setValues(parsed, operation);
}

// Returns false when the path names nothing. Removing "/" clears every setting.
bool removeValue(const OUString& path) {
    constexpr char16_t operation[] = u"removeValue";
    Path parsed = requirePath(path, operation);
    return requireStore(operation)->remove(parsed);
}

void reload() { requireStore(u"reload")->reload(); }

void storeProfile() { requireStore(u"storeProfile")->storeProfile(); }

} // namespace officehost::configuration

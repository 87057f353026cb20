// Discovery of the installed packages, their locales, loading on demand, and
// the options that the host's configuration switches.

#include "ServiceFixture.hxx"

#include <com/qam/vexo/configuration/theDefaultProvider.hxx>
#include <comphelper/vantor.hxx>
#include <cppu/servicemanager.hxx>
#include <officehost/configuration.hxx>
#include <osl/file.h>
#include <testsupport/LogCapture.hxx>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <map>
#include <set>

namespace lexivortest {
namespace {

namespace linguistic2 = com::qam::vexo::linguistic2;
using testsupport::LogCapture;
using lexivor::PackageBuilder;
using zel::uno::Any;

// Options live at this prefix plus "<package>/<option>"; the provider test expects the service to
// ask for the node path without the trailing slash.
constexpr char16_t optionRoot[] = u"/org.ambrel.Office.Linguistic/GrammarChecking/SentenceChecking/";

// Converts to a UTF-8 std::string so that gtest comparisons and failure messages show readable
// text.
std::string u8(const OUString& s) { return std::string(s.toUtf8().getStr()); }

// The names of the directory's entries in the order the runtime lists them.
std::vector<std::string> directoryOrder(const OUString& directoryUrl) {
    // Stays empty when the directory cannot be opened, so callers then expect no packages.
    std::vector<std::string> names;
    oslDirectory dir = nullptr;
    if (osl_openDirectory(directoryUrl.pData, &dir) != osl_File_E_None) return names;
    oslDirectoryItem item = nullptr;
    while (osl_getNextDirectoryItem(dir, &item, 0) == osl_File_E_None) {
        oslFileStatus status{};
        // osl reads uStructSize to know how much of the struct it may fill, so it must be set
        // before each query.
        status.uStructSize = sizeof status;
        // Entries whose status or name cannot be read are skipped rather than ending the listing.
        if (osl_getFileStatus(item, &status, osl_FileStatus_Mask_FileName) == osl_File_E_None && status.ustrFileName)
            names.push_back(u8(OUString(status.ustrFileName, nullptr)));
        // Each item is released inside the loop, and the directory is closed after it, so no
        // handle outlives the listing.
        osl_releaseDirectoryItem(item);
    }
    osl_closeDirectory(dir);
    return names;
}

// Keeps the sequence's order and any duplicates, so a comparison with an expected list also checks
// the order.
std::vector<std::string> tagsOf(const Sequence<Locale>& locales) {
    std::vector<std::string> tags;
    for (const Locale& l : locales) tags.push_back(u8(LanguageTag::convertToBcp47(l, false)));
    return tags;
}

// Builds a package with one rule on the standalone word x whose message is the package name. A
// check of "x" therefore yields one error per x. The description "rules of <name>" reappears at
// the end of the load log line.
PackageBuilder packageWithTags(const std::string& name, const std::vector<std::string>& tags) {
    PackageBuilder b;
    b.name(name).displayName("Display " + name).description("rules of " + name);
    for (const auto& t : tags) b.languageTag(t);
    b.rule({.pattern = "\\bx\\b", .message = name});
    return b;
}

// An empty subclass that only groups these tests; tree, service, start, check and locale come from
// ServiceTest.
class PackagesTest : public ServiceTest {};

TEST_F(PackagesTest, DiscoveryTakesTagsFromPackagesInDirectoryOrder) {
    struct File {
        std::string name;
        std::vector<std::string> tags; // empty: not a package
    };
    // Covers a valid name, an upper-case extension, a backup suffix, the bare name "lxr", and a
    // .lxr file that is no package.
    const std::vector<File> files = {
        {"a.lxr", {"de-DE", "en-US", "nl-NL"}},
        {"b.lxr", {"fr-FR", "de-DE"}},
        {"RULES.LXR", {"it-IT"}},
        {"rules.lxr.bak", {"es-ES"}},
        {"lxr", {"pt-PT"}},
        {"broken.lxr", {}},
    };
    for (const File& f : files) {
        // A file without tags gets 100 filler bytes: its name looks like a package but it cannot
        // be read, which yields the two warnings checked below.
        if (f.tags.empty())
            tree->add(f.name, std::vector<unsigned char>(100, 0x20));
        else
            tree->add(f.name, packageWithTags(f.name, f.tags).build());
    }
    // nl-NL is left off the allow-list, so a.lxr's nl-NL is never offered, even though a.lxr is
    // otherwise used.
    comphelper::Vantor::setAllowlist({u"de-DE", u"en-US", u"fr-FR", u"it-IT", u"es-ES", u"pt-PT"});

    // What the service should find: the directory's order decides which package keeps de-DE.
    std::vector<std::string> expectedTags;
    std::map<std::string, std::string> expectedOwner;
    // The expectation follows the runtime's listing order, because the first package listed claims
    // a shared tag. Example: if b.lxr comes before a.lxr, the tags are fr-FR and de-DE from b.lxr,
    // then en-US from a.lxr (its de-DE and nl-NL are skipped), then it-IT from RULES.LXR.
    for (const std::string& name : directoryOrder(tree->ruleDirectoryUrl())) {
        const auto file = std::find_if(files.begin(), files.end(), [&](const File& f) { return f.name == name; });
        ASSERT_NE(file, files.end()) << name;
        // Mirrors the suffix rule: "lxr" has only 3 characters and "rules.lxr.bak" does not end in
        // the suffix. broken.lxr passes the test but adds no tags.
        const bool isPackage = name.size() >= 4 && (name.ends_with(".lxr") || name.ends_with(".LXR"));
        if (!isPackage) continue;
        for (const auto& tag : file->tags) {
            if (tag == "nl-NL" || expectedOwner.count(tag)) continue;
            expectedOwner[tag] = name;
            expectedTags.push_back(tag);
        }
    }
    // Whatever the order, the tags are de-DE, en-US, fr-FR and it-IT, so this guards the
    // computation above.
    ASSERT_EQ(expectedTags.size(), 4u);

    // The capture starts before start(), so discovery's messages are recorded.
    LogCapture log("lingucomponent.lexivor");
    start();
    EXPECT_EQ(tagsOf(service->getLocales()), expectedTags);
    // broken.lxr produces exactly these two warnings, in this order.
    EXPECT_EQ(log.texts(SALQX_LOG_WARN),
              (std::vector<std::string>{"not a usable rule package: <" + u8(tree->urlOf("broken.lxr")) + ">",
                                        "unreadable rule file <" + u8(tree->urlOf("broken.lxr")) + ">"}));
    // Discovery only keeps URLs: each package was read once and let go.
    EXPECT_EQ(log.texts(SALQX_LOG_INFO).size(), 3u);

    Reference<com::qam::vexo::lang::XServiceDisplayName> display(service, zel::uno::REF_QUERY);
    // Which package's display name answers for de-DE depends on the listing order computed above.
    EXPECT_EQ(u8(display->getServiceDisplayName(locale(u"de", u"DE"))), "Display " + expectedOwner["de-DE"]);
    // it-IT has a single owner, so this name is fixed whatever the order.
    EXPECT_EQ(u8(display->getServiceDisplayName(locale(u"it", u"IT"))), "Display RULES.LXR");

    struct Case {
        Locale where;
        bool has;
    };
    // de without a country and de-AT are refused: a locale must match a discovered tag in both
    // language and country.
    const Case cases[] = {
        {locale(u"de", u"DE"), true},  {locale(u"en", u"US"), true}, {locale(u"fr", u"FR"), true},
        {locale(u"it", u"IT"), true},  {locale(u"nl", u"NL"), false}, // refused by the allow-list
        {locale(u"es", u"ES"), false},                                // only in rules.lxr.bak
        {locale(u"pt", u"PT"), false},                                // a name too short to end in .lxr
        {locale(u"de"), false},        {locale(u"de", u"AT"), false},
    };
    for (const Case& c : cases) {
        // Names the locale in any failure message from the loop.
        SCOPED_TRACE(testing::Message() << c.where.Language << "-" << c.where.Country);
        EXPECT_EQ(service->hasLocale(c.where), c.has);
    }
    // Discovery runs once: files that appear later are seen by a new service only.
    tree->add("late.lxr", packageWithTags("late", {"pl-PL"}).build());
    // Clearing the allow-list lets the new service accept pl-PL, as the last line expects.
    comphelper::Vantor::setAllowlist({});
    EXPECT_FALSE(service->hasLocale(locale(u"pl", u"PL")));
    start();
    EXPECT_TRUE(service->hasLocale(locale(u"pl", u"PL")));
}

TEST_F(PackagesTest, AMissingRuleDirectoryOffersNoLocales) {
    // Removes the whole rule directory before the service starts.
    std::filesystem::remove_all(tree->ruleDirectory());
    LogCapture log("lingucomponent.lexivor");
    start();
    EXPECT_FALSE(service->getLocales().hasElements());
    EXPECT_FALSE(service->hasLocale(locale(u"en", u"US")));
    // With no packages, a check finds no errors instead of failing.
    EXPECT_FALSE(check(u"x", locale(u"en", u"US")).aErrors.hasElements());
    // The only warning names the missing directory's URL.
    EXPECT_EQ(log.texts(SALQX_LOG_WARN),
              (std::vector<std::string>{"no rule directory <" + u8(tree->ruleDirectoryUrl()) + ">"}));
}

TEST_F(PackagesTest, APackageIsLoadedOnceOnFirstUseAndRetriedWhenItFails) {
    const std::vector<unsigned char> good = packageWithTags("english", {"en-US", "en-GB"}).build();
    const OUString url = tree->add("english.lxr", good);
    // One rule, and the package's description after the colon.
    const std::string loaded = "loaded 1 rules for english from <" + u8(url) + ">: rules of english";
    start();
    // The capture starts after start(); the first query below then logs one load line, which the
    // last assertion counts as the first of two.
    LogCapture log("lingucomponent.lexivor");
    EXPECT_TRUE(service->hasLocale(locale(u"en", u"GB")));
    EXPECT_EQ(log.texts(SALQX_LOG_INFO), (std::vector<std::string>{loaded}));

    // Broken after discovery: the request fails, nothing is cached.
    tree->add("english.lxr", std::vector<unsigned char>(good.begin(), good.begin() + 87));
    // The failed load yields no errors. Nothing is cached, so restoring the file lets the next
    // check load again.
    EXPECT_FALSE(check(u"x", locale(u"en", u"US")).aErrors.hasElements());
    EXPECT_EQ(log.texts(SALQX_LOG_WARN), (std::vector<std::string>{"bad size for <" + u8(url) + ">"}));

    tree->add("english.lxr", good);
    // This load produces the second "loaded" line.
    EXPECT_EQ(check(u"x", locale(u"en", u"US")).aErrors.getLength(), 1);
    // Both tags share the one loaded package.
    EXPECT_EQ(check(u"x", locale(u"en", u"GB")).aErrors.getLength(), 1);
    // Two x words give two errors from the single rule. No further load line appears, so the
    // package stayed loaded.
    EXPECT_EQ(check(u"x x", locale(u"en", u"US")).aErrors.getLength(), 2);
    EXPECT_EQ(log.texts(SALQX_LOG_INFO), (std::vector<std::string>{loaded, loaded}));
}

TEST_F(PackagesTest, AFifoNamedLikeAPackageIsPassedOverWithoutWaiting) {
    tree->add("english.lxr", packageWithTags("english", {"en-US"}).build());
    // Opening a FIFO for reading blocks until a writer appears, so discovery must not open it the
    // way it opens plain files.
    const std::filesystem::path fifo = tree->ruleDirectory() / "pipe.lxr";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string fifoUrl = u8(tree->urlOf("pipe.lxr"));
    start();
    LogCapture log("lingucomponent.lexivor");
    // Discovery runs on another thread, so a blocking open shows up as a timeout instead of a hung
    // test.
    auto discovering = std::async(std::launch::async, [&] { return tagsOf(service->getLocales()); });
    if (discovering.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
        // A writer lets the waiting open return, so that the test can end.
        const int unblock = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        // Waits for the task to end before failing, since the task uses the fixture's service.
        discovering.wait();
        if (unblock >= 0) ::close(unblock);
        FAIL() << "discovery waited on a FIFO";
    }
    EXPECT_EQ(discovering.get(), std::vector<std::string>{"en-US"});
    // The FIFO gives both warnings, in this order, and is dropped.
    EXPECT_EQ(log.texts(SALQX_LOG_WARN), (std::vector<std::string>{"cannot open <" + fifoUrl + ">",
                                                                    "unreadable rule file <" + fifoUrl + ">"}));
    // The FIFO does not keep the real package from loading.
    EXPECT_EQ(check(u"x", locale(u"en", u"US")).aErrors.getLength(), 1);
}

// Records every event, then throws if asked to, so a test can check that one failing listener does
// not stop the others.
class EventListener final : public cppu::WeakImplHelper<linguistic2::XLinguServiceEventListener> {
public:
    explicit EventListener(bool throws = false) : throws_(throws) {}
    void disposing(const com::qam::vexo::lang::EventObject&) override {}
    void processLinguServiceEvent(const linguistic2::LinguServiceEvent& event) override {
        events.push_back(event);
        if (throws_) throw zel::uno::RuntimeException(u"listener fails");
    }
    // Left public so that tests can read and clear the received events.
    std::vector<linguistic2::LinguServiceEvent> events;

private:
    bool throws_;
};

// A package whose rule i fires on the word "o<i>" only when option i is on.
PackageBuilder optionPackage(const std::string& name, const std::vector<std::pair<std::string, bool>>& options) {
    // Rule i matches the word o<i> and carries option i's name as its message. Example: with
    // {a,true},{b,false}, checking "o0 o1" reports only "a".
    PackageBuilder b = packageFor("en-US", name);
    for (std::size_t i = 0; i < options.size(); ++i) {
        b.option(options[i].first, options[i].second);
        b.rule({.pattern = "\\bo" + std::to_string(i) + "\\b",
                .message = options[i].first,
                .condition = b.code("PushNone\nPushString \"" + options[i].first + "\"\nCall 0 2\nReturn")});
    }
    return b;
}

// Adds helpers that check a fixed text and write single options to the host configuration.
class OptionsTest : public ServiceTest {
protected:
    // The five words o0 to o4 cover up to five options. The result lists the firing rules'
    // messages, which are the names of the options that are on.
    std::vector<std::string> firing(const Locale& where = locale(u"en", u"US")) {
        std::vector<std::string> names;
        for (const auto& e : check(u"o0 o1 o2 o3 o4", where).aErrors) names.push_back(u8(e.aShortComment));
        return names;
    }
    static void set(const std::string& package, const std::string& option, const Any& value) {
        // Writes the value at optionRoot + package + "/" + option.
        officehost::configuration::setValue(OUString(optionRoot) + ou(package + "/" + option), value);
    }
};

using Names = std::vector<std::string>;

TEST_F(OptionsTest, OptionsTakeBooleanSettingsAndOtherwiseTheirDefaults) {
    tree->add("o.lxr", optionPackage("english", {{"a", true}, {"b", false}, {"c", true}, {"d", false}, {"e", true}}).build());
    set("english", "b", Any(true));
    set("english", "c", Any(OUString(u"false"))); // not a boolean
    set("english", "d", Any(false));
    set("english", "e", Any(false));
    set("other", "a", Any(false)); // another package's node
    start();
    // a keeps its default of true; b is set to true; c's string is not a boolean, so c keeps its
    // default of true; d and e are set to false; "other" concerns no loaded package.
    EXPECT_EQ(firing(), (Names{"a", "b", "c"}));
}

TEST_F(OptionsTest, APackageWithoutANodeUsesTheDefaults) {
    tree->add("o.lxr", optionPackage("english", {{"a", true}, {"b", false}}).build());
    set("other", "a", Any(false));
    start();
    EXPECT_EQ(firing(), (Names{"a"}));
}

TEST_F(OptionsTest, WithoutAConfigurationTheDefaultsHold) {
    tree->add("o.lxr", optionPackage("english", {{"a", true}, {"b", false}}).build());
    set("english", "a", Any(false));
    // Clearing the default provider's singleton leaves the service with no configuration, so the
    // english/a setting above is not read.
    cppu::setContextValue(context, com::qam::vexo::configuration::theDefaultProvider::singletonName, Any());
    LogCapture log("lingucomponent.lexivor");
    start();
    EXPECT_EQ(firing(), (Names{"a"}));
    const auto infos = log.texts(SALQX_LOG_INFO);
    // The missing configuration is reported at info level, not as a warning.
    EXPECT_NE(std::find(infos.begin(), infos.end(), "no option configuration, using defaults"), infos.end());
}

// A read-only configuration node: values, child nodes, and names whose reading fails.
class FakeNode final : public cppu::WeakImplHelper<com::qam::vexo::container::XNameAccess> {
public:
    zel::uno::Type getElementType() override { return cppu::TypeOf<Any>::get(); }
    // hasElements and getElementNames only see values; failing names are found only through
    // hasByName and getByName.
    bool hasElements() override { return !values.empty(); }
    Any getByName(const OUString& name) override {
        // Failing names throw before the lookup; unknown names throw NoSuchElementException.
        if (failing.count(name)) throw zel::uno::RuntimeException(u"getByName: cannot read " + name);
        const auto found = values.find(name);
        if (found == values.end()) throw com::qam::vexo::container::NoSuchElementException(u"getByName: " + name);
        return found->second;
    }
    Sequence<OUString> getElementNames() override {
        std::vector<OUString> names;
        for (const auto& [name, value] : values) names.push_back(name);
        return Sequence<OUString>(names);
    }
    // Failing names count as present, so a reader that checks first still goes on to read them.
    bool hasByName(const OUString& name) override { return values.count(name) || failing.count(name); }

    std::map<OUString, Any> values;
    std::set<OUString> failing;
};

// A configuration provider that hands out one fixed node and offers no change notification.
class FakeProvider final : public cppu::WeakImplHelper<com::qam::vexo::lang::XMultiServiceFactory> {
public:
    explicit FakeProvider(Reference<FakeNode> root) : root_(std::move(root)) {}
    Reference<zel::uno::XInterface> createInstance(const OUString& name) override {
        return createInstanceWithArguments(name, {});
    }
    // Records every request and returns the same root, whatever the service name and arguments.
    Reference<zel::uno::XInterface> createInstanceWithArguments(const OUString& name, const Sequence<Any>& arguments) override {
        requests.emplace_back(name, arguments);
        // The cast through WeakObject gives one unambiguous XInterface for the Reference.
        return Reference<zel::uno::XInterface>(static_cast<cppu::WeakObject*>(root_.get()));
    }
    Sequence<OUString> getAvailableServiceNames() override { return {}; }
    std::vector<std::pair<OUString, Sequence<Any>>> requests;

private:
    Reference<FakeNode> root_;
};

// Defaults are a, b and c true, d false; the node sets a false, c false and d true.
TEST_F(OptionsTest, AFailingReadKeepsWhatWasReadAndDefaultsForTheRest) {
    tree->add("o.lxr", optionPackage("english", {{"a", true}, {"b", true}, {"c", true}, {"d", false}}).build());
    Reference<FakeNode> node(new FakeNode);
    node->values[u"a"] = Any(false);
    node->failing.insert(u"b");
    node->values[u"c"] = Any(false);
    node->values[u"d"] = Any(true);
    Reference<FakeNode> root(new FakeNode);
    // The root maps the package name to its option node, as a configuration access would.
    root->values[u"english"] = Any(Reference<com::qam::vexo::container::XNameAccess>(node.get()));
    Reference<FakeProvider> provider(new FakeProvider(root));
    cppu::setContextValue(context, com::qam::vexo::configuration::theDefaultProvider::singletonName,
                          Any(Reference<com::qam::vexo::lang::XMultiServiceFactory>(provider.get())));
    LogCapture log("lingucomponent.lexivor");
    start();
    // Reading a gives false. Reading b throws, so b and everything after it keep their defaults: b
    // and c fire, d stays off, and the node's values for c and d are not used.
    EXPECT_EQ(firing(), (Names{"b", "c"}));
    EXPECT_EQ(log.texts(SALQX_LOG_WARN),
              (std::vector<std::string>{"cannot read options for english, using defaults"}));
    // One configuration access for the whole options root, with a single nodepath argument.
    ASSERT_EQ(provider->requests.size(), 1u);
    EXPECT_EQ(provider->requests[0].first, u"com.qam.vexo.configuration.ConfigurationAccess");
    ASSERT_EQ(provider->requests[0].second.getLength(), 1);
    com::qam::vexo::beans::NamedValue nodePath;
    ASSERT_TRUE(provider->requests[0].second[0] >>= nodePath);
    EXPECT_EQ(nodePath.Name, u"nodepath");
    EXPECT_EQ(nodePath.Value.get<OUString>(), u"/org.ambrel.Office.Linguistic/GrammarChecking/SentenceChecking");

    // A package node that is a plain value is no node: defaults.
    root->values[u"english"] = Any(OUString(u"not a node"));
    start();
    // A new service reads the changed root and uses all the defaults.
    EXPECT_EQ(firing(), (Names{"a", "b", "c"}));
}

TEST_F(OptionsTest, AChangeReloadsEveryPackageAndTellsEachListenerOnce) {
    tree->add("en.lxr", optionPackage("english", {{"a", true}, {"b", false}}).build());
    {
        // british on en-GB has option a off by default and one rule on o0.
        PackageBuilder b;
        b.name("british").languageTag("en-GB");
        b.option("a", false);
        b.rule({.pattern = "\\bo0\\b", .message = "a", .condition = b.code("PushNone\nPushString \"a\"\nCall 0 2\nReturn")});
        tree->add("british.lxr", b.build());
    }
    start();
    Reference<linguistic2::XLinguServiceEventBroadcaster> broadcaster(service, zel::uno::REF_QUERY);
    Reference<EventListener> failing(new EventListener(true));
    Reference<EventListener> first(new EventListener);
    Reference<EventListener> second(new EventListener);
    // The throwing listener is added first, so the others are reached only if the broadcaster goes
    // on after a throw.
    for (const auto& l : {failing, first, second})
        ASSERT_TRUE(broadcaster->addLinguServiceEventListener(
            Reference<linguistic2::XLinguServiceEventListener>(static_cast<linguistic2::XLinguServiceEventListener*>(l.get()))));

    EXPECT_EQ(firing(), (Names{"a"}));
    EXPECT_EQ(firing(locale(u"en", u"GB")), (Names{}));
    // Three values change in one batch, yet each listener expects a single event.
    officehost::configuration::setValues({{OUString(optionRoot) + u"english/a", Any(false)},
                                          {OUString(optionRoot) + u"english/b", Any(true)},
                                          {OUString(optionRoot) + u"british/a", Any(true)}});
    // english now has a off and b on; british has a on.
    EXPECT_EQ(firing(), (Names{"b"}));
    EXPECT_EQ(firing(locale(u"en", u"GB")), (Names{"a"}));
    for (const auto& l : {failing, first, second}) {
        ASSERT_EQ(l->events.size(), 1u);
        EXPECT_EQ(l->events[0].nEvent, 8);
        // The event's source is the service itself.
        EXPECT_TRUE(Reference<zel::uno::XInterface>(l->events[0].Source) == service);
    }
    // Any change below the node reloads, also of a node no package reads.
    set("nobody", "x", Any(true));
    EXPECT_EQ(first->events.size(), 2u);
    EXPECT_EQ(second->events.size(), 2u);
    // The kept events hold the service, which holds the listeners.
    for (const auto& l : {failing, first, second}) l->events.clear();
}

TEST_F(OptionsTest, AServiceThatIsGoneHearsNothing) {
    tree->add("o.lxr", optionPackage("english", {{"a", true}}).build());
    start();
    Reference<EventListener> listener(new EventListener);
    Reference<linguistic2::XLinguServiceEventBroadcaster>(service, zel::uno::REF_QUERY)
        ->addLinguServiceEventListener(static_cast<linguistic2::XLinguServiceEventListener*>(listener.get()));
    EXPECT_EQ(firing(), (Names{"a"}));
    // Drops the test's references to the service before the configuration changes.
    service.clear();
    impl = nullptr;
    set("english", "a", Any(false)); // must not reach the destroyed service
    // The change notifies nothing after the service is gone.
    EXPECT_TRUE(listener->events.empty());
    // A new service reads the changed value, so a is off and nothing fires.
    start();
    EXPECT_EQ(firing(), (Names{}));
}

} // namespace
} // namespace lexivortest

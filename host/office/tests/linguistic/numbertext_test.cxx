/*
 * Tests the number-text service through its interface. The fixture starts a host and looks the
 * service up by name, and each test calls getNumberText or getAvailableLanguages on that one
 * reference. Spelled-out numbers are compared word for word per locale. Locales with no module
 * must raise IllegalArgumentException with an exact message. The offered languages must include
 * certain modules but no Roman variant.
 */
#include "configuration/profilefixture.hxx"

#include <com/qam/vexo/linguistic2/numbertext.hxx>
#include <comphelper/processfactory.hxx>
#include <languagetag/languagetag.hxx>

#include <testsupport/HostTest.hxx>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using ::com::qam::vexo::lang::IllegalArgumentException;
using ::com::qam::vexo::lang::Locale;
using ::com::qam::vexo::linguistic2::XNumberText;
using ::zel::uno::Reference;
using ::zel::uno::REF_QUERY;

class NumberTextTest : public officehost::test::ProfileTest {
protected:
    // startHost must run before the process component context is fetched, because the service
    // manager comes from that context; the first test asserts is() before any call.
    NumberTextTest() {
        startHost();
        auto context = comphelper::getProcessComponentContext();
        numberText_.set(
            context->getServiceManager()->createInstanceWithContext(u"com.qam.vexo.linguistic2.NumberText", context),
            REF_QUERY);
    }
    Reference<XNumberText> numberText_;
};

TEST_F(NumberTextTest, SpellsNumbersOutWithTheLanguagesModule) {
    ASSERT_TRUE(numberText_.is());
    struct Case {
        const char16_t* text;
        Locale locale;
        const char16_t* words;
    };
    const Case cases[] = {
        {u"1234", {u"en", u"US", u""}, u"one thousand two hundred thirty-four"},
        {u"1234", {u"en", u"", u""}, u"one thousand two hundred thirty-four"},
        {u"-12.5", {u"en", u"GB", u""}, u"negative twelve point five"},
        {u"ordinal 3", {u"en", u"US", u""}, u"third"},
        {u"1234", {u"de", u"CH", u""}, u"eintausendzweihundertvierunddrei\u00dfig"},
        {u"21", {u"fr", u"FR", u""}, u"vingt-et-un"},
        {u"0", {u"hu", u"HU", u""}, u"nulla"},
        // A text that the module's rules do not cover has no words.
        {u"abc", {u"en", u"US", u""}, u""},
        {u"", {u"en", u"US", u""}, u""},
    };
    // SCOPED_TRACE labels each failure with the input and the locale as a BCP 47 tag, so a failing
    // row reads like "1234 de-CH".
    for (const Case& c : cases) {
        SCOPED_TRACE(OUString(c.text).toUtf8().toStdString() + " " +
                     LanguageTag::convertToBcp47(c.locale).toUtf8().toStdString());
        EXPECT_EQ(numberText_->getNumberText(OUString(c.text), c.locale), c.words);
    }
}

TEST_F(NumberTextTest, LocalesWithoutAModuleAreRefused) {
    struct Case {
        Locale locale;
        const char16_t* message;
    };
    const Case cases[] = {
        {{u"xx", u"QQ", u""}, u"getNumberText: no number text for \"xx-QQ\""},
        {{}, u"getNumberText: no number text for \"\""},
        {{u"qlt", u"", u"x-roman"}, u"getNumberText: no number text for \"x-roman\""},
    };
    // The third case puts its whole tag in the variant under language qlt, and the expected
    // message quotes only that variant, "x-roman", not a language-country pair.
    for (const Case& c : cases) {
        SCOPED_TRACE(OUString(c.message).toUtf8().toStdString());
        testsupport::expectThrows<IllegalArgumentException>([&] { numberText_->getNumberText(u"1", c.locale); },
                                                            OUString(c.message));
    }
}

TEST_F(NumberTextTest, OffersTheInstalledLanguages) {
    auto languages = numberText_->getAvailableLanguages();
    std::vector<Locale> locales(languages.begin(), languages.end());
    for (const Locale& l : {Locale{u"en", u"", u""}, Locale{u"de", u"", u""}, Locale{u"qlt", u"", u"hu-Hung"}})
        EXPECT_NE(std::find(locales.begin(), locales.end(), l), locales.end()) << LanguageTag::convertToBcp47(l);
    // Numeral systems are modules but no languages.
    for (const Locale& l : locales) EXPECT_NE(l.Variant, u"Roman");
    // A qlt locale carries its tag in Variant; this checks that such an offered language also
    // produces text, not only that it is listed.
    EXPECT_EQ(numberText_->getNumberText(u"1", {u"qlt", u"", u"hu-Hung"}).isEmpty(), false);
}

} // namespace

// cppu::Counted: one count of a C-level object for a scope, for each kind of
// object the C level hands out.

#include <testsupport/uno/BinaryObject.hxx>
#include <testsupport/uno/TestTypes.hxx>

#include <cppu/Counted.hxx>
#include <rtl/ustring.hxx>

#include <gtest/gtest.h>

namespace {

using cppu::Counted;
using testsupport::uno::BinaryObject;
using testsupport::uno::TestTypes;

TEST(Counted, TakesOverAddsCopiesMovesAndGivesBackItsCount) {
    rtl_uString* s = rtl_uString_newFromStr(u"counted", 7);  // one count, ours
    auto count = [s] { return s->refCount.load(); };
    {
        Counted<rtl_uString> owner = Counted<rtl_uString>::takeOver(s);
        EXPECT_EQ(count(), 1);
        Counted<rtl_uString> added(s);
        EXPECT_EQ(count(), 2);
        Counted<rtl_uString> copy = added;
        EXPECT_EQ(count(), 3);
        Counted<rtl_uString> moved = std::move(copy);
        EXPECT_EQ(count(), 3);
        EXPECT_FALSE(copy);
        EXPECT_EQ(moved.get(), s);
        moved = Counted<rtl_uString>();  // assignment gives the old count back
        EXPECT_EQ(count(), 2);
        added.clear();
        EXPECT_EQ(count(), 1);
        rtl_uString* detached = owner.detach();  // the count is ours again
        EXPECT_FALSE(owner);
        EXPECT_EQ(detached, s);
        EXPECT_EQ(count(), 1);
        rtl_uString_acquire(s);  // a second count, for the handle below
        Counted<rtl_uString> last = Counted<rtl_uString>::takeOver(s);
        EXPECT_EQ(count(), 2);
    }
    EXPECT_EQ(count(), 1);  // the scope gave back what it held
    rtl_uString_release(s);
}

TEST(Counted, OutClearsFirstAndHoldsWhatTheFunctionStores) {
    Counted<uno_Environment> env;
    uno_getEnvironment(env.out(), rtl::OUString(u"uno").pData, nullptr);
    ASSERT_TRUE(env);
    const std::int32_t hard = uno_Environment_getHardCount(env.get());
    {
        Counted<uno_Environment> again(env.get());
        EXPECT_EQ(uno_Environment_getHardCount(env.get()), hard + 1);
        uno_getEnvironment(again.out(), rtl::OUString(u"uno").pData, nullptr);  // released first, then found
        EXPECT_EQ(again.get(), env.get());
        EXPECT_EQ(uno_Environment_getHardCount(env.get()), hard + 1);
    }
    EXPECT_EQ(uno_Environment_getHardCount(env.get()), hard);

    TestTypes::get();  // registers test.uno.XCalc
    Counted<typelib_TypeDescription> td;
    typelib_typedescription_getByName(td.out(), rtl::OUString(u"test.uno.XCalc").pData);
    ASSERT_TRUE(td);
    typelib_TypeDescription* const found = td.get();
    typelib_typedescription_getByName(td.out(), rtl::OUString(u"test.uno.Nothing").pData);
    EXPECT_FALSE(td);  // out() gave back the count on what it held before the call
    typelib_typedescription_getByName(td.out(), rtl::OUString(u"test.uno.XCalc").pData);
    EXPECT_EQ(td.get(), found);
    const std::int32_t tdCount = td->nRefCount.load();
    {
        Counted<typelib_TypeDescription> copy = td;
        EXPECT_EQ(td->nRefCount.load(), tdCount + 1);
    }
    EXPECT_EQ(td->nRefCount.load(), tdCount);
}

TEST(Counted, CountsInterfacesAndObjectsDerivedFromThemThroughTheirMembers) {
    Counted<BinaryObject> obj = Counted<BinaryObject>::takeOver(BinaryObject::create(TestTypes::get().xcalc.iface()));
    EXPECT_EQ(obj->count(), 1);
    {
        Counted<uno_Interface> iface(obj.get());
        EXPECT_EQ(obj->count(), 2);
        Counted<BinaryObject> second = obj;
        EXPECT_EQ(obj->count(), 3);
    }
    EXPECT_EQ(obj->count(), 1);
    std::atomic<int> deaths{0};
    {
        Counted<BinaryObject> only =
            Counted<BinaryObject>::takeOver(BinaryObject::create(TestTypes::get().xcalc.iface(), &deaths));
        EXPECT_EQ(deaths.load(), 0);
    }
    EXPECT_EQ(deaths.load(), 1);  // the handle released the only count
}

} // namespace

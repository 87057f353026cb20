// The C++ binding: queries, identity, lifetimes, Any extraction, sequences, types.

#include <com/qam/vexo/beans/values.hxx>
#include <com/qam/vexo/lang/exceptions.hxx>
#include <cppu/implbase.hxx>
#include <zel/uno/Reference.hxx>

#include <gtest/gtest.h>

#include <functional>

using namespace zel::uno;

namespace test {

class ZEL_UNO_INTERFACE_CLASS XBaseThing : public virtual XInterface {
public:
    ZEL_UNO_INTERFACE(XBaseThing, "test.XBaseThing")
    virtual std::int32_t base() = 0;
};
class ZEL_UNO_INTERFACE_CLASS XDerivedThing : public XBaseThing {
public:
    ZEL_UNO_INTERFACE(XDerivedThing, "test.XDerivedThing")
    virtual std::int32_t derived() = 0;
};
class ZEL_UNO_INTERFACE_CLASS XOther : public virtual XInterface {
public:
    ZEL_UNO_INTERFACE(XOther, "test.XOther")
    virtual std::int32_t other() = 0;
};
// Nothing in this file implements XMissing, so every query for it fails.
class ZEL_UNO_INTERFACE_CLASS XMissing : public virtual XInterface {
public:
    ZEL_UNO_INTERFACE(XMissing, "test.XMissing")
    virtual void missing() = 0;
};

} // namespace test

namespace {

class Thing : public cppu::WeakImplHelper<test::XDerivedThing, test::XOther> {
public:
    // onDestroy is optional, and an empty function is skipped in the destructor. Tests pass one to
    // observe when the last reference deletes the object.
    explicit Thing(std::function<void()> onDestroy = {}) : onDestroy_(std::move(onDestroy)) {}
    ~Thing() override {
        if (onDestroy_) onDestroy_();
    }
    // The distinct return values 1, 2 and 3 show which interface a call actually reached.
    std::int32_t base() override { return 1; }
    std::int32_t derived() override { return 2; }
    std::int32_t other() override { return 3; }

private:
    std::function<void()> onDestroy_;
};

// Fails the test if f returns normally, otherwise compares the caught E's Message. An exception of
// another type escapes and fails the test as uncaught.
template <class E, class F>
void expectThrowMessage(F&& f, const OUString& message) {
    try {
        f();
        ADD_FAILURE() << "no exception, expected " << message;
    } catch (const E& e) {
        EXPECT_EQ(e.Message, message);
    }
}

TEST(UnoQuery, CheckingQueryAnswersImplementedInterfacesAndTheirBases) {
    Reference<test::XOther> other(new Thing);
    Reference<test::XDerivedThing> derived(other, REF_QUERY);
    ASSERT_TRUE(derived.is());
    EXPECT_EQ(derived->derived(), 2);
    Reference<test::XBaseThing> base(other, REF_QUERY);
    ASSERT_TRUE(base.is());
    EXPECT_EQ(base->base(), 1);
    Reference<com::qam::vexo::lang::XTypeProvider> types(other, REF_QUERY);
    ASSERT_TRUE(types.is());
    // The test expects three types from an object built on a two-interface helper.
    EXPECT_EQ(types->getTypes().getLength(), 3);

    Reference<test::XMissing> missing(other, REF_QUERY);
    EXPECT_FALSE(missing.is());
    // A query on an empty reference yields an empty reference and does not call anything.
    Reference<test::XMissing> fromEmpty(Reference<test::XOther>(), REF_QUERY);
    EXPECT_FALSE(fromEmpty.is());
}

TEST(UnoQuery, ThrowingQueryRaisesTheUnsatisfiedQueryMessageWithoutContext) {
    Reference<test::XOther> other(new Thing);
    try {
        // REF_QUERY_THROW throws a RuntimeException naming the requested type instead of leaving
        // the reference empty.
        Reference<test::XMissing> missing(other, REF_QUERY_THROW);
        ADD_FAILURE() << "no exception";
    } catch (const RuntimeException& e) {
        EXPECT_EQ(e.Message, u"unsatisfied query for interface of type test.XMissing!");
        // Without a context argument the exception's Context stays empty.
        EXPECT_FALSE(e.Context.is());
    }
    // An empty source fails with the same message as an object that lacks the interface.
    expectThrowMessage<RuntimeException>(
        [] { Reference<test::XMissing> m(Reference<test::XOther>(), REF_QUERY_THROW); },
        u"unsatisfied query for interface of type test.XMissing!");
    Reference<test::XBaseThing> ok(other, REF_QUERY_THROW);
    EXPECT_EQ(ok->base(), 1);
    // REF_SET_THROW on a null pointer uses a different message, "null pointer" rather than
    // "unsatisfied query".
    expectThrowMessage<RuntimeException>([] { Reference<test::XOther> r(nullptr, REF_SET_THROW); },
                                         u"null pointer for interface of type test.XOther!");
}

TEST(UnoQuery, ThrowingQueryWithAContextCarriesIt) {
    Reference<test::XOther> other(new Thing);
    try {
        // The third argument becomes the thrown exception's Context.
        Reference<test::XMissing> missing(other, REF_QUERY_THROW, other.get());
        ADD_FAILURE() << "no exception";
    } catch (const RuntimeException& e) {
        EXPECT_EQ(e.Message, u"unsatisfied query for interface of type test.XMissing!");
        // The comparison is made through XInterface pointers, because Context holds the object as
        // XInterface.
        EXPECT_TRUE(e.Context.get() == static_cast<::zel::uno::XInterface*>(other.get()));
    }
    Reference<test::XBaseThing> ok(other, REF_QUERY_THROW, other.get());
    EXPECT_EQ(ok->base(), 1);
}

TEST(UnoQuery, IdentityComparesTheObjectsNotTheInterfacePointers) {
    Reference<test::XOther> a(new Thing);
    Reference<test::XBaseThing> sameObject(a, REF_QUERY);
    Reference<test::XOther> another(new Thing);
    // a and sameObject hold different interface pointers of one Thing, yet they compare equal.
    EXPECT_TRUE(a == sameObject);
    EXPECT_FALSE(a == another);
    EXPECT_FALSE(a == Reference<test::XOther>());
    // Two empty references compare equal even when their interface types differ.
    EXPECT_TRUE(Reference<test::XOther>() == Reference<test::XBaseThing>());
}

TEST(UnoLifetime, TheLastReferenceDeletesTheObject) {
    bool destroyed = false;
    {
        Reference<test::XOther> a(new Thing([&] { destroyed = true; }));
        Reference<test::XBaseThing> b(a, REF_QUERY);
        Any held;
        // The Any takes its own reference, so clearing a and b below leaves the object alive.
        held <<= b;
        a.clear();
        b.clear();
        EXPECT_FALSE(destroyed);
        Reference<test::XOther> back(held, REF_QUERY);
        ASSERT_TRUE(back.is());
        EXPECT_EQ(back->other(), 3);
        // The count is 2: one held by the Any and one by back.
        EXPECT_EQ(static_cast<Thing*>(back.get())->refCount(), 2);
    }
    // Leaving the block destroys held and back, the last two references, so the destructor runs
    // the callback.
    EXPECT_TRUE(destroyed);
}

// Which held values extract to which target types.
TEST(UnoAny, ExtractionWidensSmallIntegersAndNothingElse) {
    struct Case {
        const char* what;
        Any value;
        // Each flag says whether has<T>() accepts the held value for that target type.
        bool toInt8, toInt16, toUInt16, toInt32, toUInt32, toInt64, toFloat, toDouble, toBool, toString;
    };
    // A value is accepted by any wider target and by the same-width signed or unsigned partner,
    // for short and long alike. 32-bit integers reach double but not float, and hyper reaches only
    // int64. Boolean and string match only themselves, and void matches nothing.
    const Case cases[] = {
        {"byte", Any(std::int8_t(-5)), true, true, true, true, true, true, true, true, false, false},
        {"short", Any(std::int16_t(-300)), false, true, true, true, true, true, true, true, false, false},
        {"unsigned short", Any(std::uint16_t(60000)), false, true, true, true, true, true, true, true, false, false},
        {"long", Any(std::int32_t(-70000)), false, false, false, true, true, true, false, true, false, false},
        {"unsigned long", Any(std::uint32_t(70000)), false, false, false, true, true, true, false, true, false, false},
        {"hyper", Any(std::int64_t(1) << 40), false, false, false, false, false, true, false, false, false, false},
        {"float", Any(1.5f), false, false, false, false, false, false, true, true, false, false},
        {"double", Any(2.5), false, false, false, false, false, false, false, true, false, false},
        {"boolean", Any(true), false, false, false, false, false, false, false, false, true, false},
        {"string", Any(OUString(u"7")), false, false, false, false, false, false, false, false, false, true},
        {"void", Any(), false, false, false, false, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.value.has<std::int8_t>(), c.toInt8);
        EXPECT_EQ(c.value.has<std::int16_t>(), c.toInt16);
        EXPECT_EQ(c.value.has<std::uint16_t>(), c.toUInt16);
        EXPECT_EQ(c.value.has<std::int32_t>(), c.toInt32);
        EXPECT_EQ(c.value.has<std::uint32_t>(), c.toUInt32);
        EXPECT_EQ(c.value.has<std::int64_t>(), c.toInt64);
        EXPECT_EQ(c.value.has<float>(), c.toFloat);
        EXPECT_EQ(c.value.has<double>(), c.toDouble);
        EXPECT_EQ(c.value.has<bool>(), c.toBool);
        EXPECT_EQ(c.value.has<OUString>(), c.toString);
    }
}

TEST(UnoAny, ExtractedValuesKeepTheirSign) {
    std::int32_t l = 0;
    EXPECT_TRUE(Any(std::int8_t(-5)) >>= l);
    EXPECT_EQ(l, -5);
    // The unsigned short 60000 stays 60000 in a long rather than turning negative.
    EXPECT_TRUE(Any(std::uint16_t(60000)) >>= l);
    EXPECT_EQ(l, 60000);
    double d = 0;
    EXPECT_TRUE(Any(std::int16_t(-300)) >>= d);
    EXPECT_EQ(d, -300.0);
    std::int32_t untouched = 42;
    // A failed extraction leaves the target unchanged.
    EXPECT_FALSE(Any(2.5) >>= untouched);
    EXPECT_EQ(untouched, 42);
    // get<T>() follows the same widening rules and throws on a mismatch, with a message naming
    // both the held and the requested type.
    EXPECT_EQ(Any(std::int16_t(9)).get<std::int32_t>(), 9);
    expectThrowMessage<RuntimeException>([] { (void)Any(OUString(u"x")).get<std::int32_t>(); },
                                         u"cannot extract an Any(string) to long");
}

TEST(UnoAny, InterfacesAreExtractedByQuery) {
    Reference<test::XOther> thing(new Thing);
    // The Any records the static interface type, so its type name is test.XOther even though the
    // object implements more interfaces.
    Any a(thing);
    EXPECT_EQ(a.getValueTypeClass(), TypeClass_INTERFACE);
    EXPECT_EQ(a.getValueTypeName(), u"test.XOther");
    Reference<test::XDerivedThing> derived;
    // Extracting to a different interface type queries the held object.
    EXPECT_TRUE(a >>= derived);
    EXPECT_EQ(derived->derived(), 2);
    Reference<test::XMissing> missing;
    EXPECT_FALSE(a >>= missing);
    EXPECT_FALSE(Any(OUString(u"not an object")) >>= derived);
    // An Any holding an empty reference extracts to nothing.
    EXPECT_FALSE(Any(Reference<test::XOther>()) >>= derived);
    // isExtractableTo applies the same query rule as >>= without producing a reference.
    EXPECT_TRUE(a.isExtractableTo(test::XBaseThing::static_type()));
    EXPECT_FALSE(a.isExtractableTo(test::XMissing::static_type()));
}

TEST(UnoAny, EqualityComparesTypeAndValue) {
    EXPECT_EQ(Any(std::int32_t(3)), Any(std::int32_t(3)));
    // Equal numbers of different types are unequal, so no widening is applied when comparing.
    EXPECT_FALSE(Any(std::int32_t(3)) == Any(std::int16_t(3)));
    EXPECT_FALSE(Any(OUString(u"a")) == Any(OUString(u"b")));
    EXPECT_EQ(Any(), Any());
    com::qam::vexo::beans::PropertyValue pv{u"Name", 0, Any(true), com::qam::vexo::beans::PropertyState_DIRECT_VALUE};
    Any a(pv);
    com::qam::vexo::beans::PropertyValue back;
    EXPECT_TRUE(a >>= back);
    EXPECT_EQ(back, pv);
    com::qam::vexo::beans::NamedValue nv;
    // A struct extracts only to its own type, even when the fields could match.
    EXPECT_FALSE(a >>= nv);
}

TEST(UnoSequence, CopiesShareUntilWritten) {
    Sequence<std::int32_t> a{1, 2, 3};
    Sequence<std::int32_t> b = a;
    // The copy shares the original's buffer until one side writes.
    EXPECT_EQ(a.getConstArray(), b.getConstArray());
    // getArray on a shared sequence gives b its own buffer first, so a keeps 1.
    b.getArray()[0] = 9;
    EXPECT_NE(a.getConstArray(), b.getConstArray());
    EXPECT_EQ(a[0], 1);
    EXPECT_EQ(b[0], 9);
    b.realloc(5);
    EXPECT_EQ(b.getLength(), 5);
    // Growing fills the new elements with zero.
    EXPECT_EQ(b[4], 0);
    EXPECT_FALSE(a == b);
    b.realloc(3);
    b.getArray()[0] = 1;
    // Equality compares length and contents, not buffers.
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(Sequence<std::int32_t>().hasElements());

    Sequence<signed char> bytes{1, -2};
    Any held(bytes);
    Sequence<signed char> back;
    EXPECT_TRUE(held >>= back);
    EXPECT_EQ(back[1], -2);
    Sequence<std::int32_t> wrongKind;
    // Sequence elements are not widened, so a byte sequence does not extract to a long sequence.
    EXPECT_FALSE(held >>= wrongKind);
}

TEST(TypeOf, EveryCrossingTypeHasItsClassAndDottedName) {
    struct Case {
        Type type;
        TypeClass typeClass;
        const char16_t* name;
    };
    const Case cases[] = {
        {cppu::TypeOf<void>::get(), TypeClass_VOID, u"void"},
        {cppu::TypeOf<std::int32_t>::get(), TypeClass_LONG, u"long"},
        {cppu::TypeOf<OUString>::get(), TypeClass_STRING, u"string"},
        {cppu::TypeOf<Any>::get(), TypeClass_ANY, u"any"},
        {cppu::TypeOf<Sequence<signed char>>::get(), TypeClass_SEQUENCE, u"[]byte"},
        {cppu::TypeOf<Sequence<Sequence<OUString>>>::get(), TypeClass_SEQUENCE, u"[][]string"},
        {cppu::TypeOf<Reference<test::XOther>>::get(), TypeClass_INTERFACE, u"test.XOther"},
        {XInterface::static_type(), TypeClass_INTERFACE, u"com.qam.vexo.uno.XInterface"},
        {cppu::TypeOf<com::qam::vexo::beans::PropertyValue>::get(), TypeClass_STRUCT,
         u"com.qam.vexo.beans.PropertyValue"},
        {cppu::TypeOf<com::qam::vexo::beans::PropertyState>::get(), TypeClass_ENUM,
         u"com.qam.vexo.beans.PropertyState"},
        {cppu::TypeOf<com::qam::vexo::beans::Optional<OUString>>::get(), TypeClass_STRUCT,
         u"com.qam.vexo.beans.Optional<string>"},
        {com::qam::vexo::lang::IllegalArgumentException().getType(), TypeClass_EXCEPTION,
         u"com.qam.vexo.lang.IllegalArgumentException"},
        {DeploymentException().getType(), TypeClass_EXCEPTION, u"com.qam.vexo.uno.DeploymentException"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(OUString(c.name).toUtf8().getStr());
        EXPECT_EQ(c.type.getTypeClass(), c.typeClass);
        EXPECT_EQ(c.type.getTypeName(), c.name);
    }
}

TEST(UnoException, CarriesMessageAndContextAndRaisesItsOwnType) {
    Reference<test::XOther> source(new Thing);
    DeploymentException d(u"no service", source);
    const Exception& asBase = d;
    try {
        // raise() throws the object's own dynamic type even when called through a base reference.
        asBase.raise();
    } catch (const DeploymentException& e) {
        EXPECT_EQ(e.Message, u"no service");
        EXPECT_EQ(e.Context.get(), static_cast<XInterface*>(source.get()));
    }
    // The same exception is also caught as RuntimeException, so DeploymentException derives from
    // it.
    EXPECT_THROW(asBase.raise(), RuntimeException);
    // The arguments are the message, an empty context and the argument position.
    com::qam::vexo::lang::IllegalArgumentException iae(u"bad", {}, 2);
    EXPECT_EQ(iae.ArgumentPosition, 2);
    EXPECT_THROW(iae.raise(), com::qam::vexo::lang::IllegalArgumentException);
}

} // namespace

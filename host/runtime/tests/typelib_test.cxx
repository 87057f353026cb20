// The C-level type library: layouts, members, references, registration,
// completion through providers and temporary access.

#include <testsupport/uno/TestTypes.hxx>

#include <rtl/ustring.hxx>
#include <uno/data.h>

#include <gtest/gtest.h>

namespace {

using namespace testsupport::uno;

// Converts pTypeName to a UTF-8 std::string so that EXPECT_EQ can compare it against plain char
// literals and print readable names when a check fails.
std::string nameOf(const typelib_TypeDescription* td) { return rtl::OUString(td->pTypeName).toUtf8().getStr(); }

TEST(TypeLibrary, BuiltInTypesHaveTheirNamesAndLayouts) {
    // Each row gives the name, size in bytes and alignment that the library is expected to report
    // for one built-in type class.
    struct Case {
        typelib_TypeClass cls;
        const char* name;
        std::int32_t size, align;
    } cases[] = {
        {typelib_TypeClass_VOID, "void", 0, 1},         {typelib_TypeClass_CHAR, "char", 2, 2},
        {typelib_TypeClass_BOOLEAN, "boolean", 1, 1},   {typelib_TypeClass_BYTE, "byte", 1, 1},
        {typelib_TypeClass_SHORT, "short", 2, 2},       {typelib_TypeClass_UNSIGNED_SHORT, "unsigned short", 2, 2},
        {typelib_TypeClass_LONG, "long", 4, 4},         {typelib_TypeClass_UNSIGNED_LONG, "unsigned long", 4, 4},
        {typelib_TypeClass_HYPER, "hyper", 8, 8},       {typelib_TypeClass_UNSIGNED_HYPER, "unsigned hyper", 8, 8},
        {typelib_TypeClass_FLOAT, "float", 4, 4},       {typelib_TypeClass_DOUBLE, "double", 8, 8},
        {typelib_TypeClass_STRING, "string", 8, 8},     {typelib_TypeClass_TYPE, "type", 8, 8},
        {typelib_TypeClass_ANY, "any", std::int32_t(sizeof(uno_Any)), 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reference comes from the static table for the type class, with no lookup by name.
        typelib_TypeDescriptionReference* ref = typelib_static_type_getByTypeClass(c.cls);
        ASSERT_NE(ref, nullptr);
        EXPECT_EQ(rtl::OUString(ref->pTypeName), rtl::OUString::fromUtf8(c.name));
        typelib_TypeDescription* td = nullptr;
        // A false result means td is only borrowed from ref, so the loop must never release it.
        EXPECT_FALSE(typelib_typedescriptionreference_getTemporary(&td, ref));  // held and complete: no count
        EXPECT_EQ(td->eTypeClass, c.cls);
        // For the any row the expected size is sizeof(uno_Any), so the check follows the real
        // struct layout rather than a fixed number.
        EXPECT_EQ(td->nSize, c.size);
        EXPECT_EQ(td->nAlignment, c.align);
    }
}

TEST(TypeLibrary, StructsAndExceptionsLayTheirBaseOutFirst) {
    const TestTypes& t = TestTypes::get();
    // Each row names a compound description, its expected size, the offsets of the members it
    // declares itself, and its base type's name or null.
    struct Case {
        const TypeDescr* td;
        const char* name;
        std::int32_t size;
        std::vector<std::int32_t> offsets;
        const char* base;
    } cases[] = {
        {&t.holder, "test.uno.Holder", 16, {0, 8}, nullptr},
        {&t.exception, "com.qam.vexo.uno.Exception", 16, {0, 8}, nullptr},
        {&t.runtimeException, "com.qam.vexo.uno.RuntimeException", 16, {}, "com.qam.vexo.uno.Exception"},
        {&t.node, "test.uno.Node", 16, {0, 8}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // cd->aBase is the plain description inside the compound one, and the size checks below
        // read it through that member.
        auto* cd = reinterpret_cast<typelib_CompoundTypeDescription*>(c.td->get());
        EXPECT_EQ(nameOf(c.td->get()), c.name);
        EXPECT_EQ(cd->aBase.nSize, c.size);
        // pMemberOffsets has nMembers entries and covers only the members declared on this type.
        // RuntimeException declares none of its own, so its row expects an empty list while its
        // size of 16 comes from its base, Exception.
        EXPECT_EQ(std::vector<std::int32_t>(cd->pMemberOffsets, cd->pMemberOffsets + cd->nMembers), c.offsets);
        if (c.base == nullptr)
            EXPECT_EQ(cd->pBaseTypeDescription, nullptr);
        else
            EXPECT_EQ(nameOf(&cd->pBaseTypeDescription->aBase), c.base);
    }
    // A struct laid out after a narrower member: padding to the next member's alignment.
    TypeDescr mixed = makeStruct(typelib_TypeClass_STRUCT, u"test.uno.Mixed",
                                 {{typelib_TypeClass_BYTE, u"byte", u"B"},
                                  {typelib_TypeClass_DOUBLE, u"double", u"D"},
                                  {typelib_TypeClass_SHORT, u"short", u"S"}});
    // The byte sits at 0. The double needs 8-byte alignment, so offset 1 rounds up to 8. The short
    // follows at 8 + 8 = 16.
    auto* cd = reinterpret_cast<typelib_CompoundTypeDescription*>(mixed.get());
    EXPECT_EQ(std::vector<std::int32_t>(cd->pMemberOffsets, cd->pMemberOffsets + 3), (std::vector<std::int32_t>{0, 8, 16}));
    // 16 + 2 = 18 bytes of members, rounded up to the struct's alignment of 8, gives 24.
    EXPECT_EQ(mixed.get()->nSize, 24);
    // A member struct that nobody knows: no description.
    EXPECT_EQ(makeStruct(typelib_TypeClass_STRUCT, u"test.uno.Broken",
                         {{typelib_TypeClass_STRUCT, u"test.uno.Unknown", u"U"}})
                  .get(),
              nullptr);
}

TEST(TypeLibrary, InterfacesListTheirMembersInSlotOrderAfterXInterface) {
    const TestTypes& t = TestTypes::get();
    auto* xi = t.xinterface.iface();
    // These three members come first in every interface's ppAllMembers list.
    ASSERT_EQ(xi->nAllMembers, 3);
    const char* xiNames[] = {"com.qam.vexo.uno.XInterface::queryInterface", "com.qam.vexo.uno.XInterface::acquire",
                             "com.qam.vexo.uno.XInterface::release"};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(nameOf(xi->ppAllMembers[i]), xiNames[i]);

    auto* calc = t.xcalc2.iface();
    EXPECT_EQ(nameOf(&calc->pBaseTypeDescription->aBase), "test.uno.XCalc");
    const std::vector<std::string> expected{
        "com.qam.vexo.uno.XInterface::queryInterface", "com.qam.vexo.uno.XInterface::acquire",
        "com.qam.vexo.uno.XInterface::release",         "test.uno.XCalc::add",
        "test.uno.XCalc::describe",                     "test.uno.XCalc::echo",
        "test.uno.XCalc::swapHolder",                   "test.uno.XCalc::produce",
        "test.uno.XCalc::fail",                         "test.uno.XCalc::Value",
        "test.uno.XCalc::Peer",                         "test.uno.XCalc::roundTrip",
        "test.uno.XCalc2::twice"};
    // ppAllMembers runs from the XInterface members through XCalc's to XCalc2's own twice, 13
    // entries. The attributes Value and Peer take one entry each.
    ASSERT_EQ(calc->nAllMembers, std::int32_t(expected.size()));
    for (std::int32_t i = 0; i < calc->nAllMembers; ++i) {
        EXPECT_EQ(nameOf(calc->ppAllMembers[i]), expected[std::size_t(i)]);
        // nPosition equals the index in the flattened list, so positions count from 0 across the
        // whole inheritance chain and twice ends up at 12.
        EXPECT_EQ(reinterpret_cast<typelib_InterfaceMemberTypeDescription*>(calc->ppAllMembers[i])->nPosition, i);
    }
    // Members are found by their full name too.
    EXPECT_EQ(TypeDescr::byName(u"test.uno.XCalc::produce").get(), t.xcalc.member(u"produce"));

    // produce's first parameter is out-only: bIn is false and bOut is true.
    auto* produce = reinterpret_cast<typelib_InterfaceMethodTypeDescription*>(t.xcalc.member(u"produce"));
    ASSERT_EQ(produce->nParams, 2);
    EXPECT_FALSE(produce->pParams[0].bIn);
    EXPECT_TRUE(produce->pParams[0].bOut);
    EXPECT_EQ(rtl::OUString(produce->pParams[0].pName), u"x");
    auto* swap = reinterpret_cast<typelib_InterfaceMethodTypeDescription*>(t.xcalc.member(u"swapHolder"));
    // swapHolder's first parameter is in/out, and the method declares exactly one exception.
    EXPECT_TRUE(swap->pParams[0].bIn && swap->pParams[0].bOut);
    ASSERT_EQ(swap->nExceptions, 1);
    EXPECT_EQ(rtl::OUString(swap->ppExceptions[0]->pTypeName), u"com.qam.vexo.uno.Exception");
    auto* value = reinterpret_cast<typelib_InterfaceAttributeTypeDescription*>(t.xcalc.member(u"Value"));
    // aBase.aBase steps from the attribute description through the member description to the plain
    // one, which carries the type class.
    EXPECT_EQ(value->aBase.aBase.eTypeClass, typelib_TypeClass_INTERFACE_ATTRIBUTE);
    EXPECT_FALSE(value->bReadOnly);
    EXPECT_EQ(rtl::OUString(value->pAttributeTypeRef->pTypeName), u"long");
}

TEST(TypeLibrary, ADescriptionGoesWithItsLastReference) {
    const rtl::OUString name(u"test.uno.Passing");
    typelib_TypeDescriptionReference* ref = nullptr;
    {
        // td lives only inside this block, so the release at its closing brace leaves ref as the
        // only holder.
        TypeDescr td = makeStruct(typelib_TypeClass_STRUCT, name.view(), {{typelib_TypeClass_LONG, u"long", u"N"}});
        typelib_typedescriptionreference_new(&ref, typelib_TypeClass_STRUCT, name.pData);
        // A reference created after the description exists is bound to it straight away through
        // pType.
        EXPECT_EQ(ref->pType.load(), td.get());
    }
    EXPECT_NE(TypeDescr::byName(name.view()).get(), nullptr);  // the reference holds it
    typelib_TypeDescriptionReference* second = nullptr;
    typelib_typedescriptionreference_new(&second, typelib_TypeClass_STRUCT, name.pData);
    EXPECT_EQ(second, ref);  // one reference per name, counted
    // One count from ref and one from second.
    EXPECT_EQ(ref->nRefCount.load(), 2);
    typelib_typedescriptionreference_release(second);
    typelib_typedescriptionreference_release(ref);
    // Both references are gone, so the description went with them and a lookup by name no longer
    // finds it.
    EXPECT_EQ(TypeDescr::byName(name.view()).get(), nullptr);
}

// Counts provider calls, so the test can check that completion asks exactly once.
int g_asked = 0;
// Answers only test.uno.XSoon. For any other name *ppRet is left untouched, which the library
// takes as no answer.
void provideSoon(void*, typelib_TypeDescription** ppRet, rtl_uString* name) {
    ++g_asked;
    if (rtl::OUString(name) != u"test.uno.XSoon") return;
    TypeDescr td = makeInterface(u"test.uno.XSoon", {{u"ping", typelib_TypeClass_VOID, u"void"}});
    // The extra count is handed to the library through *ppRet, because td drops its own hold when
    // this function returns.
    typelib_typedescription_acquire(td.get());
    *ppRet = td.get();
}

TEST(TypeLibrary, IncompleteDescriptionsAreCompletedThroughProviders) {
    typelib_TypeDescription* td = nullptr;
    const rtl::OUString name(u"test.uno.XSoon");
    typelib_typedescription_newIncomplete(&td, typelib_TypeClass_INTERFACE, name.pData);
    EXPECT_FALSE(td->bComplete);
    // With no provider registered, completion fails and leaves the description incomplete.
    EXPECT_FALSE(typelib_typedescription_complete(&td));
    EXPECT_FALSE(td->bComplete);

    g_asked = 0;
    typelib_typedescription_registerCallback(nullptr, provideSoon);
    typelib_TypeDescription* before = td;
    EXPECT_TRUE(typelib_typedescription_complete(&td));
    // Completion replaces *td with the provider's description rather than filling in the old one,
    // so the pointer changes.
    EXPECT_NE(td, before);
    EXPECT_TRUE(td->bComplete);
    EXPECT_EQ(reinterpret_cast<typelib_InterfaceTypeDescription*>(td)->nAllMembers, 4);
    EXPECT_EQ(g_asked, 1);
    // A temporary look through a reference that holds no description asks the
    // library and hands out a counted one.
    TypeRef ref(typelib_TypeClass_INTERFACE, u"test.uno.XSoon");
    typelib_TypeDescription* temp = nullptr;
    const bool owned = typelib_typedescriptionreference_getTemporary(&temp, ref.get());
    EXPECT_EQ(temp, td);
    if (owned) typelib_typedescription_release(temp);
    typelib_typedescription_revokeCallback(nullptr, provideSoon);
    typelib_typedescription_release(td);
}

TEST(TypeLibrary, SequenceDescriptionsAreMadeFromTheirNames) {
    // The result is discarded. The call is made so that the test types, Holder among them, are
    // known before the lookups below.
    TestTypes::get();
    struct Case {
        const char16_t* name;
        // A null element means the lookup is expected to yield no description at all.
        const char16_t* element;  // null: no description
    } cases[] = {{u"[]long", u"long"},
                 {u"[][]string", u"[]string"},
                 {u"[]test.uno.Holder", u"test.uno.Holder"},
                 {u"[]test.uno.Nothing", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(rtl::OUString(std::u16string_view(c.name)).toUtf8().getStr());
        // The name is split after its leading "[]" and the rest is looked up as the element type,
        // so "[][]string" gets the element "[]string".
        TypeDescr td = TypeDescr::byName(c.name);
        if (c.element == nullptr) {
            EXPECT_EQ(td.get(), nullptr);
            continue;
        }
        ASSERT_NE(td.get(), nullptr);
        EXPECT_EQ(td.get()->eTypeClass, typelib_TypeClass_SEQUENCE);
        // Every sequence is 8 bytes whatever its element type, as the size checks for long, string
        // and Holder rows all show.
        EXPECT_EQ(td.get()->nSize, 8);
        EXPECT_EQ(rtl::OUString(reinterpret_cast<typelib_IndirectTypeDescription*>(td.get())->pType->pTypeName),
                  std::u16string_view(c.element));
    }
}

} // namespace

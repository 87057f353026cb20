/*
 * Builds and registers in the UNO type library the struct and interface descriptions that tests
 * use, and wraps lookups of existing types. TypeDescr and TypeRef hold the library's descriptions
 * and references. makeStruct and makeInterface turn member specs into the init arrays that the
 * typelib C functions take. They keep the name strings they create alive until those calls return.
 * TestTypes::get creates every test type once. XCalc2 derives from XCalc, so XCalc is made first.
 */
#include <testsupport/uno/TestTypes.hxx>

#include <rtl/ustring.hxx>

namespace testsupport::uno {

namespace {
rtl::OUString str(std::u16string_view s) { return rtl::OUString(s); }
} // namespace

typelib_TypeDescription* TypeDescr::member(std::u16string_view name) const {
    auto* i = iface();
    // Searches linearly over every member, inherited ones included, comparing pMemberName with
    // name. Returns null when no member matches.
    for (std::int32_t n = 0; n < i->nAllMembers; ++n) {
        auto* m = reinterpret_cast<typelib_InterfaceMemberTypeDescription*>(i->ppAllMembers[n]);
        if (std::u16string_view(m->pMemberName->buffer, std::size_t(m->pMemberName->length)) == name)
            return i->ppAllMembers[n];
    }
    return nullptr;
}

TypeDescr TypeDescr::byName(std::u16string_view name) {
    typelib_TypeDescription* td = nullptr;
    // A name the type library does not know leaves td null, which gives an empty TypeDescr.
    typelib_typedescription_getByName(&td, str(name).pData);
    return TypeDescr(td);
}

TypeRef::TypeRef(typelib_TypeClass c, std::u16string_view name) {
    // Builds a reference from a type class and a name only.
    typelib_typedescriptionreference_new(&ref_, c, str(name).pData);
}

TypeDescr makeStruct(typelib_TypeClass cls, std::u16string_view name, const std::vector<MemberSpec>& members,
                     typelib_TypeDescriptionReference* base) {
    // keep owns the OUStrings whose pData pointers go into init, so they stay alive through the
    // newStruct call.
    std::vector<rtl::OUString> keep;
    std::vector<typelib_CompoundMember_Init> init;
    keep.reserve(members.size() * 2);
    for (const MemberSpec& m : members) {
        keep.push_back(str(m.typeName));
        keep.push_back(str(m.name));
        // The type name is the second-to-last string pushed, and the member name is the last.
        init.push_back({m.typeClass, keep[keep.size() - 2].pData, keep.back().pData});
    }
    typelib_TypeDescription* td = nullptr;
    typelib_typedescription_newStruct(&td, cls, str(name).pData, base, std::int32_t(init.size()), init.data());
    // Registering lets later lookups by name find the type. A null td yields an empty TypeDescr.
    if (td != nullptr) typelib_typedescription_register(&td);
    return TypeDescr(td);
}

TypeDescr makeInterface(std::u16string_view name, const std::vector<InterfaceMemberSpec>& members,
                        typelib_TypeDescriptionReference* base) {
    std::vector<TypeDescr> made;
    for (const InterfaceMemberSpec& m : members) {
        // Members are named "interface::member", for example "test.uno.XCalc::add".
        rtl::OUString full = str(name) + u"::" + str(m.name);
        typelib_TypeDescription* td = nullptr;
        // An attribute needs only its type and read-only flag. A method also takes its parameters,
        // each with in and out flags, and the names of the exceptions it may raise.
        if (m.attribute) {
            typelib_typedescription_newInterfaceAttribute(&td, full.pData, m.typeClass, str(m.typeName).pData,
                                                          m.readOnly);
        } else {
            std::vector<rtl::OUString> keep;
            keep.reserve(m.params.size() * 2);
            std::vector<typelib_Parameter_Init> params;
            for (const ParamSpec& p : m.params) {
                keep.push_back(str(p.typeName));
                keep.push_back(str(p.name));
                params.push_back({p.typeClass, keep[keep.size() - 2].pData, keep.back().pData, p.in, p.out});
            }
            std::vector<rtl::OUString> exc;
            std::vector<rtl_uString*> excData;
            for (auto& e : m.exceptions) exc.push_back(str(e));
            for (auto& e : exc) excData.push_back(e.pData);
            typelib_typedescription_newInterfaceMethod(&td, full.pData, false, m.typeClass, str(m.typeName).pData,
                                                       std::int32_t(params.size()), params.data(),
                                                       std::int32_t(excData.size()), excData.data());
        }
        // made keeps each member description alive until newInterface receives raw pointers to
        // them.
        made.emplace_back(td);
    }
    std::vector<typelib_TypeDescription*> raw;
    for (auto& t : made) raw.push_back(t.get());
    typelib_TypeDescription* td = nullptr;
    typelib_typedescription_newInterface(&td, str(name).pData, base, std::int32_t(raw.size()), raw.data());
    if (td != nullptr) typelib_typedescription_register(&td);
    return TypeDescr(td);
}

const TestTypes& TestTypes::get() {
    // The lambda runs once, on the first call, and the object it creates is never deleted.
    static const TestTypes* types = [] {
        auto* t = new TestTypes;
        const std::u16string xi = u"com.qam.vexo.uno.XInterface";
        const std::u16string exc = u"com.qam.vexo.uno.Exception";
        // The base types already exist and are looked up, not made.
        t->xinterface = TypeDescr::byName(xi);
        t->exception = TypeDescr::byName(exc);
        t->runtimeException = TypeDescr::byName(u"com.qam.vexo.uno.RuntimeException");
        t->holder = makeStruct(typelib_TypeClass_STRUCT, u"test.uno.Holder",
                               {{typelib_TypeClass_INTERFACE, xi, u"Obj"}, {typelib_TypeClass_LONG, u"long", u"Count"}});
        // Node refers to itself by name, through a sequence of Node.
        t->node = makeStruct(typelib_TypeClass_STRUCT, u"test.uno.Node",
                             {{typelib_TypeClass_LONG, u"long", u"Value"},
                              {typelib_TypeClass_SEQUENCE, u"[]test.uno.Node", u"Children"}});
        t->wrapped = makeStruct(typelib_TypeClass_STRUCT, u"test.uno.Wrapped",
                                {{typelib_TypeClass_SEQUENCE, u"[]test.uno.Holder", u"Items"}});
        using P = ParamSpec;
        // The two trailing booleans of a parameter are its in and out flags, so produce has
        // out-only parameters and swapHolder an in/out one. A trailing true on a member makes it
        // an attribute, as for Value and Peer.
        t->xcalc = makeInterface(
            u"test.uno.XCalc",
            {{u"add", typelib_TypeClass_LONG, u"long",
              {P{typelib_TypeClass_LONG, u"long", u"a"}, P{typelib_TypeClass_LONG, u"long", u"b"}}},
             {u"describe", typelib_TypeClass_STRING, u"string", {P{typelib_TypeClass_LONG, u"long", u"n"}}},
             {u"echo", typelib_TypeClass_INTERFACE, xi, {P{typelib_TypeClass_INTERFACE, xi, u"x"}}},
             {u"swapHolder", typelib_TypeClass_VOID, u"void",
              {P{typelib_TypeClass_STRUCT, u"test.uno.Holder", u"h", true, true}}, {exc}},
             {u"produce", typelib_TypeClass_VOID, u"void",
              {P{typelib_TypeClass_INTERFACE, xi, u"x", false, true}, P{typelib_TypeClass_LONG, u"long", u"n", false, true}}},
             {u"fail", typelib_TypeClass_VOID, u"void", {P{typelib_TypeClass_STRING, u"string", u"message"}}, {exc}},
             {u"Value", typelib_TypeClass_LONG, u"long", {}, {}, true},
             {u"Peer", typelib_TypeClass_INTERFACE, xi, {}, {}, true},
             {u"roundTrip", typelib_TypeClass_ANY, u"any", {P{typelib_TypeClass_ANY, u"any", u"a"}}}});
        // XCalc2 inherits from XCalc through a reference to it and adds only twice.
        TypeRef calcRef(t->xcalc);
        t->xcalc2 = makeInterface(u"test.uno.XCalc2",
                                  {{u"twice", typelib_TypeClass_LONG, u"long", {P{typelib_TypeClass_LONG, u"long", u"n"}}}},
                                  calcRef.get());
        return t;
    }();
    return *types;
}

} // namespace testsupport::uno

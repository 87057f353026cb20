/*
 * Declares the list of facts and the C entry points shared by both sides of the header test.
 * CHEADERS_FACTS is an X-macro: cheaders.c and cheaders_test.cxx each expand it with their own
 * CHEADERS_FACT, giving one table of expression text and value per compiler. cheaders_use reports
 * what a short C function sees when it makes a string and looks up a type description. The extern
 * "C" block lets the C++ test read the C-compiled table and call the C function under their
 * unmangled names.
 */
#pragma once
// What the C and the C++ compiler must agree on in the runtime's C headers:
// the layout of every structure, the size of every enumeration and alias, and
// the values of the constants.  cheaders.c evaluates each expression as C,
// cheaders_test.cxx as C++, and the test compares the two by expression.

#include <osl/file.h>
#include <osl/module.h>
#include <osl/mutex.h>
#include <osl/process.h>
#include <osl/thread.h>
#include <rtl/textenc.h>
#include <rtl/uri.h>
#include <rtl/ustring.h>
#include <sal/types.h>
#include <typelib/typeclass.h>
#include <typelib/typedescription.h>
#include <uno/Enterable.h>
#include <uno/data.h>
#include <uno/dispatcher.h>
#include <uno/environment.h>
#include <uno/mapping.h>

// Each X(e) becomes one table entry through whatever X the includer defines. Adding a line here
// adds the fact to both tables at the same position, so the test's index-by-index comparison stays
// aligned. A value that differs between C and C++ is reported under its own expression text.
#define CHEADERS_FACTS(X)                                                \
    X(sizeof(bool))                                                      \
    X(sizeof(char16_t))                                                  \
    X(sizeof(rtl_TextEncoding))                                          \
    X(RTL_TEXTENCODING_UTF8)                                             \
    X(RTL_TEXTTOUNICODE_FLAGS_STRICT)                                    \
    X(sizeof(rtl_uString))                                               \
    X(offsetof(rtl_uString, length))                                     \
    X(offsetof(rtl_uString, buffer))                                     \
    X(sizeof(rtl_UriDecodeMechanism))                                    \
    X(rtl_UriDecodeStrict)                                               \
    X(sizeof(typelib_TypeClass))                                         \
    X(typelib_TypeClass_INTERFACE_ATTRIBUTE)                             \
    X(sizeof(typelib_TypeDescriptionReference))                          \
    X(offsetof(typelib_TypeDescriptionReference, eTypeClass))            \
    X(offsetof(typelib_TypeDescriptionReference, pTypeName))             \
    X(offsetof(typelib_TypeDescriptionReference, pType))                 \
    X(sizeof(typelib_TypeDescription))                                   \
    X(offsetof(typelib_TypeDescription, pTypeName))                      \
    X(offsetof(typelib_TypeDescription, nSize))                          \
    X(offsetof(typelib_TypeDescription, nAlignment))                     \
    X(offsetof(typelib_TypeDescription, bComplete))                      \
    X(sizeof(typelib_CompoundTypeDescription))                           \
    X(offsetof(typelib_CompoundTypeDescription, pBaseTypeDescription))   \
    X(offsetof(typelib_CompoundTypeDescription, nMembers))               \
    X(offsetof(typelib_CompoundTypeDescription, pMemberOffsets))         \
    X(offsetof(typelib_CompoundTypeDescription, ppMemberNames))          \
    X(sizeof(typelib_EnumTypeDescription))                               \
    X(offsetof(typelib_EnumTypeDescription, nEnumValues))                \
    X(offsetof(typelib_EnumTypeDescription, pEnumValues))                \
    X(sizeof(typelib_IndirectTypeDescription))                           \
    X(offsetof(typelib_IndirectTypeDescription, pType))                  \
    X(sizeof(typelib_MethodParameter))                                   \
    X(offsetof(typelib_MethodParameter, bIn))                            \
    X(offsetof(typelib_MethodParameter, bOut))                           \
    X(sizeof(typelib_InterfaceMemberTypeDescription))                    \
    X(offsetof(typelib_InterfaceMemberTypeDescription, nPosition))       \
    X(offsetof(typelib_InterfaceMemberTypeDescription, pMemberName))     \
    X(sizeof(typelib_InterfaceMethodTypeDescription))                    \
    X(offsetof(typelib_InterfaceMethodTypeDescription, pReturnTypeRef))  \
    X(offsetof(typelib_InterfaceMethodTypeDescription, pParams))         \
    X(offsetof(typelib_InterfaceMethodTypeDescription, ppExceptions))    \
    X(offsetof(typelib_InterfaceMethodTypeDescription, bOneWay))         \
    X(sizeof(typelib_InterfaceAttributeTypeDescription))                 \
    X(offsetof(typelib_InterfaceAttributeTypeDescription, bReadOnly))    \
    X(offsetof(typelib_InterfaceAttributeTypeDescription, pAttributeTypeRef)) \
    X(sizeof(typelib_InterfaceTypeDescription))                          \
    X(offsetof(typelib_InterfaceTypeDescription, nAllMembers))           \
    X(offsetof(typelib_InterfaceTypeDescription, ppAllMembers))          \
    X(sizeof(typelib_CompoundMember_Init))                               \
    X(sizeof(typelib_Parameter_Init))                                    \
    X(offsetof(typelib_Parameter_Init, bOut))                            \
    X(sizeof(uno_Any))                                                   \
    X(offsetof(uno_Any, pReserved))                                      \
    X(sizeof(uno_Sequence))                                              \
    X(alignof(uno_Sequence))                                             \
    X(offsetof(uno_Sequence, nElements))                                 \
    X(offsetof(uno_Sequence, elements))                                  \
    X(sizeof(uno_Interface))                                             \
    X(offsetof(uno_Interface, pDispatcher))                              \
    X(sizeof(uno_Enterable))                                             \
    X(offsetof(uno_Enterable, m_isValid))                                \
    X(sizeof(uno_Environment))                                           \
    X(offsetof(uno_Environment, harden))                                 \
    X(sizeof(uno_ExtEnvironment))                                        \
    X(offsetof(uno_ExtEnvironment, registerInterface))                   \
    X(offsetof(uno_ExtEnvironment, releaseInterface))                    \
    X(sizeof(uno_Mapping))                                               \
    X(offsetof(uno_Mapping, mapInterface))                               \
    X(sizeof(oslFileError))                                              \
    X(osl_File_E_invalidError)                                           \
    X(sizeof(oslFileStatus))                                             \
    X(offsetof(oslFileStatus, eType))                                    \
    X(offsetof(oslFileStatus, uFileSize))                                \
    X(offsetof(oslFileStatus, ustrFileURL))                              \
    X(osl_FileStatus_Mask_FileURL)                                       \
    X(sizeof(oslProcessError))                                           \
    X(sizeof(oslModule))                                                 \
    X(sizeof(oslMutex))

#ifdef __cplusplus
extern "C" {
#endif

// One entry of either table, as built by CHEADERS_FACT from a single expression.
typedef struct CHeadersFact {
    // The stringised expression, a string literal that lives for the whole program. The test
    // compares these texts first, to prove both tables list the same expressions in the same
    // order.
    const char* expression;
    // The expression's value converted to size_t, so sizes, offsets, alignments and enumerators
    // are all compared as one type.
    size_t value;
} CHeadersFact;

// The facts as the C compiler sees them, in the order of CHEADERS_FACTS.
extern const CHeadersFact cheaders_facts[];
// Computed in cheaders.c from sizeof the array, because the C++ side sees an extern array of
// unknown bound and cannot take its size. The test checks it against the length of its own table
// before comparing entries.
extern const size_t cheaders_factCount;

// What C code sees when it uses the runtime through these headers.
typedef struct CHeadersUse {
    int32_t stringLength;        // of a string made from u"abc"
    // Read between the one acquire and the two releases, on a string that starts with one count
    // from rtl_uString_newFromStr, so the expected value is 2.
    int32_t countAfterAcquire;   // its count after one acquire
    int32_t longSize;            // nSize of the description of long
    typelib_TypeClass longClass; // its class
    // When true, cheaders_use releases the description once it has read nSize and eTypeClass; the
    // test expects false for long.
    bool longWasCounted;         // whether getTemporary counted it
} CHeadersUse;

// Writes every field of result, which must point at a caller-owned struct. The string goes from
// one count to two and back to none. The description is released only when getTemporary reports
// that it counted it, so the function leaves no count of its own behind.
void cheaders_use(CHeadersUse* result);

#ifdef __cplusplus
}
#endif

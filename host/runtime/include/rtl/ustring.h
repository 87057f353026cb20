#pragma once
// C level of the runtime's immutable, reference-counted UTF-16 string.

#include <rtl/textenc.h>
#include <sal/types.h>

#ifdef __cplusplus
extern "C" {
#endif

// A string's storage: shared by every OUString that holds it.  The buffer is
// always terminated by a U+0000 that is not counted in length.
typedef struct rtl_uString {
    QX_ATOMIC(int32_t) refCount;
    int32_t length;
    char16_t buffer[1];
} rtl_uString;

SALQX_DLLPUBLIC void rtl_uString_acquire(rtl_uString* str) QX_NOEXCEPT;
SALQX_DLLPUBLIC void rtl_uString_release(rtl_uString* str) QX_NOEXCEPT;
// The shared empty string, with one reference for the caller.
SALQX_DLLPUBLIC rtl_uString* rtl_uString_newEmpty(void) QX_NOEXCEPT;
// A new string of len characters, uninitialised but terminated; throws std::bad_alloc.
SALQX_DLLPUBLIC rtl_uString* rtl_uString_alloc(int32_t len);
SALQX_DLLPUBLIC rtl_uString* rtl_uString_newFromStr(const char16_t* str, int32_t len);
// Replaces *newStr by str with leading and trailing characters <= U+0020 removed.
SALQX_DLLPUBLIC void rtl_uString_newTrim(rtl_uString** newStr, rtl_uString* str);

// Bytes in encoding enc to UTF-16.  Returns false (and leaves *target empty)
// when a flag asks for an error and the input has an unconvertible sequence.
SALQX_DLLPUBLIC bool rtl_convertStringToUString(rtl_uString** target, const char* str, int32_t len,
                                                rtl_TextEncoding enc, uint32_t flags);

// Integer parsing as the runtime does it: optional leading blanks and sign, digits of
// the radix until the first other character; 0 when there are none; wraps on overflow.
SALQX_DLLPUBLIC int32_t rtl_ustr_toInt32(const char16_t* str, int16_t radix);
SALQX_DLLPUBLIC int64_t rtl_ustr_toInt64(const char16_t* str, int16_t radix);
SALQX_DLLPUBLIC int32_t rtl_ustr_getLength(const char16_t* str);

#ifdef __cplusplus
}
#endif

#pragma once
// The process's text encoding.
#include <rtl/textenc.h>

#ifdef __cplusplus
extern "C" {
#endif

// The text encoding of the process's locale (UTF-8 unless the locale says otherwise).
SALQX_DLLPUBLIC rtl_TextEncoding osl_getThreadTextEncoding(void);

#ifdef __cplusplus
}
#endif

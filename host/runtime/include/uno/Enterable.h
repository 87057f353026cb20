#pragma once
// The C form of an enterable: an object that decides how code enters and leaves
// a purpose environment.  Every function takes the enterable as first argument.
//
// m_callInto_v runs pCallee inside the context and m_callOut_v outside it; the
// callee receives the argument list given.  m_isValid says whether the current
// thread may use the context, with a reason when it may not.

#include <rtl/ustring.h>
#include <sal/types.h>

#include <stdarg.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void uno_EnvCallee(va_list* pParam);

typedef struct uno_Enterable {
    void (*m_enter)(void* context);
    void (*m_leave)(void* context);
    void (*m_callInto_v)(void* context, uno_EnvCallee* pCallee, va_list* pParam);
    void (*m_callOut_v)(void* context, uno_EnvCallee* pCallee, va_list* pParam);
    int (*m_isValid)(void* context, rtl_uString** pReason);
} uno_Enterable;

#ifdef __cplusplus
} // extern "C"
#endif

/*
 * Declares the C calls that create, lock, try-lock, unlock and destroy a recursive mutex through
 * an opaque handle.
 */
#pragma once
// Recursive mutexes.
#include <sal/types.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct oslMutexImpl* oslMutex;
SALQX_DLLPUBLIC oslMutex osl_createMutex(void);
SALQX_DLLPUBLIC void osl_destroyMutex(oslMutex m);
SALQX_DLLPUBLIC bool osl_acquireMutex(oslMutex m);
SALQX_DLLPUBLIC bool osl_tryToAcquireMutex(oslMutex m);
SALQX_DLLPUBLIC bool osl_releaseMutex(oslMutex m);

#ifdef __cplusplus
}
#endif

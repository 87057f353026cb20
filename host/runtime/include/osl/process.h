#pragma once
// The process's working directory.
#include <osl/file.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef enum oslProcessError { osl_Process_E_None, osl_Process_E_Unknown } oslProcessError;
// The working directory as a file URL.
SALQX_DLLPUBLIC oslProcessError osl_getProcessWorkingDir(rtl_uString** workingDirURL);

#ifdef __cplusplus
}
#endif

#pragma once
// The export macros of the host runtime and its start and end.  Fixed-size
// integers are the standard ones from <cstdint>.

#include <cstddef>
#include <cstdint>
#include <iterator>

#define QX_DLLPUBLIC_EXPORT __attribute__((visibility("default")))
#define QX_DLLPUBLIC_IMPORT __attribute__((visibility("default")))

// Each library defines its own QX_BUILDING_<LIB> and exports through this.
#define SALQX_DLLPUBLIC QX_DLLPUBLIC_EXPORT

// Runtime start and end of a process that uses the host's runtime.
extern "C" {
SALQX_DLLPUBLIC void sal_detail_initialize(int argc, char** argv);
SALQX_DLLPUBLIC void sal_detail_deinitialize();
}

// Compiled as C11: every C header of the runtime must compile as C, and C
// code must be able to use the runtime through them.

#include "cheaders.h"

#define CHEADERS_FACT(e) {#e, (size_t)(e)},
const CHeadersFact cheaders_facts[] = {CHEADERS_FACTS(CHEADERS_FACT)};
const size_t cheaders_factCount = sizeof cheaders_facts / sizeof cheaders_facts[0];

void cheaders_use(CHeadersUse* result) {
    rtl_uString* s = rtl_uString_newFromStr(u"abc", 3);
    rtl_uString_acquire(s);
    result->stringLength = s->length;
    result->countAfterAcquire = atomic_load(&s->refCount);
    rtl_uString_release(s);
    rtl_uString_release(s);

    typelib_TypeDescription* td = NULL;
    result->longWasCounted =
        typelib_typedescriptionreference_getTemporary(&td, typelib_static_type_getByTypeClass(typelib_TypeClass_LONG));
    result->longSize = td->nSize;
    result->longClass = td->eTypeClass;
    if (result->longWasCounted) typelib_typedescription_release(td);
}

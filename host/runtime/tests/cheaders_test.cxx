// The runtime's C headers seen from C (cheaders.c) and from C++ agree, and C
// code can use the runtime through them.

#include "cheaders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

#define CHEADERS_FACT(e) {#e, static_cast<size_t>(e)},
const CHeadersFact cxxFacts[] = {CHEADERS_FACTS(CHEADERS_FACT)};
#undef CHEADERS_FACT

TEST(CHeaders, CAndCxxAgreeOnLayoutsSizesAndConstants) {
    ASSERT_EQ(cheaders_factCount, std::size(cxxFacts));
    for (std::size_t i = 0; i < std::size(cxxFacts); ++i) {
        ASSERT_EQ(std::string(cheaders_facts[i].expression), cxxFacts[i].expression);
        EXPECT_EQ(cheaders_facts[i].value, cxxFacts[i].value) << cxxFacts[i].expression;
    }
}

TEST(CHeaders, CCodeUsesStringsAndTypeDescriptions) {
    CHeadersUse use{};
    cheaders_use(&use);
    EXPECT_EQ(use.stringLength, 3);
    EXPECT_EQ(use.countAfterAcquire, 2);
    EXPECT_EQ(use.longSize, 4);
    EXPECT_EQ(use.longClass, typelib_TypeClass_LONG);
    EXPECT_FALSE(use.longWasCounted);  // a built-in reference holds its complete description
}

} // namespace

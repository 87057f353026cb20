#pragma once
// A fixture that gives every test a fresh stand-in host: a new process context
// with the office services (no document open) at the start, disposed at the end,
// so nothing of one test's host survives into the next.

#include <officehost/services.hxx>
#include <zel/uno/Type.hxx>
#include <zel/uno/Exception.hxx>

#include <gtest/gtest.h>

#include <functional>

namespace testsupport {

class HostTest : public ::testing::Test {
protected:
    void SetUp() override { officehost::initProcessContext(); }
    void TearDown() override { officehost::shutdownProcessContext(); }
};

// Runs f and checks that it throws exactly E (not a type derived from it) with
// exactly this message.
template <class E>
void expectThrows(const std::function<void()>& f, const ::rtl::OUString& message) {
    try {
        f();
    } catch (const ::zel::uno::Exception& e) {
        const ::rtl::OUString expected = ::cppu::TypeOf<E>::get().getTypeName();
        if (e.getType().getTypeName() != expected)
            ADD_FAILURE() << "unexpected exception of type " << e.getType().getTypeName() << " (expected " << expected
                          << "): " << e.Message;
        else
            EXPECT_EQ(e.Message, message);
        return;
    }
    ADD_FAILURE() << "no exception, expected: " << message;
}

} // namespace testsupport

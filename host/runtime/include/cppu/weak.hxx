#pragma once
// cppu::WeakObject: the reference count and the queries that every
// implementation object shares.

#include <com/qam/vexo/lang/interfaces.hxx>

#include <atomic>

namespace cppu {

class SALQX_DLLPUBLIC WeakObject : public virtual ::zel::uno::XInterface {
public:
    WeakObject() = default;
    WeakObject(const WeakObject&) = delete;
    WeakObject& operator=(const WeakObject&) = delete;

    // Answers for XInterface and for every interface that the object's class
    // implements, directly or through a base interface.
    ::zel::uno::Any queryInterface(const ::zel::uno::Type& type) override;
    void acquire() noexcept override;
    // Deletes the object when the last reference goes.
    void release() noexcept override;

    std::int32_t refCount() const noexcept { return refCount_.load(std::memory_order_relaxed); }

protected:
    virtual ~WeakObject();

private:
    std::atomic<std::int32_t> refCount_{0};
};

} // namespace cppu

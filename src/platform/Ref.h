#pragma once
#include <memory>

namespace tp {

// A weak handle to an object or component. Reads as empty once the target is
// destroyed, so "does it still exist" is a plain test. Never keep the raw
// pointer from get() across frames.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const std::shared_ptr<T>& p) : ptr_(p), raw_(p.get()) {}
    template <class U>
    Ref(const Ref<U>& other) : ptr_(other.weak()), raw_(other.alive() ? other.raw_ : nullptr) {}

    // Without taking a share: handles are read everywhere, every frame.
    T* get() const { return ptr_.expired() ? nullptr : raw_; }
    T* operator->() const { return get(); }
    // Deduced, so a handle to `const void` (anything at all) can be declared.
    decltype(auto) operator*() const { return *get(); }
    explicit operator bool() const { return !ptr_.expired(); }
    bool alive() const { return !ptr_.expired(); }
    void reset() {
        ptr_.reset();
        raw_ = nullptr;
    }

    const std::weak_ptr<T>& weak() const { return ptr_; }
    std::shared_ptr<T> lock() const { return ptr_.lock(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    template <class U>
    friend class Ref;
    std::weak_ptr<T> ptr_;
    T* raw_ = nullptr;  // the target's address, read only while ptr_ has not expired
};

}  // namespace tp

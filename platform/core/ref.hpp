// Liveness-checked references. Every object and behaviour carries a life token;
// a Ref reads as empty once its target has been destroyed, so a stored pointer
// to a screen that is gone does nothing instead of touching freed memory.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

namespace eng {

struct ObjectAccess;

struct LifeToken {
    bool alive = true;
};

// Base of everything a Ref can point at.
class Living {
public:
    Living() : token_(std::make_shared<LifeToken>()) {}
    Living(const Living&) = delete;
    Living& operator=(const Living&) = delete;
    virtual ~Living() { token_->alive = false; }

    bool alive() const { return token_->alive; }
    const std::shared_ptr<LifeToken>& lifeToken() const { return token_; }

private:
    friend struct ObjectAccess;
    void markDead() { token_->alive = false; }

    std::shared_ptr<LifeToken> token_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { reset(target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        reset(other.get());
    }

    T* get() const { return token_ && token_->alive ? target_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

    void reset(T* target = nullptr) {
        target_ = target;
        token_ = target ? static_cast<const Living*>(target)->lifeToken() : nullptr;
    }

private:
    T* target_ = nullptr;
    std::shared_ptr<LifeToken> token_;
};

}  // namespace eng

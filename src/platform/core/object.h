// Root of every reflected engine object, with the liveness token that weak references check.
#pragma once

#include <memory>

namespace platform {

struct ClassInfo;

/// Shared flag that outlives its object: weak references read it to know whether the object
/// still exists.
struct Lifetime {
    bool alive = true;
};

/// Base of scene objects, components, records and assets: anything that the field declarations,
/// injection and weak references deal with.
class Object {
public:
    Object() : life_(std::make_shared<Lifetime>()) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { life_->alive = false; }

    /// The declaration of this object's concrete class.
    virtual const ClassInfo& GetClass() const = 0;

    /// False once the object has been destroyed (it may still be in memory until the frame ends).
    bool IsAlive() const { return life_->alive; }

    /// The liveness token that weak references share.
    const std::shared_ptr<Lifetime>& Life() const { return life_; }

protected:
    /// Marks the object as gone for every reference to it.
    void MarkDead() { life_->alive = false; }

private:
    std::shared_ptr<Lifetime> life_;
};

/// A weak reference to an object: reads as null once the object is destroyed.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : object_(object), life_(object ? object->Life() : nullptr) {}

    /// The object, or null when there is none or it has been destroyed.
    T* Get() const { return life_ && life_->alive ? object_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    /// The object as it was set, alive or not; only for identity comparisons.
    T* Raw() const { return object_; }

    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

private:
    T* object_ = nullptr;
    std::shared_ptr<Lifetime> life_;
};

}  // namespace platform

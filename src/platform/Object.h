#pragma once
// Identity and safe references for nodes and components.
//
// A scene object can be destroyed while other components still point at it. A Ref does not keep the
// object alive; it reads as empty from the moment the object is destroyed, so a stale reference is
// skipped like a missing one instead of being dereferenced.

#include <cstddef>
#include <memory>
#include <new>
#include <utility>

#include "platform/ObjectStore.h"

namespace arbook {

class Object {
public:
    // Nodes and components live in an ObjectStore: makeIn<T>(store, ...) puts one in a given store
    // (the App's, for what it makes), a plain `new T` in the shared store. Over-aligned types and
    // objects larger than the store's largest size come from operator new.
    static void* operator new(std::size_t size) {
        return size <= ObjectStore::kLargest ? ObjectStore::shared().allocate(size) : ::operator new(size);
    }
    static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
    static void operator delete(void* p, std::size_t size) {
        if (size <= ObjectStore::kLargest) {
            ObjectStore::deallocate(p, size);
        } else {
            ::operator delete(p);
        }
    }
    static void operator delete(void* p, std::size_t, std::align_val_t align) {
        ::operator delete(p, align);
    }
    // A T made in `store`; `delete` frees it as any other object.
    template <class T, class... Args>
    static T* makeIn(ObjectStore& store, Args&&... args);

    Object() : alive_(std::make_shared<bool>(true)) {}
    // Copies of an object are new objects with their own identity.
    Object(const Object&) : alive_(std::make_shared<bool>(true)) {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() { *alive_ = false; }

    // False once destroy() has run, though the memory may still be there until the frame ends.
    bool alive() const { return *alive_; }

protected:
    void markDestroyed() { *alive_ = false; }

private:
    template <class T>
    friend class Ref;
    std::shared_ptr<bool> alive_;
};

template <class T, class... Args>
T* Object::makeIn(ObjectStore& store, Args&&... args) {
    if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__ || sizeof(T) > ObjectStore::kLargest) {
        return new T(std::forward<Args>(args)...);
    } else {
        void* p = store.allocate(sizeof(T));
        try {
            return ::new (p) T(std::forward<Args>(args)...);
        } catch (...) {
            ObjectStore::deallocate(p, sizeof(T));
            throw;
        }
    }
}

// A non-owning reference to a node or component that turns empty when the object is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : ptr_(object), alive_(object ? object->Object::alive_ : nullptr) {}
    template <class U>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const { return alive_ && *alive_ ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { *this = Ref(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<const bool> alive_;
};

}  // namespace arbook

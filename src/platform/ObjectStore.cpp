#include "platform/ObjectStore.h"

#include <cstdint>
#include <new>

#if !ARBOOK_STORE_REUSES
#include <sanitizer/asan_interface.h>
#define STORE_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define STORE_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define STORE_POISON(p, n) ((void)(p), (void)(n))
#define STORE_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace arbook {

// The head of every block; objects follow on the next cache line. Blocks are aligned to their size,
// so a pointer into one finds its store by masking the low bits.
struct ObjectStore::Block {
    ObjectStore* store;
    Block* older;
};

namespace {

constexpr std::size_t kHeader = 64;
static_assert(sizeof(void*) <= 16 && kHeader % 16 == 0);

std::size_t classOf(std::size_t size) { return (size + 15) / 16; }

}  // namespace

ObjectStore* ObjectStore::create(bool reuseFreed) { return new ObjectStore(reuseFreed, false); }

ObjectStore& ObjectStore::shared() {
    // Never destroyed: objects made in it may be freed by static destructors of any order.
    static ObjectStore* const store = new ObjectStore(kReuseByDefault, true);
    return *store;
}

ObjectStore::~ObjectStore() {
    for (Block* b = newest_; b;) {
        Block* older = b->older;
        STORE_UNPOISON(b, kBlockSize);
        ::operator delete(b, std::align_val_t{kBlockSize});
        b = older;
    }
}

ObjectStore& ObjectStore::of(const void* p) {
    const auto base = reinterpret_cast<std::uintptr_t>(p) & ~(std::uintptr_t{kBlockSize} - 1);
    return *reinterpret_cast<const Block*>(base)->store;
}

void* ObjectStore::allocate(std::size_t size) {
    const std::size_t cls = classOf(size == 0 ? 1 : size);
    if (!locked_) return take(cls);
    std::lock_guard<std::mutex> hold(mutex_);
    return take(cls);
}

void ObjectStore::deallocate(void* p, std::size_t size) {
    ObjectStore& store = of(p);
    const std::size_t cls = classOf(size == 0 ? 1 : size);
    if (!store.locked_) {
        store.put(p, cls);
        if (store.released_ && store.live_ == 0) delete &store;
        return;
    }
    std::lock_guard<std::mutex> hold(store.mutex_);
    store.put(p, cls);
}

void ObjectStore::release() {
    if (live_ == 0) {
        delete this;
        return;
    }
    released_ = true;
}

void* ObjectStore::take(std::size_t cls) {
    void* p = free_[cls];
    if (p) {
        STORE_UNPOISON(p, cls * 16);
        free_[cls] = *static_cast<void**>(p);
    } else {
        p = carve(cls * 16);
    }
    ++live_;
    return p;
}

void ObjectStore::put(void* p, std::size_t cls) {
    --live_;
    if (reuse_) {
        *static_cast<void**>(p) = free_[cls];
        free_[cls] = p;
    }
    STORE_POISON(p, cls * 16);
}

void* ObjectStore::carve(std::size_t bytes) {
    if (static_cast<std::size_t>(end_ - next_) < bytes) {
        // The rest of the full block stays unused: at most one object's size.
        void* raw = ::operator new(kBlockSize, std::align_val_t{kBlockSize});
        auto* b = static_cast<Block*>(raw);
        b->store = this;
        b->older = newest_;
        newest_ = b;
        ++blocks_;
        next_ = static_cast<char*>(raw) + kHeader;
        end_ = static_cast<char*>(raw) + kBlockSize;
    }
    void* p = next_;
    next_ += bytes;
    return p;
}

}  // namespace arbook

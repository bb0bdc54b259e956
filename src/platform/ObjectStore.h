#pragma once
// Storage for nodes and components: blocks of 64 KiB carved in the order objects are made, with one
// free list per size (16-byte steps up to 1 KiB). Each App has its own store; a scene loaded into it
// lies in its blocks in scene order, so walking or tearing it down reads memory front to back, and
// freeing an object only puts it on a list (no search for neighbours to merge, as a general heap
// does). Freed places are reused by later objects of the same size; the blocks are kept while the
// store lives, so a store holds as much as its App ever had alive at once.
//
// Objects made without an App's store (Component::make, `new` in tests) come from the shared store,
// which takes a lock. An App's store is used on its App's thread only, as the App itself is.
// A store outlives its App while objects made in it are alive, and goes with the last of them.
//
// Under AddressSanitizer the stores never reuse a freed place (it stays poisoned until the store
// goes), so a use of a destroyed node or component is still reported.

#include <cstddef>
#include <mutex>

// Off under AddressSanitizer (GCC's macro, clang's feature test).
#if defined(__SANITIZE_ADDRESS__)
#define ARBOOK_STORE_REUSES 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ARBOOK_STORE_REUSES 0
#endif
#endif
#ifndef ARBOOK_STORE_REUSES
#define ARBOOK_STORE_REUSES 1
#endif

namespace arbook {

class ObjectStore {
public:
    static constexpr std::size_t kBlockSize = 64 * 1024;
    static constexpr std::size_t kLargest = 1024;  // larger objects come from operator new
    static constexpr bool kReuseByDefault = ARBOOK_STORE_REUSES;

    // A store for one owner; release() instead of delete.
    static ObjectStore* create(bool reuseFreed = kReuseByDefault);
    static ObjectStore& shared();

    // `size` bytes (1..kLargest), aligned to 16.
    void* allocate(std::size_t size);
    // Frees what allocate(size) gave, whichever store it came from.
    static void deallocate(void* p, std::size_t size);
    // The store that gave `p`.
    static ObjectStore& of(const void* p);

    // The owner is done with the store: it goes now if empty, else when its last object is freed.
    void release();

    std::size_t liveObjects() const { return live_; }
    std::size_t blockCount() const { return blocks_; }

    ObjectStore(const ObjectStore&) = delete;
    ObjectStore& operator=(const ObjectStore&) = delete;

private:
    struct Block;
    static constexpr std::size_t kClasses = kLargest / 16 + 1;

    ObjectStore(bool reuseFreed, bool locked) : reuse_(reuseFreed), locked_(locked) {}
    ~ObjectStore();
    void* take(std::size_t cls);
    void put(void* p, std::size_t cls);
    void* carve(std::size_t bytes);

    void* free_[kClasses] = {};
    char* next_ = nullptr;  // the unused part of the newest block
    char* end_ = nullptr;
    Block* newest_ = nullptr;
    std::size_t live_ = 0;
    std::size_t blocks_ = 0;
    bool released_ = false;
    const bool reuse_;
    const bool locked_;
    std::mutex mutex_;  // taken by the shared store only
};

}  // namespace arbook

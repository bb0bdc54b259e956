#pragma once
// Nodes of a list by name (the roots of a scene being built, the children of a wide node), so that
// resolving thousands of references by path does not compare every name of the list each time.

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/Node.h"

namespace arbook {

class NodeNameIndex {
public:
    // Indexes `count` nodes, `at(i)` giving the i-th. The names are viewed, not copied: the nodes must
    // keep them while the index is used.
    template <class At>
    void build(std::size_t count, At at) {
        entries_.clear();
        entries_.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            Node* n = at(i);
            entries_.push_back({n->name(), i, n});
        }
        std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
            return a.name != b.name ? a.name < b.name : a.order < b.order;
        });
        size_ = count;
    }
    // How many nodes were indexed.
    std::size_t size() const { return size_; }

    // The nodes named `name`, in list order, are given to `accept` until it returns a node; that node
    // (nullptr when none does).
    template <class F>
    Node* first(std::string_view name, F accept) const {
        auto it = std::lower_bound(entries_.begin(), entries_.end(), name,
                                   [](const Entry& e, std::string_view n) { return e.name < n; });
        for (; it != entries_.end() && it->name == name; ++it) {
            if (Node* n = accept(it->node)) return n;
        }
        return nullptr;
    }

private:
    struct Entry {
        std::string_view name;
        std::size_t order;
        Node* node;
    };
    std::vector<Entry> entries_;
    std::size_t size_ = 0;
};

}  // namespace arbook

#pragma once
// The platform services of one app (tracker, http, preferences, audio ...), looked up by interface
// type. A test app is given sim backends, a run gets real ones; components never reach a backend
// any other way.

#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace arbook {

class Services {
public:
    Services() = default;
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;
    ~Services() { clear(); }

    // Provides (or replaces) the service for interface I.
    template <class I>
    I& provide(std::unique_ptr<I> service) {
        I& ref = *service;
        auto holder = std::shared_ptr<void>(service.release(), [](void* p) { delete static_cast<I*>(p); });
        auto key = std::type_index(typeid(I));
        if (!entries_.count(key)) order_.push_back(key);
        entries_[key] = std::move(holder);
        return ref;
    }
    // The service for I, or nullptr.
    template <class I>
    I* find() const {
        auto it = entries_.find(std::type_index(typeid(I)));
        return it == entries_.end() ? nullptr : static_cast<I*>(it->second.get());
    }
    // The service for I; throws std::logic_error naming I when none was provided (a set-up fault).
    template <class I>
    I& get() const {
        if (I* s = find<I>()) return *s;
        throw std::logic_error(std::string("no platform service provided for ") + typeid(I).name());
    }
    // Releases the services, last provided first.
    void clear() {
        for (auto it = order_.rbegin(); it != order_.rend(); ++it) entries_.erase(*it);
        order_.clear();
    }

private:
    std::unordered_map<std::type_index, std::shared_ptr<void>> entries_;
    std::vector<std::type_index> order_;
};

}  // namespace arbook

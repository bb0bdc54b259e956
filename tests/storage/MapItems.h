#pragma once
// A KeyValueItems store in memory for tests: shared between the stores made on it (as a browser's
// localStorage outlives the page), and able to refuse writes as a full one does.

#include <map>
#include <memory>

#include "backends/keyvalue/KeyValueItems.h"

namespace arbook::test {

struct MapItemsState {
    std::map<std::string, std::string> items;
    bool refuse = false;  // every write and removal fails, as a full or switched-off storage does
};

class MapItems : public KeyValueItems {
public:
    explicit MapItems(std::shared_ptr<MapItemsState> state) : state_(std::move(state)) {}
    std::optional<std::string> get(const std::string& name) const override {
        const auto it = state_->items.find(name);
        if (it == state_->items.end()) return std::nullopt;
        return it->second;
    }
    bool set(const std::string& name, const std::string& value) override {
        if (state_->refuse) return false;
        state_->items[name] = value;
        return true;
    }
    bool remove(const std::string& name) override {
        if (state_->refuse) return false;
        state_->items.erase(name);
        return true;
    }
    std::vector<std::string> names(const std::string& prefix) const override {
        std::vector<std::string> out;
        for (const auto& [name, value] : state_->items)
            if (name.rfind(prefix, 0) == 0) out.push_back(name);
        return out;
    }

private:
    std::shared_ptr<MapItemsState> state_;
};

}  // namespace arbook::test

#pragma once
// A JSON document held as one flat, read-only array of values: what the scene loader reads a scene
// file into. A scene file of megabytes is read in one pass with a handful of allocations, where a
// tree of separately allocated values (Json) costs one or more allocations per value and as many
// again to free. Strings point into the text (or, when they hold escapes, into the tree's own store),
// so the text must outlive the tree.
//
// `read` takes exactly the documents the full JSON parser takes and reads them to the same values
// (integers as signed or unsigned as the parser keeps them, floats to the same double). Whatever it
// cannot read with certainty it refuses: malformed text, a number out of range, a key given twice,
// nesting deeper than asked, an object of very many keys. The caller then parses with the full
// parser, which says what is wrong, and builds the tree from its result with `build`.

#include <cstdint>
#include <deque>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace arbook {

using Json = nlohmann::ordered_json;

class JsonTree {
    struct Item;

public:
    enum class Kind : std::uint8_t { Null, Bool, Integer, Unsigned, Float, String, Array, Object };

    // A value of the tree; cheap to copy. A default one (or a missing member) is not a value: `valid()`
    // is false and it is none of the kinds.
    class Value {
    public:
        Value() = default;
        bool valid() const { return tree_ != nullptr; }
        Kind kind() const { return item().kind; }
        bool is_null() const { return valid() && kind() == Kind::Null; }
        bool is_boolean() const { return valid() && kind() == Kind::Bool; }
        bool is_number() const { return valid() && kind() >= Kind::Integer && kind() <= Kind::Float; }
        bool is_string() const { return valid() && kind() == Kind::String; }
        bool is_array() const { return valid() && kind() == Kind::Array; }
        bool is_object() const { return valid() && kind() == Kind::Object; }

        bool boolean() const { return item().flag; }
        std::string_view string() const { return {item().text, item().length}; }
        // A number as Json's get<float>() and get<double>() give it.
        float asFloat() const;
        double asDouble() const;
        // An integer as Json's get<long long>() gives it.
        long long asInteger() const;
        // Members of an object or elements of an array.
        std::size_t size() const { return item().length; }
        // The key of an object's member.
        std::string_view key() const { return {item().key, item().keyLength}; }
        // The member of an object named `key`; not valid when there is none (or this is no object).
        Value find(std::string_view key) const;

        // The value as Json, for readers that take Json (field values).
        Json toJson() const;
        // The value as Json writes it (for messages).
        std::string dump() const { return toJson().dump(); }
        // What jsonKindName says of the same value.
        std::string kindName() const;

        // Iterates the members of an object or the elements of an array, in order.
        class Iterator {
        public:
            Value operator*() const { return {tree_, index_}; }
            Iterator& operator++() {
                index_ = tree_->items_[index_].end;
                return *this;
            }
            bool operator!=(const Iterator& o) const { return index_ != o.index_; }

        private:
            friend class Value;
            Iterator(const JsonTree* tree, std::uint32_t index) : tree_(tree), index_(index) {}
            const JsonTree* tree_;
            std::uint32_t index_;
        };
        Iterator begin() const { return {tree_, index_ + 1}; }
        Iterator end() const { return {tree_, item().end}; }

    private:
        friend class JsonTree;
        Value(const JsonTree* tree, std::uint32_t index) : tree_(tree), index_(index) {}
        const Item& item() const { return tree_->items_[index_]; }
        const JsonTree* tree_ = nullptr;
        std::uint32_t index_ = 0;
    };

    // Reads `text`; false (the tree left empty) when it refuses it, as above. Nesting is counted as
    // brackets: a top-level object is at depth 1.
    bool read(std::string_view text, int maxDepth);
    // Makes the tree of a parsed document. Its strings point into `json`, which must outlive the tree.
    void build(const Json& json);
    // The document's top value (not valid before a read or build).
    Value root() const { return items_.empty() ? Value() : Value(this, 0); }

private:
    struct Item {
        const char* key = nullptr;  // an object member's key
        std::uint32_t keyLength = 0;
        std::uint32_t end = 0;  // index one past this value and everything inside it
        union {
            const char* text;  // a string's bytes
            std::int64_t integer;
            std::uint64_t unsignedInteger;
            double number;
        };
        std::uint32_t length = 0;  // a string's bytes; an array's elements; an object's members
        Kind kind = Kind::Null;
        bool flag = false;  // a bool's value
        Item() : text(nullptr) {}
    };
    class Reader;

    void add(const Json& json, std::string_view key);

    std::vector<Item> items_;
    std::deque<std::string> decoded_;  // strings that held escapes, decoded
};

}  // namespace arbook

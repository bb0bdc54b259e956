#pragma once
// Small touch ids for the fingers of one window: the lowest id not in use, as phones number their
// fingers (0, 1, 2 ...). Real fingers and the mouse's synthetic ones share the pool, so their
// touches never share an id. An id given back is free again only after two settle() calls, which
// the input makes once each frame's touches are built: a lifted finger's last touch (Ended) is listed
// in the frame of its lift or the one after, and a new finger given its id earlier would wait a frame
// behind it (TouchInput lists one touch per id and frame).

#include <iterator>
#include <map>
#include <set>

namespace arbook {

class TouchIdPool {
public:
    // Takes the lowest free id.
    int take() {
        int id = 0;
        while (used_.count(id) || given_.count(id)) ++id;
        used_.insert(id);
        return id;
    }
    // Gives `id` back, free after the second settle() from now; an id not taken is ignored.
    void give(int id) {
        if (used_.erase(id)) given_[id] = 2;
    }
    // One frame's touches are built: ids given back age by a frame.
    void settle() {
        for (auto it = given_.begin(); it != given_.end();) it = --it->second <= 0 ? given_.erase(it) : std::next(it);
    }
    // Gives every id back, free at once.
    void clear() {
        used_.clear();
        given_.clear();
    }
    // Ids in use (given back ones not counted).
    std::size_t inUse() const { return used_.size(); }

private:
    std::set<int> used_;
    std::map<int, int> given_;  // id -> settles until it is free
};

}  // namespace arbook

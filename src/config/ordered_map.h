#pragma once
// OrderedMap: a map that is walked in insertion order. Several lookups answer "the first in
// table order", so a key-sorted map would give wrong answers. Overwriting a key keeps its first
// position.
#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

namespace swish {

template <class K, class V>
class OrderedMap {
public:
    using value_type = std::pair<K, V>;

    // Inserts or overwrites; an overwrite keeps the key's first position.
    void Set(const K& key, V value) {
        auto it = index_.find(key);
        if (it != index_.end()) {
            items_[it->second].second = std::move(value);
            return;
        }
        index_.emplace(key, items_.size());
        items_.emplace_back(key, std::move(value));
    }
    bool Contains(const K& key) const { return index_.count(key) != 0; }
    const V* Find(const K& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &items_[it->second].second;
    }
    V* Find(const K& key) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &items_[it->second].second;
    }
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    void clear() {
        items_.clear();
        index_.clear();
    }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<value_type> items_;
    std::unordered_map<K, std::size_t> index_;
};

}  // namespace swish

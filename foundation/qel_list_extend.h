#pragma once
// Helpers on lists, maps and sequences.
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/log/log.h"
#include "platform/math/math.h"

struct QelListExtend {
    // Appends only when no equal element is there; true when it appended.
    template <class T, class V>
    static bool AddSole(std::vector<T>& list, const V& value) {
        if (std::find(list.begin(), list.end(), value) != list.end()) return false;
        list.push_back(value);
        return true;
    }
    // Removes the first equal element; its former index, -1 when absent.
    template <class T, class V>
    static int RemoveSole(std::vector<T>& list, const V& value) {
        auto it = std::find(list.begin(), list.end(), value);
        if (it == list.end()) return -1;
        int index = static_cast<int>(it - list.begin());
        list.erase(it);
        return index;
    }
    template <class T, class V>
    static void AddMultiTime(std::vector<T>& list, const V& value, int cnt) {
        for (int i = 0; i < cnt; ++i) list.push_back(value);
    }
    // Sets element idx, padding with default elements first when the list is shorter.
    template <class T, class V>
    static void SafeAddAt(std::vector<T>& list, int idx, const V& value) {
        if (idx < 0) return;
        auto i = static_cast<std::size_t>(idx);
        if (i < list.size()) {
            list[i] = value;
            return;
        }
        list.resize(i);
        list.push_back(value);
    }
    // Removes and returns the first element; a default one when empty.
    template <class T>
    static T Shift(std::vector<T>& list) {
        if (list.empty()) return T{};
        T first = std::move(list.front());
        list.erase(list.begin());
        return first;
    }
    // Fisher-Yates on the game's one seeded random source, so a seeded run shuffles the same way.
    // A list of fewer than two elements draws nothing.
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        int n = static_cast<int>(list.size());
        for (int i = 0; i + 1 < n; ++i) Swap(list, i, eng::Random::shared().range(i, n));
    }
    // Exchanges two elements; an index outside the list is logged and changes nothing.
    template <class T>
    static void Swap(std::vector<T>& list, int i, int j) {
        int n = static_cast<int>(list.size());
        if (i < 0 || j < 0 || i >= n || j >= n) {
            eng::Log::error("@QelListExtend Swap index out of range: " + std::to_string(i) + ", " + std::to_string(j) +
                            " of " + std::to_string(n));
            return;
        }
        using std::swap;
        swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(j)]);
    }
};

struct QelDictionaryExtend {
    // Sets the value of an existing key, else adds the pair.
    template <class Map, class K, class V>
    static void OverAdd(Map& dict, K&& key, V&& value) {
        dict.insert_or_assign(std::forward<K>(key), std::forward<V>(value));
    }
};

struct QelEnumerableExtend {
    template <class It>
    struct Indexed {
        std::size_t index;
        decltype(*std::declval<It>()) value;
    };
    // A lazy view of (index, element) pairs over a sequence, index from 0.
    template <class Range>
    class Enumeration {
    public:
        using BaseIt = decltype(std::begin(std::declval<Range&>()));
        class iterator {
        public:
            iterator(BaseIt it, std::size_t i) : it_(it), i_(i) {}
            Indexed<BaseIt> operator*() const { return {i_, *it_}; }
            iterator& operator++() {
                ++it_;
                ++i_;
                return *this;
            }
            bool operator!=(const iterator& o) const { return it_ != o.it_; }
            bool operator==(const iterator& o) const { return it_ == o.it_; }

        private:
            BaseIt it_;
            std::size_t i_;
        };
        explicit Enumeration(Range& r) : range_(r) {}
        iterator begin() const { return {std::begin(range_), 0}; }
        iterator end() const { return {std::end(range_), 0}; }

    private:
        Range& range_;
    };
    template <class Range>
    static Enumeration<Range> Enumerate(Range& sequence) {
        return Enumeration<Range>(sequence);
    }
};

#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tp::client {

// A set of 64-bit keys that are already well-mixed hashes, by open
// addressing: a frame's few thousand shadow casters are looked up in it in
// constant time, without the sort a sorted vector would need each frame.
// size() counts every add, so a key added twice counts twice.
class KeySet {
public:
    // Empties the set, with room for `expected` keys at under half load
    // (it grows past that).
    void reset(size_t expected) {
        size_t n = 16;
        while (n < expected * 2) n <<= 1;
        slots_.assign(n, 0);
        stored_ = 0;
        added_ = 0;
        hasZero_ = false;
    }

    void add(uint64_t key) {
        ++added_;
        if (key == 0) {  // 0 marks an empty slot
            hasZero_ = true;
            return;
        }
        if ((stored_ + 1) * 2 > slots_.size()) grow();
        if (place(slots_, key)) ++stored_;
    }

    bool contains(uint64_t key) const {
        if (key == 0) return hasZero_;
        if (slots_.empty()) return false;
        const size_t mask = slots_.size() - 1;
        for (size_t i = slotOf(key, mask);; i = (i + 1) & mask) {
            if (slots_[i] == key) return true;
            if (slots_[i] == 0) return false;
        }
    }

    size_t size() const { return added_; }

private:
    static size_t slotOf(uint64_t key, size_t mask) { return size_t((key * 0x9E3779B97F4A7C15ull) >> 32) & mask; }

    // True when the key was not there yet.
    static bool place(std::vector<uint64_t>& slots, uint64_t key) {
        const size_t mask = slots.size() - 1;
        for (size_t i = slotOf(key, mask);; i = (i + 1) & mask) {
            if (slots[i] == key) return false;
            if (slots[i] == 0) {
                slots[i] = key;
                return true;
            }
        }
    }

    void grow() {
        std::vector<uint64_t> bigger(std::max<size_t>(16, slots_.size() * 2), 0);
        for (uint64_t k : slots_)
            if (k) place(bigger, k);
        slots_.swap(bigger);
    }

    std::vector<uint64_t> slots_;
    size_t stored_ = 0;  // distinct keys in slots_
    size_t added_ = 0;
    bool hasZero_ = false;
};

}  // namespace tp::client

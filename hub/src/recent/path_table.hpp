#pragma once
// A map from path texts to values for the one pass over the recent-documents logs, where every line looks
// its path up once: open addressing in one array, with each key's hash kept beside it so that a probe
// compares one number before it compares any text. A table of many paths is larger than the processor's
// caches, so a lookup waits on memory: a caller that knows its next paths ahead asks for their places early
// (prefetch, then prefetch_entry), and the lookup finds them in the cache.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

namespace hub::recent {

template <typename Value>
class PathTable {
public:
    // The path's value, and whether it was added by this call. A new key is stored as `keep(path)` answers
    // it, so the caller decides where its text lives; the new value is Value{}. The reference lasts until
    // the next addition.
    template <typename Keep>
    std::pair<Value&, bool> find_or_add(std::string_view path, Keep&& keep) {
        return find_or_add(path, hash_of(path), keep);
    }

    // The same, with the path's hash_of already known.
    template <typename Keep>
    std::pair<Value&, bool> find_or_add(std::string_view path, std::uint64_t hash, Keep&& keep) {
        if (4 * (values_.size() + 1) > 3 * slots_.size()) grow();
        Slot& slot = slots_[slot_index(path, hash)];
        if (slot.value != 0) return {values_[slot.value - 1].second, false};
        values_.emplace_back(keep(path), Value{});
        slot = Slot{hash, static_cast<std::uint32_t>(values_.size())};
        return {values_.back().second, true};
    }

    const Value* find(std::string_view path) const {
        if (slots_.empty()) return nullptr;
        const Slot& slot = slots_[slot_index(path, hash_of(path))];
        return slot.value != 0 ? &values_[slot.value - 1].second : nullptr;
    }

    // Starts loading the slot where a path of that hash is looked for first.
    void prefetch(std::uint64_t hash) const {
        if (!slots_.empty()) __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
    }

    // Starts loading the entry and key text of a path of that hash, once its first slot has arrived (the
    // slots probed after it are mostly in the same cache line).
    void prefetch_entry(std::uint64_t hash) const {
        if (slots_.empty()) return;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = hash & mask; slots_[at].value != 0; at = (at + 1) & mask) {
            if (slots_[at].hash != hash) continue;
            const auto& entry = values_[slots_[at].value - 1];
            __builtin_prefetch(&entry);
            __builtin_prefetch(entry.first.data());
            return;
        }
    }

    // Keys and values in the order they were added.
    const std::vector<std::pair<std::string_view, Value>>& entries() const { return values_; }
    std::vector<std::pair<std::string_view, Value>>& entries() { return values_; }

    // Sixteen bytes per step, each step one wide multiplication whose halves are folded together (the mixing
    // step of wyhash), so that a path of a hundred bytes costs a handful of multiplications in one short
    // chain. Paths come from the person's own logs, so nothing here needs to resist chosen collisions.
    static std::uint64_t hash_of(std::string_view path) {
        constexpr std::uint64_t first_secret = 0xA0761D6478BD642Fu;
        constexpr std::uint64_t second_secret = 0xE7037ED1A0B428DBu;
        const char* const bytes = path.data();
        const std::size_t size = path.size();
        std::uint64_t seed = first_secret ^ size;
        std::uint64_t a = 0;
        std::uint64_t b = 0;
        if (size > 16) {
            std::size_t at = 0;
            for (; size - at > 16; at += 16) {
                seed =
                    fold(read<std::uint64_t>(bytes + at) ^ second_secret, read<std::uint64_t>(bytes + at + 8) ^ seed);
            }
            a = read<std::uint64_t>(bytes + size - 16);
            b = read<std::uint64_t>(bytes + size - 8);
        } else if (size >= 8) {
            a = read<std::uint64_t>(bytes);
            b = read<std::uint64_t>(bytes + size - 8);
        } else if (size >= 4) {
            a = read<std::uint32_t>(bytes);
            b = read<std::uint32_t>(bytes + size - 4);
        } else if (size > 0) {
            a = std::uint64_t{static_cast<unsigned char>(bytes[0])} << 16 |
                std::uint64_t{static_cast<unsigned char>(bytes[size / 2])} << 8 |
                static_cast<unsigned char>(bytes[size - 1]);
        }
        return fold(second_secret ^ size, fold(a ^ second_secret, b ^ seed));
    }

private:
    struct Slot {
        std::uint64_t hash = 0;
        std::uint32_t value = 0;  // 1 + the entry's index; 0 for a free slot
    };

    // The two halves of the 128-bit product, one exclusive-or of the other.
    static std::uint64_t fold(std::uint64_t a, std::uint64_t b) {
        __extension__ using Wide = unsigned __int128;
        const Wide product = static_cast<Wide>(a) * b;
        return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
    }

    template <typename Word>
    static std::uint64_t read(const char* at) {
        Word word;
        std::memcpy(&word, at, sizeof word);
        return word;
    }

    // The slot holding the path, or the free slot where it belongs.
    std::size_t slot_index(std::string_view path, std::uint64_t hash) const {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            const Slot& slot = slots_[at];
            if (slot.value == 0) return at;
            if (slot.hash == hash && values_[slot.value - 1].first == path) return at;
        }
    }

    void grow() {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(old.empty() ? 1024 : 2 * old.size(), Slot{});
        const std::size_t mask = slots_.size() - 1;
        for (const Slot& slot : old) {
            if (slot.value == 0) continue;
            std::size_t at = slot.hash & mask;
            while (slots_[at].value != 0) at = (at + 1) & mask;
            slots_[at] = slot;
        }
    }

    std::vector<Slot> slots_;
    std::vector<std::pair<std::string_view, Value>> values_;
};

}  // namespace hub::recent

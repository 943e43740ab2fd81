#pragma once
// A map from path texts to values for the one pass over the recent-documents logs, where every line looks
// its path up once: open addressing in one array, with each key's hash kept beside it so that a probe
// compares one number before it compares any text. A table of many paths is larger than the processor's
// caches, so a lookup waits on memory: a caller that knows its next paths ahead asks for their places early
// (prefetch, then prefetch_entry, then prefetch_key), and the lookup finds them in the cache.
//
// The paths come from logs that other programs write, so a log could be made of paths that all share one
// slot if their hashes could be foreseen, and each lookup would then probe all the others. Every table
// hashes with a secret of its own, drawn at random, so that no text can be made to collide on purpose.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <random>
#include <string_view>
#include <utility>
#include <vector>

namespace hub::recent {

template <typename Value>
class PathTable {
public:
    PathTable() : secrets_(fresh_secrets()) {}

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

    // Starts loading the entry of a path of that hash, once its first slot has arrived (the slots probed
    // after it are mostly in the same cache line).
    void prefetch_entry(std::uint64_t hash) const {
        if (const auto* entry = entry_of(hash)) {
            __builtin_prefetch(entry);
            __builtin_prefetch(reinterpret_cast<const char*>(entry + 1) - 1);
        }
    }

    // Starts loading the key text of a path of that hash, once its entry has arrived, and hands the entry's
    // value to `also`, which may ask for more.
    template <typename Also>
    void prefetch_key(std::uint64_t hash, Also&& also) const {
        if (const auto* entry = entry_of(hash)) {
            prefetch_text(entry->first);
            also(entry->second);
        }
    }

    static void prefetch_text(std::string_view text) {
        for (std::size_t at = 0; at < text.size(); at += 64) __builtin_prefetch(text.data() + at);
        if (!text.empty()) __builtin_prefetch(text.data() + text.size() - 1);
    }

    // Keys and values in the order they were added.
    const std::vector<std::pair<std::string_view, Value>>& entries() const { return values_; }
    std::vector<std::pair<std::string_view, Value>>& entries() { return values_; }

    // Sixteen bytes per step, each step one wide multiplication whose halves are folded together (the mixing
    // step of wyhash), so that a path of a hundred bytes costs a handful of multiplications in one short
    // chain. Keyed with this table's secret.
    std::uint64_t hash_of(std::string_view path) const {
        const std::uint64_t second_secret = secrets_.second;
        const char* const bytes = path.data();
        const std::size_t size = path.size();
        std::uint64_t seed = secrets_.first ^ size;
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

    struct Secrets {
        std::uint64_t first;
        std::uint64_t second;
    };

    // Secrets for each table: one random draw per process (a system call), mixed with the table's number.
    // Both words of a step are keyed, so that no text can cancel a step's multiplication either.
    static Secrets fresh_secrets() {
        static const std::uint64_t process_secret = []() -> std::uint64_t {
            try {
                std::random_device device;
                return std::uint64_t{device()} << 32 ^ device();
            } catch (const std::exception&) {
                // No source of randomness: where this process's memory lies is still not known in advance.
                static const char anchor = 0;
                return reinterpret_cast<std::uintptr_t>(&anchor);
            }
        }();
        static std::atomic<std::uint64_t> tables{0};
        const std::uint64_t number = tables.fetch_add(1, std::memory_order_relaxed);
        const std::uint64_t first = fold(process_secret ^ 0xA0761D6478BD642Fu, number ^ 0x8EBC6AF09C88C6E3u);
        const std::uint64_t second = fold(first ^ 0xE7037ED1A0B428DBu, process_secret ^ 0x589965CC75374CC3u);
        // Odd, so that neither is zero.
        return {first | 1, second | 1};
    }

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

    // The entry that the first slot of that hash leads to, if any: a guess good enough to load ahead.
    const std::pair<std::string_view, Value>* entry_of(std::uint64_t hash) const {
        if (slots_.empty()) return nullptr;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = hash & mask; slots_[at].value != 0; at = (at + 1) & mask) {
            if (slots_[at].hash == hash) return &values_[slots_[at].value - 1];
        }
        return nullptr;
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

    Secrets secrets_;
    std::vector<Slot> slots_;
    std::vector<std::pair<std::string_view, Value>> values_;
};

}  // namespace hub::recent

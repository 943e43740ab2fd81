#include "recent/path_table.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <deque>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using hub::recent::PathTable;

// Paths of every length the hash reads differently (empty, under 4, 8 and 16 bytes, long), many sharing a
// folder, some differing only in their last byte or their length, in a shuffled order with repeats.
std::vector<std::string> shuffled_paths(std::size_t count) {
    std::mt19937 random(20251218);
    std::vector<std::string> paths;
    paths.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        switch (i % 5) {
            case 0:
                paths.push_back("/home/ada/Documents/report-" + std::to_string(i) + ".uvir");
                break;
            case 1:
                paths.push_back(std::to_string(i));
                break;
            case 2:
                paths.push_back(std::string(i % 40, 'a') + std::to_string(i % 977));
                break;
            case 3:
                paths.push_back("/mnt/share/" + std::string(100 + i % 150, 'x') + std::to_string(i));
                break;
            default:
                paths.push_back(paths[random() % paths.size()]);  // seen before
                break;
        }
    }
    paths.emplace_back();
    std::shuffle(paths.begin(), paths.end(), random);
    return paths;
}

// Far past the table's first growth, against a plain map: the same answers to every addition and lookup,
// the same values, and the entries in the order they were added.
TEST(PathTable, AgreesWithAMapOverManyGrowths) {
    PathTable<int> table;
    std::map<std::string, int, std::less<>> expected;
    std::vector<std::string> order;
    std::deque<std::string> kept;  // where the table's key texts live, as the caller decides
    const auto keep = [&kept](std::string_view path) { return std::string_view(kept.emplace_back(path)); };

    const std::vector<std::string> paths = shuffled_paths(40'000);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::string& path = paths[i];
        const bool known = expected.contains(path);
        // Asked before it is added: found exactly when the map has it.
        const int* found = table.find(path);
        ASSERT_EQ(found != nullptr, known) << i << ": " << path;
        if (found) {
            ASSERT_EQ(*found, expected[path]);
        }

        auto [value, added] = table.find_or_add(path, keep);
        ASSERT_EQ(added, !known) << i << ": " << path;
        if (added) {
            ASSERT_EQ(value, 0);
            order.push_back(path);
        }
        value += static_cast<int>(i % 7) + 1;
        expected[path] += static_cast<int>(i % 7) + 1;
    }

    ASSERT_EQ(table.entries().size(), expected.size());
    EXPECT_GT(expected.size(), 30'000u);
    for (std::size_t i = 0; i < order.size(); ++i) {
        ASSERT_EQ(table.entries()[i].first, order[i]) << i;
        ASSERT_EQ(table.entries()[i].second, expected[order[i]]) << order[i];
    }
    for (const auto& [path, value] : expected) {
        const int* found = table.find(path);
        ASSERT_NE(found, nullptr) << path;
        ASSERT_EQ(*found, value) << path;
    }
    // Paths never added, next to ones that were.
    for (const std::string& absent : {std::string("/home/ada/Documents/report-0.uvi"), std::string("/home/ada"),
                                      std::string("1234567"), std::string(200, 'x')}) {
        EXPECT_EQ(table.find(absent) != nullptr, expected.contains(absent)) << absent;
    }
}

// A log could be written to make paths collide if hashes could be foreseen: each table hashes with a secret
// of its own, so that the same texts land apart in another table, in another run.
TEST(PathTable, EachTableHashesWithItsOwnSecret) {
    const PathTable<int> first;
    const PathTable<int> second;
    for (const std::string_view path :
         {"", "a", "/home/ada/a.uvir", "/home/ada/Documents/Project 013/Budget 2267.uvmo"}) {
        EXPECT_NE(first.hash_of(path), second.hash_of(path)) << path;
        EXPECT_EQ(first.hash_of(path), first.hash_of(path)) << path;
    }
}

TEST(PathTable, AnEmptyTableFindsNothing) {
    const PathTable<int> table;
    EXPECT_EQ(table.find(""), nullptr);
    EXPECT_EQ(table.find("/home/ada/a.uvir"), nullptr);
}

}  // namespace

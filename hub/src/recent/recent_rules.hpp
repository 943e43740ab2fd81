#pragma once
// The rules of the recent list that its reading applies line by line: which lines count, and which of two
// openings of a document represents it. recent_list.cpp holds all the others (hiding, qualification, ids,
// names, types, titles, the limit).

#include <cstdint>
#include <optional>

#include "apps/catalogue.hpp"
#include "recent/log_time.hpp"
#include "recent/logs.hpp"

namespace hub::recent {

// One reading of a document's opening: when, and where its line was read (later lines in reading order
// have greater positions).
struct Opening {
    Instant opened;
    std::uint64_t position = 0;
};

// Whether opening `a` represents the document rather than `b`: it is later, or at the same instant its line
// was read later. The list is in this order too, newest first.
inline bool supersedes(const Opening& a, const Opening& b) {
    return a.opened > b.opened || (a.opened == b.opened && a.position > b.position);
}

// The opening instant of a line read from `app`'s log, when the line counts: it names that application, and
// its time is valid.
inline std::optional<Instant> counted_opening(const RecentEntry& entry, const apps::CatalogueEntry& app) {
    if (entry.app != app.slug) return std::nullopt;
    return parse_log_time(entry.opened);
}

}  // namespace hub::recent

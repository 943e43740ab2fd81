#pragma once
// Reading the recent-documents history: every application's log, then the forget log, into the line that
// represents each document path and the latest forget of each. How a long history is read fast (a reused
// window per thread, pieces shared by two threads, texts packed into an arena, one table per thread merged
// at the end) stays behind this interface; the answer is the one a single pass in reading order would give.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <span>
#include <string_view>
#include <utility>

#include "recent/log_time.hpp"
#include "recent/recent_rules.hpp"

namespace hub::recent {

// The line that represents one document.
struct Candidate {
    Opening opening;
    std::size_t log = 0;     // which application's log, as an index into apps::recent_log_order
    std::string_view title;  // kept by the history
};

// How a reading went, for the tests that must know which way it took.
struct ReadingReport {
    std::size_t pieces = 0;   // the logs were read in this many pieces
    std::size_t threads = 0;  // by this many threads
};

class History {
public:
    // Reads the logs in the recent folder. A log that turns out to hold an invalid UTF-8 sequence, or cannot
    // be read to its end, counts for nothing, as if it were not there.
    explicit History(const std::filesystem::path& folder);
    ~History();
    History(const History&) = delete;
    History& operator=(const History&) = delete;

    // Each document path with the line that represents it, in no particular order. The texts last as long
    // as the history.
    std::span<const std::pair<std::string_view, Candidate>> documents() const;

    // The latest forget instant of exactly this path text, if any.
    const Instant* forgotten(std::string_view path) const;

    const ReadingReport& report() const;

private:
    class Reading;
    std::unique_ptr<Reading> reading_;
};

}  // namespace hub::recent

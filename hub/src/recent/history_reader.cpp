#include "recent/history_reader.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "apps/catalogue.hpp"
#include "platform/files.hpp"
#include "recent/log_line_parser.hpp"
#include "recent/log_reader.hpp"
#include "recent/logs.hpp"
#include "recent/path_table.hpp"
#include "recent/two_threads.hpp"

namespace hub::recent {

namespace {

namespace fs = std::filesystem;

// Copies of path and title texts that must outlive the parser's buffer, packed into large blocks.
class TextArena {
public:
    std::string_view keep(std::string_view text) {
        if (text.empty()) return {};
        if (text.size() > free_) {
            const std::size_t size = std::max(text.size(), block_size);
            blocks_.push_back(std::make_unique_for_overwrite<char[]>(size));
            next_ = blocks_.back().get();
            free_ = size;
        }
        std::memcpy(next_, text.data(), text.size());
        const std::string_view kept(next_, text.size());
        next_ += text.size();
        free_ -= text.size();
        return kept;
    }

private:
    static constexpr std::size_t block_size = 1 << 16;
    std::vector<std::unique_ptr<char[]>> blocks_;
    char* next_ = nullptr;
    std::size_t free_ = 0;
};

// A piece of one application log: the lines that start in a range of its bytes.
struct LogPiece {
    std::size_t log = 0;
    LogReader::LineRange lines;
};

// Reading positions: the piece's index in reading order in the high bits, the line's number in the piece
// below. They order lines as counting every line of the logs in reading order would.
constexpr int piece_index_shift = 40;

// One thread's reading: pieces of the logs, in any order, each line parsed in place inside the reader's
// window. Candidates are keyed by copies of their path texts, made once per distinct path.
//
// A long history's table is larger than the processor's caches, and looking a path up would wait on memory
// for its slot, then for its entry: each counted line waits a few lines in a short queue instead, while
// those two are loaded, one after the other. The queue only delays lines, never reorders them, and is
// emptied before the texts it views go away.
class LogRun {
public:
    // Reads the piece that comes at `index` in reading order. A line that is not UTF-8 is refused by the
    // parser like any damaged line; a piece that cannot be read to its end keeps the lines read before,
    // as a log that ends sooner would.
    void read(const fs::path& folder, const LogPiece& piece, std::size_t index) {
        const std::size_t log = piece.log;
        const apps::CatalogueEntry& app = *apps::recent_log_order[log];
        std::uint64_t position = std::uint64_t{index} << piece_index_shift;
        std::string_view block;
        const auto read_line = [&](std::string_view, const std::optional<RecentEntry>& entry) {
            ++position;
            if (!entry) return true;
            const auto opened = counted_opening(*entry, app);
            if (!opened) return true;
            const Line line{entry->path, entry->title, {*opened, position}, candidates_.hash_of(entry->path)};
            // The full parser's texts last only until its next line: such a line is taken at once.
            if (!views_into(block, *entry)) {
                take_waiting(log);
                consider(line, log);
                return true;
            }
            if (waiting_ == lookahead) take_oldest(log);
            wait(line);
            return true;
        };
        reader_.for_each_block(
            folder / log_file_name(app.slug),
            [&](std::string_view lines) {
                block = lines;
                const bool more = parser_.parse_recent_entries(lines, read_line);
                take_waiting(log);
                return more;
            },
            piece.lines);
    }

    const PathTable<Candidate>& candidates() const { return candidates_; }
    LogReader& reader() { return reader_; }

    // Takes over another run's candidates, as if one run had read the pieces of both. Its texts are
    // borrowed: it must outlive this run's use.
    void absorb(LogRun& other) {
        for (auto& [path, candidate] : other.candidates_.entries()) {
            auto [mine, added] = candidates_.find_or_add(path, [](std::string_view kept) { return kept; });
            if (added || supersedes(candidate.opening, mine.opening)) mine = std::move(candidate);
        }
    }

private:
    // A counted line on its way into the table.
    struct Line {
        std::string_view path;
        std::string_view title;
        Opening opening;
        std::uint64_t hash = 0;
    };

    // How many lines wait: enough for two loads from memory to arrive one after the other while the lines
    // behind them are parsed.
    static constexpr std::size_t lookahead = 8;
    static constexpr std::size_t entry_stage = 3;
    static constexpr std::size_t text_stage = 6;

    static bool views_into(std::string_view block, const RecentEntry& entry) {
        const auto inside = [&](std::string_view text) {
            return text.empty() || (std::less_equal<>()(block.data(), text.data()) &&
                                    std::less_equal<>()(text.data() + text.size(), block.data() + block.size()));
        };
        return inside(entry.path) && inside(entry.title);
    }

    // Queues a line and asks for its slot; asks for the entry of a line queued a few lines before, whose
    // slot has arrived, and for the texts of one queued earlier still, whose entry has arrived.
    void wait(const Line& line) {
        candidates_.prefetch(line.hash);
        waiting_lines_[(first_waiting_ + waiting_) % lookahead] = line;
        ++waiting_;
        if (waiting_ > entry_stage) {
            candidates_.prefetch_entry(waiting_lines_[(first_waiting_ + waiting_ - 1 - entry_stage) % lookahead].hash);
        }
        if (waiting_ > text_stage) {
            candidates_.prefetch_key(
                waiting_lines_[(first_waiting_ + waiting_ - 1 - text_stage) % lookahead].hash,
                [](const Candidate& candidate) { PathTable<Candidate>::prefetch_text(candidate.title); });
        }
    }

    void take_oldest(std::size_t log) {
        consider(waiting_lines_[first_waiting_], log);
        first_waiting_ = (first_waiting_ + 1) % lookahead;
        --waiting_;
    }

    void take_waiting(std::size_t log) {
        while (waiting_ > 0) take_oldest(log);
    }

    void consider(const Line& line, std::size_t log) {
        auto [candidate, added] =
            candidates_.find_or_add(line.path, line.hash, [this](std::string_view text) { return arena_.keep(text); });
        if (!added && !supersedes(line.opening, candidate.opening)) return;
        candidate.opening = line.opening;
        candidate.log = log;
        // A document's title seldom changes from one opening to the next: only a new one is kept.
        if (added || candidate.title != line.title) candidate.title = arena_.keep(line.title);
    }

    std::array<Line, lookahead> waiting_lines_;
    std::size_t first_waiting_ = 0;
    std::size_t waiting_ = 0;

    LogReader reader_;
    LogLineParser parser_;
    TextArena arena_;
    PathTable<Candidate> candidates_;
};

// What to read, and whether on two threads.
struct ReadingPlan {
    std::vector<LogPiece> pieces;  // in reading order
    bool two_threads = false;
};

// Below this many bytes of logs in all, a second thread costs more than it saves.
constexpr std::uintmax_t parallel_reading_threshold = 1 << 20;
// A large history is cut into about this many pieces, which two threads take from opposite ends: lines cost
// more in some logs than in others, and small pieces keep either thread from waiting long for the other.
constexpr std::uintmax_t pieces_per_history = 32;

// Each log as one piece; in a large history, pieces of about equal size.
ReadingPlan plan_reading(const fs::path& folder) {
    std::array<std::uintmax_t, apps::recent_log_order.size()> sizes{};
    std::uintmax_t total = 0;
    // Without a second thread every log is read whole, whatever its size: no need to ask.
    for (std::size_t log = 0; log < sizes.size() && two_threads_help(); ++log) {
        // A log that cannot be sized is most likely missing: it weighs nothing.
        sizes[log] = platform::file_size(folder / log_file_name(apps::recent_log_order[log]->slug)).value_or(0);
        total += sizes[log];
    }
    ReadingPlan plan;
    plan.two_threads = total >= parallel_reading_threshold;
    const std::uintmax_t piece_size = plan.two_threads ? total / pieces_per_history : total + 1;
    for (std::size_t log = 0; log < sizes.size(); ++log) {
        // The last piece of a log reaches to its end, wherever that is by the time it is read.
        std::uint64_t from = 0;
        for (; sizes[log] - from > piece_size; from += piece_size)
            plan.pieces.push_back({log, {from, from + piece_size}});
        plan.pieces.push_back({log, {from, LogReader::LineRange{}.to}});
    }
    return plan;
}

// The pieces of a reading plan not taken yet. Two threads take them from opposite ends, so that each reads
// mostly logs of its own (fewer documents in its table, and in the merge) and both finish at about the
// same time, however the cost of lines varies from log to log.
class PieceQueue {
public:
    enum class End { front, back };

    explicit PieceQueue(std::size_t size) : back_(size) {}

    // The index of the next piece from that end; nothing when none is left.
    std::optional<std::size_t> take(End end) {
        const std::lock_guard lock(mutex_);
        if (front_ == back_) return std::nullopt;
        return end == End::front ? front_++ : --back_;
    }

private:
    std::mutex mutex_;
    std::size_t front_ = 0;
    std::size_t back_;
};

}  // namespace

// Every application log, then the forget log.
class History::Reading {
public:
    void read(const fs::path& folder) {
        const ReadingPlan plan = plan_reading(folder);
        PieceQueue queue(plan.pieces.size());
        // Takes pieces from one end of the queue until none is left.
        const auto read_pieces = [&](LogRun& run, PieceQueue::End end) {
            while (const auto index = queue.take(end)) run.read(folder, plan.pieces[*index], *index);
        };
        report_.pieces = plan.pieces.size();
        report_.threads = 1;
        if (plan.two_threads) {
            report_.threads = side_by_side([&] { read_pieces(second_, PieceQueue::End::back); },
                                           [&] { read_pieces(first_, PieceQueue::End::front); });
            first_.absorb(second_);
        } else {
            read_pieces(first_, PieceQueue::End::front);
        }
        read_forget_log(folder / forget_log_name);
    }

    std::span<const std::pair<std::string_view, Candidate>> documents() const { return first_.candidates().entries(); }

    const Instant* forgotten(std::string_view path) const { return forgets_.find(path); }

    const ReadingReport& report() const { return report_; }

private:
    // Through the first run's window, which is done with by now.
    void read_forget_log(const fs::path& file) {
        LogLineParser parser;
        first_.reader().for_each_block(file, [&](std::string_view block) {
            for (LogLines::iterator line(block), end; line != end; ++line)
                consider_forget(parser.parse_forget_entry(*line));
            return true;
        });
    }

    void consider_forget(const std::optional<ForgetEntry>& entry) {
        if (!entry) return;
        const auto forget = parse_log_time(entry->forget);
        if (!forget) return;
        auto [latest, added] =
            forgets_.find_or_add(entry->path, [this](std::string_view text) { return arena_.keep(text); });
        if (added || *forget > latest) latest = *forget;
    }

    // first_ holds the merged candidates; some of their texts are kept by second_.
    LogRun first_;
    LogRun second_;
    TextArena arena_;
    PathTable<Instant> forgets_;
    ReadingReport report_;
};

History::History(const fs::path& folder) : reading_(std::make_unique<Reading>()) { reading_->read(folder); }

History::~History() = default;

std::span<const std::pair<std::string_view, Candidate>> History::documents() const { return reading_->documents(); }

const Instant* History::forgotten(std::string_view path) const { return reading_->forgotten(path); }

const ReadingReport& History::report() const { return reading_->report(); }

}  // namespace hub::recent

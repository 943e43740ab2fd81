#include "recent/recent_list.hpp"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstring>
#include <filesystem>
#include <future>
#include <limits>
#include <memory>
#include <mutex>
#include <span>
#include <system_error>
#include <thread>
#include <vector>

#include "apps/catalogue.hpp"
#include "apps/discovery.hpp"
#include "platform/files.hpp"
#include "platform/platform.hpp"
#include "recent/log_format.hpp"
#include "recent/log_time.hpp"
#include "recent/path_table.hpp"
#include "recent/siphash.hpp"

namespace hub::recent {

namespace {

namespace fs = std::filesystem;

struct DocumentType {
    std::string_view slug;
    std::string_view extension;
};

constexpr DocumentType document_types[] = {
    {"ivra", "uvir"}, {"tabix", "uvtb"},  {"morva", "uvmo"},   {"morva", "uvms"},    {"kezzo", "uvkz"},
    {"kezzo", "db"},  {"kezzo", "gpkg"},  {"kezzo", "sqlite"}, {"kezzo", "sqlite3"}, {"rufto", "uvrf"},
    {"qd", "md"},     {"qd", "markdown"}, {"wendal", "pdf"},
};

// Rufto's documents are folders; every other application's are whatever its extension says.
constexpr std::string_view folder_documents_app = "rufto";

bool is_separator(char c) { return c == '/' || (fs::path::preferred_separator == '\\' && c == '\\'); }

// The text after the last separator, trailing separators ignored; nothing for a root or a path ending
// in "..".
std::optional<std::string_view> last_component(std::string_view path) {
    while (!path.empty() && is_separator(path.back())) path.remove_suffix(1);
    std::size_t start = path.size();
    while (start > 0 && !is_separator(path[start - 1])) --start;
    const std::string_view last = path.substr(start);
    // On Windows a drive ("C:", also after "\\?\") is where the path starts, not a name in it.
    const bool drive = fs::path::preferred_separator == '\\' && last.find(':') != std::string_view::npos;
    if (last.empty() || last == ".." || drive) return std::nullopt;
    return last;
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

std::optional<std::string_view> extension_of(std::string_view path) {
    const auto name = last_component(path);
    if (!name) return std::nullopt;
    const std::size_t dot = name->rfind('.');
    if (dot == std::string_view::npos || dot == 0) return std::nullopt;
    return name->substr(dot + 1);
}

bool has_accepted_extension(std::string_view slug, std::string_view path) {
    const auto extension = extension_of(path);
    if (!extension) return false;
    return std::any_of(std::begin(document_types), std::end(document_types), [&](const DocumentType& type) {
        return type.slug == slug && equals_ignoring_ascii_case(type.extension, *extension);
    });
}

// The type check with the one metadata query that qualification has already made.
bool document_type_ok_for(std::string_view slug, std::string_view path, platform::FileKind kind) {
    if (!has_accepted_extension(slug, path)) return false;
    return slug != folder_documents_app || kind == platform::FileKind::Folder;
}

bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Whether the text holds nothing but Unicode white space. The text is valid UTF-8: the whole log was checked.
bool is_blank(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (at + length > text.size()) return false;
        char32_t code = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
        for (std::size_t i = 1; i < length; ++i) code = (code << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
        if (!is_white_space(code)) return false;
        at += length;
    }
    return true;
}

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

// The line that currently represents one document.
struct Candidate {
    Instant opened;
    std::uint64_t position = 0;  // where the line was read: later lines in reading order have greater ones
    std::size_t log = 0;         // which application's log, as an index into application_logs
    // Kept in the run's text arena, because the line's bytes are gone once the reader moves on.
    std::string_view title;
};

struct ListedCandidate {
    std::string_view path;
    const Candidate* candidate;
    // The candidate's order, copied so that sorting a long list reads no memory besides the list.
    Instant opened;
    std::uint64_t position;
};

// Whether the machine runs two threads at once. Asked once: the answer costs system calls.
bool two_threads_help() {
    static const bool help = platform::hardware_threads() >= 2;
    return help;
}

// Runs `there` on a second thread while `here` runs on this one, and returns when both are done. When no
// thread can be started, both run here, one after the other: the work is the same, only slower.
template <typename There, typename Here>
void side_by_side(There&& there, Here&& here) {
    std::future<void> second;
    try {
        second = std::async(std::launch::async, [&there] { there(); });
    } catch (const std::system_error&) {
        there();
        here();
        return;
    }
    here();
    second.get();
}

// Whether each application is installed, looked up at most once per list.
class InstalledApps {
public:
    bool installed(std::size_t log, const apps::CatalogueEntry& app) {
        if (!known_[log]) known_[log] = apps::find_executable(app).has_value();
        return *known_[log];
    }

private:
    std::array<std::optional<bool>, application_logs.size()> known_{};
};

// What each listed path is (one metadata query each, links followed), found with fewer system calls where
// many candidates share a folder: that folder is listed once, and a name it lists as a plain file or folder
// needs no query of its own. The listing only ever saves queries: a name it does not show as such (a link,
// another spelling on a case-insensitive volume, one that appeared meanwhile) is queried as usual. One path
// of the folder is always queried first, so a folder that can be listed but not searched lists nothing.
class PathKinds {
public:
    explicit PathKinds(const std::vector<ListedCandidate>& listed) : kinds_(listed.size()) {
        const std::vector<FolderGroup> groups = group_by_folder(listed);
        // Nearly all the time goes to system calls, so a long list is shared between two threads: each folder
        // goes to the share with fewer calls so far. Each path is one share's alone.
        std::array<std::vector<const FolderGroup*>, 2> shares;
        std::array<std::size_t, 2> calls{};
        for (const FolderGroup& group : groups) {
            const std::size_t share = calls[0] <= calls[1] ? 0 : 1;
            shares[share].push_back(&group);
            calls[share] += group.members.size() < folder_listing_threshold ? group.members.size() : calls_per_listing;
        }
        if (listed.size() < parallel_checking_threshold || !two_threads_help()) {
            check(listed, shares[0]);
            check(listed, shares[1]);
            return;
        }
        side_by_side([&] { check(listed, shares[1]); }, [&] { check(listed, shares[0]); });
    }

    std::optional<platform::FileKind> kind(std::size_t i) const { return kinds_[i]; }

private:
    // The candidates of one folder (indices into the list, in list order), viewing group_members_.
    struct FolderGroup {
        std::string_view folder;
        std::span<const std::size_t> members;
    };

    // Below this many candidates in one folder, querying each costs less than listing the folder.
    static constexpr std::size_t folder_listing_threshold = 8;
    // Opening a folder (and the size query the C library makes of it), reading it twice and closing it, and
    // the query that proves it can be searched.
    static constexpr std::size_t calls_per_listing = 6;
    // Below this many paths a second thread costs more than it saves.
    static constexpr std::size_t parallel_checking_threshold = 256;

    // The folders in the order they first appear, each with its candidates. A path without a folder (a root,
    // a name ending in "." or "..") is queried at once.
    std::vector<FolderGroup> group_by_folder(const std::vector<ListedCandidate>& listed) {
        constexpr std::uint32_t no_folder = std::numeric_limits<std::uint32_t>::max();
        PathTable<std::uint32_t> numbers;
        std::vector<std::string_view> folders;
        std::vector<std::uint32_t> folder_numbers(listed.size(), no_folder);
        for (std::size_t i = 0; i < listed.size(); ++i) {
            const auto folder = folder_of(listed[i].path);
            if (!folder) {
                query(listed, i);
                continue;
            }
            // The folder texts are parts of the candidates' paths, which outlive this table.
            auto [number, added] = numbers.find_or_add(*folder, [](std::string_view text) { return text; });
            if (added) {
                number = static_cast<std::uint32_t>(folders.size());
                folders.push_back(*folder);
            }
            folder_numbers[i] = number;
        }
        // Each folder's members together in one array: count, then place.
        std::vector<std::size_t> starts(folders.size() + 1, 0);
        for (const std::uint32_t number : folder_numbers) {
            if (number != no_folder) ++starts[number + 1];
        }
        for (std::size_t f = 0; f < folders.size(); ++f) starts[f + 1] += starts[f];
        group_members_.resize(starts.back());
        std::vector<std::size_t> next(starts.begin(), starts.end() - 1);
        for (std::size_t i = 0; i < listed.size(); ++i) {
            if (folder_numbers[i] != no_folder) group_members_[next[folder_numbers[i]]++] = i;
        }
        std::vector<FolderGroup> groups;
        groups.reserve(folders.size());
        for (std::size_t f = 0; f < folders.size(); ++f) {
            groups.push_back(
                {folders[f],
                 std::span<const std::size_t>(group_members_).subspan(starts[f], starts[f + 1] - starts[f])});
        }
        return groups;
    }

    void check(const std::vector<ListedCandidate>& listed, const std::vector<const FolderGroup*>& groups) {
        for (const FolderGroup* group : groups) {
            if (group->members.size() < folder_listing_threshold) {
                for (std::size_t i : group->members) query(listed, i);
            } else {
                list_folder(listed, *group);
            }
        }
    }

    // The path's folder with its final separator, when the path ends in a plain name.
    static std::optional<std::string_view> folder_of(std::string_view path) {
        std::size_t separator = path.size();
        while (separator > 0 && !is_separator(path[separator - 1])) --separator;
        const std::string_view name = path.substr(separator);
        if (separator == 0 || name.empty() || name == "." || name == "..") return std::nullopt;
        return path.substr(0, separator);
    }

    void query(const std::vector<ListedCandidate>& listed, std::size_t i) {
        const auto kind = platform::file_kind(platform::path_from_utf8(listed[i].path));
        kinds_[i] = kind ? std::optional(*kind) : std::nullopt;
    }

    void list_folder(const std::vector<ListedCandidate>& listed, const FolderGroup& group) {
        auto member = group.members.begin();
        for (; member != group.members.end(); ++member) {
            query(listed, *member);
            if (kinds_[*member]) break;
        }
        if (member == group.members.end()) return;
        // The other members by name, sorted for lookup; a member's index becomes `done` once it is known.
        constexpr std::size_t done = std::numeric_limits<std::size_t>::max();
        std::vector<std::pair<std::string_view, std::size_t>> wanted;
        for (++member; member != group.members.end(); ++member) {
            wanted.emplace_back(listed[*member].path.substr(group.folder.size()), *member);
        }
        std::sort(wanted.begin(), wanted.end());
        std::size_t left = wanted.size();
        if (left == 0) return;
        // A folder that cannot be listed leaves its members to the queries below.
        (void)platform::visit_folder(
            platform::path_from_utf8(group.folder), [&](std::string_view name, platform::ListedKind kind) {
                const auto found =
                    std::lower_bound(wanted.begin(), wanted.end(), name,
                                     [](const auto& entry, std::string_view key) { return entry.first < key; });
                if (found == wanted.end() || found->first != name || found->second == done) return true;
                if (kind) {
                    kinds_[found->second] = kind;
                } else {
                    query(listed, found->second);
                }
                found->second = done;
                return --left > 0;
            });
        for (const auto& [name, i] : wanted) {
            if (i != done) query(listed, i);
        }
    }

    std::vector<std::optional<platform::FileKind>> kinds_;
    std::vector<std::size_t> group_members_;
};

// The logs to read, and the ones found to count for nothing partway through.
using RefusedLogs = std::bitset<application_logs.size()>;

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
class LogRun {
public:
    // Reads the piece that comes at `index` in reading order. False when its log turned out to hold an
    // invalid UTF-8 sequence, or could not be read to its end, after some of its lines were taken: the whole
    // log must then count for nothing.
    bool read(const fs::path& folder, const LogPiece& piece, std::size_t index) {
        const std::size_t log = piece.log;
        const std::string_view slug = application_logs[log];
        const std::uint64_t first_position = std::uint64_t{index} << piece_index_shift;
        std::uint64_t position = first_position;
        const auto read_line = [&](std::string_view line, const std::optional<RecentEntry>& entry) {
            ++position;
            // The parser refuses every line that is not UTF-8; only a refused line needs the check.
            if (!entry) return is_utf8(line);
            const auto opened = parse_log_time(entry->opened);
            if (opened && entry->app == slug) consider(*entry, *opened, position, log);
            return true;
        };
        const bool complete = reader_.for_each_block(
            folder / log_file_name(slug),
            [&](std::string_view block) { return parser_.parse_recent_entries(block, read_line); }, piece.lines);
        return complete || position == first_position;
    }

    const PathTable<Candidate>& candidates() const { return candidates_; }

    // Takes over another run's candidates, as if one run had read the pieces of both. Its texts are
    // borrowed: it must outlive this run's use.
    void absorb(LogRun& other) {
        for (auto& [path, candidate] : other.candidates_.entries()) {
            auto [mine, added] = candidates_.find_or_add(path, [](std::string_view kept) { return kept; });
            if (added || replaces(candidate.opened, candidate.position, mine)) mine = std::move(candidate);
        }
    }

private:
    // Whether a line replaces the candidate: it was opened later, or at the same instant and read later.
    static bool replaces(Instant opened, std::uint64_t position, const Candidate& candidate) {
        return opened > candidate.opened || (opened == candidate.opened && position > candidate.position);
    }

    void consider(const RecentEntry& entry, Instant opened, std::uint64_t position, std::size_t log) {
        auto [candidate, added] =
            candidates_.find_or_add(entry.path, [this](std::string_view text) { return arena_.keep(text); });
        if (!added && !replaces(opened, position, candidate)) return;
        candidate.opened = opened;
        candidate.position = position;
        candidate.log = log;
        // A document's title seldom changes from one opening to the next: only a new one is kept.
        if (added || candidate.title != entry.title) candidate.title = arena_.keep(entry.title);
    }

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

// Each log but the refused ones as one piece; in a large history, pieces of about equal size.
ReadingPlan plan_reading(const fs::path& folder, const RefusedLogs& refused) {
    std::array<std::uintmax_t, application_logs.size()> sizes{};
    std::uintmax_t total = 0;
    // Without a second thread every log is read whole, whatever its size: no need to ask.
    for (std::size_t log = 0; log < application_logs.size() && two_threads_help(); ++log) {
        if (refused.test(log)) continue;
        // A log that cannot be sized is most likely missing: it weighs nothing.
        sizes[log] = platform::file_size(folder / log_file_name(application_logs[log])).value_or(0);
        total += sizes[log];
    }
    ReadingPlan plan;
    plan.two_threads = total >= parallel_reading_threshold;
    const std::uintmax_t piece_size = plan.two_threads ? total / pieces_per_history : total + 1;
    for (std::size_t log = 0; log < application_logs.size(); ++log) {
        if (refused.test(log)) continue;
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

    // Nothing more is taken.
    void close() {
        const std::lock_guard lock(mutex_);
        front_ = back_;
    }

private:
    std::mutex mutex_;
    std::size_t front_ = 0;
    std::size_t back_;
};

// Every application log but the refused ones, then the forget log.
class History {
public:
    // Names a log found to count for nothing after it contributed lines, if any; the list is then to be
    // built again without it.
    std::optional<std::size_t> read(const fs::path& folder, const RefusedLogs& refused) {
        const ReadingPlan plan = plan_reading(folder, refused);
        PieceQueue queue(plan.pieces.size());
        // Takes pieces from one end of the queue until none is left or a log must be refused.
        const auto read_pieces = [&](LogRun& run, PieceQueue::End end) -> std::optional<std::size_t> {
            while (const auto index = queue.take(end)) {
                if (!run.read(folder, plan.pieces[*index], *index)) {
                    queue.close();
                    return plan.pieces[*index].log;
                }
            }
            return std::nullopt;
        };
        std::optional<std::size_t> bad_log;
        if (plan.two_threads) {
            std::optional<std::size_t> second_bad_log;
            side_by_side([&] { second_bad_log = read_pieces(second_, PieceQueue::End::back); },
                         [&] { bad_log = read_pieces(first_, PieceQueue::End::front); });
            if (!bad_log) bad_log = second_bad_log;
            if (!bad_log) first_.absorb(second_);
        } else {
            bad_log = read_pieces(first_, PieceQueue::End::front);
        }
        if (bad_log) return bad_log;
        read_forget_log(folder / forget_log_name);
        return std::nullopt;
    }

    std::vector<RecentItem> qualified_items() const {
        InstalledApps installed;
        std::vector<ListedCandidate> visible = visible_newest_first();
        // The checks go in order: a document of an application that is not installed is left out before its
        // path is looked at.
        std::erase_if(visible, [&](const ListedCandidate& listed) { return !app_installed(listed, installed); });
        const PathKinds kinds(visible);
        std::vector<RecentItem> items;
        for (std::size_t i = 0; i < visible.size(); ++i) {
            const auto kind = kinds.kind(i);
            if (!kind || !document_type_ok_for(application_logs[visible[i].candidate->log], visible[i].path, *kind)) {
                continue;
            }
            // Every candidate is checked; only the first ones are kept.
            if (items.size() < recent_limit) items.push_back(item_of(visible[i]));
        }
        return items;
    }

private:
    void read_forget_log(const fs::path& file) {
        LogLineParser parser;
        for (const std::string_view line : read_log_lines(file)) {
            const auto entry = parser.parse_forget_entry(line);
            if (!entry) continue;
            const auto forget = parse_log_time(entry->forget);
            if (!forget) continue;
            auto [latest, added] =
                forgets_.find_or_add(entry->path, [this](std::string_view text) { return arena_.keep(text); });
            if (added || *forget > latest) latest = *forget;
        }
    }

    bool hidden(std::string_view path, const Candidate& candidate) const {
        const Instant* forgotten = forgets_.find(path);
        return forgotten != nullptr && candidate.opened <= *forgotten;
    }

    std::vector<ListedCandidate> visible_newest_first() const {
        std::vector<ListedCandidate> visible;
        visible.reserve(first_.candidates().entries().size());
        for (const auto& [path, candidate] : first_.candidates().entries()) {
            if (!hidden(path, candidate)) visible.push_back({path, &candidate, candidate.opened, candidate.position});
        }
        std::sort(visible.begin(), visible.end(), [](const ListedCandidate& a, const ListedCandidate& b) {
            if (a.opened != b.opened) return a.opened > b.opened;
            return a.position > b.position;
        });
        return visible;
    }

    // Whether the candidate's application is in the catalogue and installed. (Its opening time was checked
    // when the line was read.)
    static bool app_installed(const ListedCandidate& listed, InstalledApps& installed) {
        const apps::CatalogueEntry* app = apps::find_app(application_logs[listed.candidate->log]);
        return app != nullptr && installed.installed(listed.candidate->log, *app);
    }

    static RecentItem item_of(const ListedCandidate& listed) {
        return RecentItem{.app = std::string(application_logs[listed.candidate->log]),
                          .title = std::string(listed.candidate->title),
                          .path = std::string(listed.path),
                          .opened_ms = listed.candidate->opened.milliseconds_since_epoch()};
    }

    // first_ holds the merged candidates; some of their texts are kept by second_.
    LogRun first_;
    LogRun second_;
    TextArena arena_;
    PathTable<Instant> forgets_;
};

}  // namespace

std::vector<RecentItem> recent_list() {
    const auto folder = recent_folder();
    if (!folder) return {};
    // A log is read in one pass, so a bad byte is found only after its earlier lines were taken; such a log
    // is rare, and starting over without it is simpler than taking its lines back.
    RefusedLogs refused;
    for (;;) {
        History history;
        const auto bad_log = history.read(*folder, refused);
        if (!bad_log) return history.qualified_items();
        refused.set(*bad_log);
    }
}

std::optional<RecentItem> find_recent(std::string_view id) {
    for (RecentItem& item : recent_list()) {
        if (document_id(item.app, item.path) == id) return std::move(item);
    }
    return std::nullopt;
}

std::string document_id(std::string_view slug, std::string_view path) {
    std::string bytes;
    bytes.reserve(slug.size() + 1 + path.size());
    bytes.append(slug).push_back('\xFF');
    bytes.append(path);
    const std::uint64_t hash = siphash13(bytes);
    static constexpr char digits[] = "0123456789abcdef";
    std::string id(17, 'r');
    for (int i = 0; i < 16; ++i) id[static_cast<std::size_t>(16 - i)] = digits[(hash >> (4 * i)) & 0xF];
    return id;
}

bool document_type_ok(std::string_view slug, std::string_view path) {
    if (!has_accepted_extension(slug, path)) return false;
    if (slug != folder_documents_app) return true;
    return platform::file_kind(platform::path_from_utf8(path)) == platform::FileKind::Folder;
}

std::string document_name(std::string_view path) { return std::string(last_component(path).value_or(path)); }

Json recent_documents() {
    Json documents = Json::array();
    for (const RecentItem& item : recent_list()) {
        std::string name = document_name(item.path);
        Json document = Json::object();
        document["id"] = document_id(item.app, item.path);
        document["title"] = is_blank(item.title) ? name : item.title;
        document["name"] = std::move(name);
        document["app"] = item.app;
        document["openedMs"] = item.opened_ms;
        documents.push_back(std::move(document));
    }
    return documents;
}

}  // namespace hub::recent

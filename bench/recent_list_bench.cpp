// How long the recent-documents list takes (recent_list) against what no reader can avoid: reading the logs
// and splitting them into lines (read_and_split), and that plus parsing every line as JSON (simdjson_parse).
// A large history is read on two threads, so the time compared is the CPU time of the whole process, all
// threads: what the list costs the machine. Its wall-clock time, how long the window waits, is reported
// beside it.
//
// Each size is measured in two shapes of history: documents in project folders, and documents scattered
// over Downloads, the Desktop and many one-off folders, a tenth of them deleted since.
//
// The two baselines read through one small window that stays in the processor's cache. read_whole_and_split
// shows what reading each log whole into a new buffer costs instead: past glibc's mapping threshold
// (32 MiB) such a buffer is fresh pages, one page fault per 4 KiB on every call, and past the cache's size
// the bytes go out to memory and come back for the parse.
//
// Each size's history is generated once, into a temporary folder that is removed at the end, before the
// first timed loop that needs it. The logs are then in the page cache, as they are for a Hub that asks every
// few seconds.

#include <benchmark/benchmark.h>
#include <simdjson.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <tuple>
#include <utility>
#include <vector>

#include "history_generator.hpp"
#include "recent/recent_list.hpp"

namespace {

namespace fs = std::filesystem;

struct HistorySize {
    std::size_t lines;
    std::size_t documents;
};

// A heavy user's history, and the million lines the reader is built for, with about as many lines per
// document (28.0 and 28.6).
constexpr HistorySize sizes[] = {{140'000, 5'000}, {1'000'000, 35'000}};

struct History {
    fs::path folder;  // used as LOCALAPPDATA
    hub::bench::HistoryCounts counts;
    std::vector<fs::path> logs;
};

fs::path& histories_root() {
    static fs::path root;
    return root;
}

// The shape of a benchmark's history: its third argument.
hub::bench::HistoryShape shape_of(std::size_t lines, std::size_t documents, bool scattered) {
    hub::bench::HistoryShape shape{.lines = lines, .documents = documents};
    if (scattered) {
        shape.layout = hub::bench::Layout::scattered;
        shape.deleted_share = 0.1;
    }
    return shape;
}

const History& history_for(std::size_t lines, std::size_t documents, bool scattered) {
    static std::map<std::tuple<std::size_t, std::size_t, bool>, History> generated;
    const auto key = std::tuple(lines, documents, scattered);
    if (const auto found = generated.find(key); found != generated.end()) return found->second;
    const fs::path folder = histories_root() / ("lines-" + std::to_string(lines) + "-documents-" +
                                                std::to_string(documents) + (scattered ? "-scattered" : ""));
    History history{folder, hub::bench::generate_history(folder, shape_of(lines, documents, scattered)),
                    hub::bench::history_log_files(folder)};
    return generated.emplace(key, std::move(history)).first->second;
}

// The state's history, made the process's LOCALAPPDATA, with the counters every benchmark reports.
const History& use_history(benchmark::State& state) {
    const History& history = history_for(static_cast<std::size_t>(state.range(0)),
                                         static_cast<std::size_t>(state.range(1)), state.range(2) != 0);
    ::setenv("LOCALAPPDATA", history.folder.c_str(), 1);
    state.counters["lines"] = static_cast<double>(history.counts.lines);
    state.counters["documents"] = static_cast<double>(history.counts.documents);
    state.counters["lines/s"] =
        benchmark::Counter(static_cast<double>(history.counts.lines), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["bytes/s"] =
        benchmark::Counter(static_cast<double>(history.counts.bytes), benchmark::Counter::kIsIterationInvariantRate,
                           benchmark::Counter::kIs1024);
    return history;
}

// ---- The baselines' own reading: independent of the code measured ---------------------------------------

// Calls `use` with every LF-ended line of the text, CR left in place; answers where the unfinished rest
// begins.
template <typename Use>
const char* for_each_whole_line(std::string_view text, Use&& use) {
    const char* at = text.data();
    const char* const end = at + text.size();
    while (const auto* newline = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)))) {
        use(std::string_view(at, static_cast<std::size_t>(newline - at)));
        at = newline + 1;
    }
    return at;
}

// Reads a file a window at a time and hands over its lines (a last one without LF too), each followed in
// memory by at least simdjson's padding. The window is reused from file to file and call to call, and small
// enough to stay in the processor's cache between the copy and the parse.
class LineReader {
public:
    template <typename Use>
    void for_each_line(const fs::path& file, Use&& use) {
        std::FILE* stream = std::fopen(file.c_str(), "rb");
        if (stream == nullptr) return;
        std::size_t kept = 0;  // an unfinished line carried over from the previous window
        for (;;) {
            if (capacity_ - kept < window) grow(kept + window);
            const std::size_t got = std::fread(bytes_.get() + kept, 1, window, stream);
            const std::size_t size = kept + got;
            std::memset(bytes_.get() + size, 0, simdjson::SIMDJSON_PADDING);
            const std::string_view text(bytes_.get(), size);
            const char* rest = for_each_whole_line(text, use);
            kept = static_cast<std::size_t>(text.data() + size - rest);
            if (got == 0) {
                if (kept > 0) use(std::string_view(rest, kept));
                break;
            }
            std::memmove(bytes_.get(), rest, kept);
        }
        std::fclose(stream);
    }

private:
    static constexpr std::size_t window = 256 * 1024;

    void grow(std::size_t size) {
        auto bigger = std::make_unique_for_overwrite<char[]>(size + simdjson::SIMDJSON_PADDING);
        if (bytes_) std::memcpy(bigger.get(), bytes_.get(), capacity_);
        bytes_ = std::move(bigger);
        capacity_ = size;
    }

    std::unique_ptr<char[]> bytes_;
    std::size_t capacity_ = 0;  // not counting the padding
};

std::size_t read_and_split(const std::vector<fs::path>& logs, LineReader& reader) {
    std::size_t lines = 0;
    for (const fs::path& log : logs) {
        reader.for_each_line(log, [&](std::string_view line) {
            benchmark::DoNotOptimize(line.data());
            ++lines;
        });
    }
    return lines;
}

struct Parsed {
    std::size_t lines = 0;
    std::size_t json = 0;  // of them, those that are JSON
};

// Parses every line in place.
Parsed parse_every_line(const std::vector<fs::path>& logs, LineReader& reader, simdjson::dom::parser& parser) {
    Parsed parsed;
    for (const fs::path& log : logs) {
        reader.for_each_line(log, [&](std::string_view line) {
            simdjson::dom::element value;
            ++parsed.lines;
            if (parser.parse(line.data(), line.size(), false).get(value) == simdjson::SUCCESS) ++parsed.json;
            benchmark::DoNotOptimize(value);
        });
    }
    return parsed;
}

// Whether the parse baseline saw every line of the history, and took exactly the lines written as JSON.
bool parsed_whole_history(const Parsed& parsed, const hub::bench::HistoryCounts& counts) {
    return parsed.lines == counts.lines && parsed.json == counts.lines - counts.not_json_lines;
}

// Each log whole in a new buffer, then split: what reading costs when every log takes fresh memory.
std::size_t read_whole_and_split(const std::vector<fs::path>& logs) {
    std::size_t lines = 0;
    for (const fs::path& log : logs) {
        std::FILE* stream = std::fopen(log.c_str(), "rb");
        if (stream == nullptr) continue;
        std::error_code error;
        const auto size = static_cast<std::size_t>(fs::file_size(log, error));
        if (!error) {
            const auto bytes = std::make_unique_for_overwrite<char[]>(size + simdjson::SIMDJSON_PADDING);
            const std::size_t got = std::fread(bytes.get(), 1, size, stream);
            const std::string_view text(bytes.get(), got);
            const char* rest = for_each_whole_line(text, [&](std::string_view line) {
                benchmark::DoNotOptimize(line.data());
                ++lines;
            });
            if (rest != text.data() + got) ++lines;
        }
        std::fclose(stream);
    }
    return lines;
}

// ---- The benchmarks ---------------------------------------------------------------------------------------

void recent_list(benchmark::State& state) {
    const History& history = use_history(state);
    const std::size_t expected = std::min(hub::recent::recent_limit, history.counts.listed_documents);
    if (hub::recent::recent_list().size() != expected) {
        state.SkipWithError("the list does not hold the history's newest documents");
        return;
    }
    for (auto _ : state) {
        auto items = hub::recent::recent_list();
        benchmark::DoNotOptimize(items.data());
    }
}

void read_and_split_lines(benchmark::State& state) {
    const History& history = use_history(state);
    LineReader reader;
    if (read_and_split(history.logs, reader) != history.counts.lines) {
        state.SkipWithError("the logs do not hold the lines generated");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(read_and_split(history.logs, reader));
}

void read_whole_logs_and_split_lines(benchmark::State& state) {
    const History& history = use_history(state);
    if (read_whole_and_split(history.logs) != history.counts.lines) {
        state.SkipWithError("the logs do not hold the lines generated");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(read_whole_and_split(history.logs));
}

void parse_lines_with_simdjson(benchmark::State& state) {
    const History& history = use_history(state);
    LineReader reader;
    simdjson::dom::parser parser;
    if (!parsed_whole_history(parse_every_line(history.logs, reader, parser), history.counts)) {
        state.SkipWithError("the parse does not see the lines generated");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(parse_every_line(history.logs, reader, parser));
}

// The process's CPU time (all threads) and the wall-clock time, in seconds.
struct Times {
    double cpu = 0;
    double wall = 0;
};

double seconds_of(clockid_t clock) {
    timespec now{};
    ::clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

template <typename Work>
Times times_of(Work&& work) {
    const double cpu = seconds_of(CLOCK_PROCESS_CPUTIME_ID);
    const double wall = seconds_of(CLOCK_MONOTONIC);
    work();
    return {seconds_of(CLOCK_PROCESS_CPUTIME_ID) - cpu, seconds_of(CLOCK_MONOTONIC) - wall};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// (a) and (c) one right after the other (in turn which goes first), each iteration: the counters
// "cpu list/parse" and "wall list/parse" are the medians of the iterations' ratios of their CPU and
// wall-clock times. A machine whose speed drifts, as shared ones do, moves both times of a pair alike, so
// these ratios hold steadier than the ratios of separately taken medians.
void list_against_parse(benchmark::State& state) {
    const History& history = use_history(state);
    LineReader reader;
    simdjson::dom::parser parser;
    const auto list = [] { benchmark::DoNotOptimize(hub::recent::recent_list().data()); };
    const auto parse = [&] { benchmark::DoNotOptimize(parse_every_line(history.logs, reader, parser)); };
    std::vector<double> cpu_ratios;
    std::vector<double> wall_ratios;
    for (auto _ : state) {
        const bool list_first = cpu_ratios.size() % 2 == 0;
        const Times first = list_first ? times_of(list) : times_of(parse);
        const Times second = list_first ? times_of(parse) : times_of(list);
        const Times& of_list = list_first ? first : second;
        const Times& of_parse = list_first ? second : first;
        cpu_ratios.push_back(of_list.cpu / of_parse.cpu);
        wall_ratios.push_back(of_list.wall / of_parse.wall);
    }
    state.counters["cpu list/parse"] = median(cpu_ratios);
    state.counters["wall list/parse"] = median(wall_ratios);
}

void register_benchmarks() {
    const std::pair<const char*, void (*)(benchmark::State&)> measured[] = {
        {"recent_list", recent_list},
        {"read_and_split", read_and_split_lines},
        {"simdjson_parse", parse_lines_with_simdjson},
        {"read_whole_and_split", read_whole_logs_and_split_lines},
        {"list_against_parse", list_against_parse},
    };
    for (const HistorySize& size : sizes) {
        for (const auto& [name, function] : measured) {
            benchmark::RegisterBenchmark(name, function)
                ->Args({static_cast<std::int64_t>(size.lines), static_cast<std::int64_t>(size.documents), 0})
                ->Args({static_cast<std::int64_t>(size.lines), static_cast<std::int64_t>(size.documents), 1})
                ->ArgNames({"lines", "documents", "scattered"})
                ->Unit(benchmark::kMillisecond)
                ->MeasureProcessCPUTime()
                ->UseRealTime();
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    histories_root() = fs::temp_directory_path() / ("ulvanor-recent-bench-" + std::to_string(::getpid()));
    benchmark::AddCustomContext("build_type", HUB_BENCH_BUILD_TYPE);
    // The kernel simdjson chose for this processor, which the parse baseline and the UTF-8 check run.
    benchmark::AddCustomContext("simdjson_kernel", simdjson::get_active_implementation()->name());
    register_benchmarks();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;  // a history left behind in the temporary folder harms nothing
    fs::remove_all(histories_root(), ignored);
    return 0;
}

// A whole log through the reading window: the lines of two ranges that meet anywhere are the lines of the
// whole file, in order, and the same as read_log_lines gives. The first two bytes choose where they meet
// and how many more ranges to split the second into.

#include "recent/log_reader.hpp"

#include <string>
#include <vector>

#include "fuzz_check.hpp"

using namespace hub::recent;
using hub::fuzz::require;

namespace {

std::vector<std::string> lines_of(std::string_view block) {
    std::vector<std::string> lines;
    for (LogLines::iterator line(block), end; line != end; ++line) lines.emplace_back(*line);
    return lines;
}

bool read_range(LogReader& reader, const std::filesystem::path& file, std::uint64_t from, std::uint64_t to,
                std::vector<std::string>& lines) {
    return reader.for_each_block(
        file,
        [&](std::string_view block) {
            for (std::string& line : lines_of(block)) lines.push_back(std::move(line));
            return true;
        },
        LogReader::LineRange{.from = from, .to = to});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::string_view bytes = hub::fuzz::as_text(data + 2, size - 2);
    const std::filesystem::path file = hub::fuzz::scratch_file(bytes);

    std::vector<std::string> whole;
    for (std::string_view line : read_log_lines(file)) whole.emplace_back(line);

    LogReader reader;
    std::vector<std::string> in_one;
    require(reader.for_each_block(file,
                                  [&](std::string_view block) {
                                      for (std::string& line : lines_of(block)) in_one.push_back(std::move(line));
                                      return true;
                                  }),
            "the whole file does not read");
    require(in_one == whole, "the window's lines differ from the whole file's");

    // Ranges meeting at `cut`, the second split again at `cut + step`, `cut + 2 step`, ...
    const std::uint64_t cut = data[0] % (bytes.size() + 1);
    const std::uint64_t step = data[1] % 17 + 1;
    std::vector<std::string> in_ranges;
    LogReader windows[2];
    require(read_range(windows[0], file, 0, cut, in_ranges), "the first range does not read");
    for (std::uint64_t from = cut, turn = 1; from <= bytes.size(); from += step, ++turn) {
        const std::uint64_t to = from + step > bytes.size() ? UINT64_MAX : from + step;
        require(read_range(windows[turn % 2], file, from, to, in_ranges), "a range does not read");
        if (to == UINT64_MAX) break;
    }
    require(in_ranges == whole, "ranges that meet give other lines than the whole file");
    return 0;
}

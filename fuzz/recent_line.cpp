// A recent-documents log line: the quick scanner and the full parser give every line the same answer.
// The block reader takes the scanner's answer where it has one; parse_recent_entry always parses fully.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

#include "fuzz_check.hpp"
#include "recent/line_scanner.hpp"
#include "recent/log_line_parser.hpp"
#include "recent/log_reader.hpp"
#include "text/utf8.hpp"

using namespace hub::recent;
using hub::fuzz::require;

namespace {

bool same(const std::optional<RecentEntry>& a, const std::optional<RecentEntry>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || (a->app == b->app && a->path == b->path && a->title == b->title && a->opened == b->opened);
}

// The scanner alone, where it may run (UTF-8 text), against the full parser.
void check_scanner(LogLineParser& parser, std::string_view line) {
    if (!hub::text::is_utf8(line)) return;
    const PaddedLine padded(line);
    if (const auto texts = scan_members(padded, MemberNames<4>({"app", "path", "title", "opened"}))) {
        const auto full = parser.parse_recent_entry(padded);
        require(full.has_value(), "the scanner took a recent line the parser refuses");
        require(same(RecentEntry{(*texts)[0], (*texts)[1], (*texts)[2], (*texts)[3]}, full),
                "the scanner read a recent line otherwise than the parser");
    }
    if (const auto texts = scan_members(padded, MemberNames<2>({"path", "forget"}))) {
        const auto full = parser.parse_forget_entry(padded);
        require(full.has_value(), "the scanner took a forget line the parser refuses");
        require(full->path == (*texts)[0] && full->forget == (*texts)[1],
                "the scanner read a forget line otherwise than the parser");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Exactly the padding the readers promise, so that a read past it is caught.
    const auto block = std::make_unique<char[]>(size + line_padding);
    if (size > 0) std::memcpy(block.get(), data, size);
    std::memset(block.get() + size, 0, line_padding);
    const std::string_view text(block.get(), size);

    LogLineParser parser;
    LogLineParser full_parser;
    parser.parse_recent_entries(text, [&](std::string_view line, const std::optional<RecentEntry>& entry) {
        const PaddedLine padded(line);
        require(same(entry, full_parser.parse_recent_entry(padded)),
                "the block reader and the full parser disagree on a line");
        check_scanner(full_parser, line);
        return true;
    });
    return 0;
}

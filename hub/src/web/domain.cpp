#include "web/domain.hpp"

#include <vector>

#include "platform/idna.hpp"
#include "text/utf8.hpp"
#include "web/punycode.hpp"

namespace hub::web {

namespace {

using platform::IdnaOutcome;

constexpr std::string_view ace_prefix = "xn--";

bool is_ascii(std::u32string_view text) {
    for (char32_t c : text) {
        if (c > 0x7F) return false;
    }
    return true;
}

char32_t ascii_lower(char32_t c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

std::string ascii_lowercase(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) out.push_back(static_cast<char>(ascii_lower(c)));
    return out;
}

bool starts_with_ace_prefix(std::u32string_view label) {
    if (label.size() < ace_prefix.size()) return false;
    for (std::size_t i = 0; i < ace_prefix.size(); ++i) {
        if (ascii_lower(label[i]) != static_cast<char32_t>(ace_prefix[i])) return false;
    }
    return true;
}

template <class Separator>
std::vector<std::u32string_view> split(std::u32string_view text, Separator is_separator) {
    std::vector<std::u32string_view> pieces;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !is_separator(text[i])) continue;
        pieces.push_back(text.substr(start, i - start));
        start = i + 1;
    }
    return pieces;
}

// Labels of an answer, or of a name that needs no mapping, are separated by '.' alone.
bool is_full_stop(char32_t c) { return c == U'.'; }

// '.' and the full stops that IDNA mapping turns into one: ideographic, fullwidth, halfwidth ideographic.
bool is_label_separator(char32_t c) { return c == U'.' || c == 0x3002 || c == 0xFF0E || c == 0xFF61; }

// Plain ASCII names, the common case, need no IDNA processing: folding their case is all it would do.
bool needs_only_case_folding(std::u32string_view domain) {
    if (!is_ascii(domain)) return false;
    for (std::u32string_view label : split(domain, is_full_stop)) {
        if (starts_with_ace_prefix(label)) return false;
    }
    return true;
}

bool has_spelled_label(std::u32string_view domain) {
    for (std::u32string_view label : split(domain, is_label_separator)) {
        if (starts_with_ace_prefix(label)) return true;
    }
    return false;
}

// The Unicode form of a label the system converted: its "xn--" spelling decoded, or the ASCII label itself.
std::optional<std::u32string> unicode_form(std::string_view ascii) {
    if (ascii.substr(0, ace_prefix.size()) == ace_prefix) return punycode_decode(ascii.substr(ace_prefix.size()));
    return std::u32string(ascii.begin(), ascii.end());
}

bool is_ascii_alphanumeric(char32_t c) {
    return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

// 'ß' and final 'ς' stay as they are on the web; systems that still follow the older, transitional rules
// turn them into "ss" and 'σ'.
constexpr char32_t sharp_s = 0xDF;
constexpr char32_t final_sigma = 0x3C2;

bool is_deviation_character(char32_t c) { return c == sharp_s || c == final_sigma; }

bool has_deviation_character(std::u32string_view text) {
    for (char32_t c : text) {
        if (is_deviation_character(c)) return true;
    }
    return false;
}

// Code points the system may refuse or change although the web keeps them as they stand: '-' in any place,
// other ASCII punctuation next to non-ASCII letters ("ü{x"), symbols such as '☃' that IDNA2008 disallows,
// and the deviation characters. (Punctuation that no host may hold is refused after the conversion.)
bool is_kept_as_it_stands(char32_t c) {
    if (c < 0x80) return c != U'.' && !is_ascii_alphanumeric(c);
    return is_deviation_character(c) || platform::is_symbol_kept_in_names(c);
}

bool has_kept_code_point(std::u32string_view text) {
    for (char32_t c : text) {
        if (is_kept_as_it_stands(c)) return true;
    }
    return false;
}

// A label the system refused or would change for hyphens, punctuation, symbols or deviation characters:
// each piece between them goes through the system on its own, so mapping and validity still come from it;
// the mapped pieces and the kept code points are joined again and the whole label spelled anew.
std::optional<std::string> join_around_kept_code_points(std::u32string_view label) {
    std::u32string joined;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= label.size(); ++i) {
        if (i < label.size() && !is_kept_as_it_stands(label[i])) continue;
        const std::u32string_view piece = label.substr(start, i - start);
        if (is_ascii(piece)) {
            for (char32_t c : piece) joined.push_back(ascii_lower(c));
        } else {
            const platform::IdnaConversion converted = platform::domain_to_ascii(text::encode_utf8(piece));
            // A piece that maps to more than one label would split the label.
            if (converted.outcome != IdnaOutcome::converted || converted.ascii.find('.') != std::string::npos) {
                return std::nullopt;
            }
            const auto mapped = unicode_form(converted.ascii);
            if (!mapped) return std::nullopt;
            joined += *mapped;
        }
        if (i < label.size()) joined.push_back(label[i]);
        start = i + 1;
    }
    if (is_ascii(joined)) return ascii_lowercase(joined);
    const auto spelled = punycode_encode(joined);
    if (!spelled) return std::nullopt;
    return std::string(ace_prefix) + *spelled;
}

// A label written in Unicode (or plain ASCII).
std::optional<std::string> unicode_label_to_ascii(std::u32string_view label) {
    if (is_ascii(label)) return ascii_lowercase(label);
    if (has_deviation_character(label)) return join_around_kept_code_points(label);
    const platform::IdnaConversion converted = platform::domain_to_ascii(text::encode_utf8(label));
    switch (converted.outcome) {
        case IdnaOutcome::converted:
            return converted.ascii;
        case IdnaOutcome::refused_for_hyphens:
            return join_around_kept_code_points(label);
        case IdnaOutcome::refused:
            if (has_kept_code_point(label)) return join_around_kept_code_points(label);
            break;
        case IdnaOutcome::refused_for_length:
            break;
    }
    return std::nullopt;
}

// A label already spelled "xn--...": valid when it spells a label that is converted to exactly this spelling,
// so it needed no mapping and every part of it is valid. (Some systems pass such labels through unchecked.)
std::optional<std::string> check_spelled_label(std::u32string_view label) {
    if (!is_ascii(label)) return std::nullopt;
    const std::string spelled = ascii_lowercase(label);
    const auto decoded = punycode_decode(std::string_view(spelled).substr(ace_prefix.size()));
    if (!decoded || decoded->empty() || starts_with_ace_prefix(*decoded)) return std::nullopt;
    if (unicode_label_to_ascii(*decoded) != spelled) return std::nullopt;
    return spelled;
}

// The system's mapping can make a label "xn--..." that was not written so (a character it ignores before
// "xN--"), and it passes such a label on unchecked: each one in its answer must spell a label as above.
std::optional<std::string> with_spelled_labels_checked(std::optional<std::string> ascii) {
    if (!ascii) return ascii;
    const std::u32string labels(ascii->begin(), ascii->end());
    for (std::u32string_view label : split(labels, is_full_stop)) {
        if (starts_with_ace_prefix(label) && !check_spelled_label(label)) return std::nullopt;
    }
    return ascii;
}

std::optional<std::string> label_to_ascii(std::u32string_view label) {
    if (starts_with_ace_prefix(label)) return check_spelled_label(label);
    return with_spelled_labels_checked(unicode_label_to_ascii(label));
}

// Label by label, plain ASCII labels skip the system's DNS rules and only the labels that need IDNA go
// through it.
std::optional<std::string> convert_label_by_label(std::u32string_view domain) {
    std::string ascii;
    bool first = true;
    for (std::u32string_view label : split(domain, is_label_separator)) {
        if (!first) ascii.push_back('.');
        first = false;
        const auto converted = label_to_ascii(label);
        if (!converted) return std::nullopt;
        ascii += *converted;
    }
    return ascii;
}

std::optional<std::string> convert_with_system(std::u32string_view domain) {
    if (has_spelled_label(domain) || has_deviation_character(domain)) return convert_label_by_label(domain);
    const platform::IdnaConversion converted = platform::domain_to_ascii(text::encode_utf8(domain));
    switch (converted.outcome) {
        case IdnaOutcome::converted:
            return with_spelled_labels_checked(converted.ascii);
        case IdnaOutcome::refused_for_hyphens:
        case IdnaOutcome::refused_for_length:
            return convert_label_by_label(domain);
        case IdnaOutcome::refused:
            // Punctuation or symbols may be all the system objects to.
            if (has_kept_code_point(domain)) return convert_label_by_label(domain);
            break;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> domain_to_ascii(std::u32string_view domain) {
    auto ascii = needs_only_case_folding(domain) ? std::optional(ascii_lowercase(domain)) : convert_with_system(domain);
    if (!ascii || ascii->empty()) return std::nullopt;
    return ascii;
}

}  // namespace hub::web

// The address parser: one pass over the input's code points through a small state machine, the way
// browsers read addresses, so that "http:\\\\host\\a/../b" means here what it means to the browser.

#include <cstddef>
#include <cstdint>

#include "text/utf8.hpp"
#include "web/percent_encoding.hpp"
#include "web/url.hpp"
#include "web/url_host.hpp"

namespace hub::web {

namespace {

// Not a code point: stands for the position just past the input.
constexpr char32_t end_of_input = 0xFFFFFFFF;

bool is_ascii_alpha(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }

bool is_ascii_digit(char32_t c) { return c >= U'0' && c <= U'9'; }

char32_t ascii_lower(char32_t c) { return c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c; }

bool is_c0_control_or_space(char32_t c) { return c <= 0x20; }

bool is_tab_or_newline(char32_t c) { return c == U'\t' || c == U'\n' || c == U'\r'; }

// Leading and trailing controls and spaces go, and tabs and newlines anywhere: addresses copied out of
// text often carry them.
std::u32string cleaned_input(std::string_view input) {
    const std::u32string decoded = text::decode_utf8(input);
    std::size_t begin = 0;
    std::size_t end = decoded.size();
    while (begin < end && is_c0_control_or_space(decoded[begin])) ++begin;
    while (end > begin && is_c0_control_or_space(decoded[end - 1])) --end;
    std::u32string cleaned;
    cleaned.reserve(end - begin);
    for (std::size_t i = begin; i < end; ++i) {
        if (!is_tab_or_newline(decoded[i])) cleaned.push_back(decoded[i]);
    }
    return cleaned;
}

// Narrows text that must already be ASCII: the letters, digits and "+-." of a scheme, or a path
// segment that was escaped on its way into the buffer. Anything else would be cut to its low byte.
std::string to_ascii_string(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) out.push_back(static_cast<char>(c));
    return out;
}

std::optional<std::uint16_t> default_port(std::string_view scheme) {
    if (scheme == "http" || scheme == "ws") return 80;
    if (scheme == "https" || scheme == "wss") return 443;
    if (scheme == "ftp") return 21;
    return std::nullopt;
}

// "C:" or "C|": file addresses keep drive letters as the first path segment, never above it.
bool is_windows_drive_letter(std::u32string_view text) {
    return text.size() == 2 && is_ascii_alpha(text[0]) && (text[1] == U':' || text[1] == U'|');
}

// Tests finished segments of a record, where path() has already changed '|' to ':'. The functions
// around it that accept '|' test raw input.
bool is_normalised_windows_drive_letter(std::string_view segment) {
    return segment.size() == 2 && is_ascii_alpha(static_cast<unsigned char>(segment[0])) && segment[1] == ':';
}

// The letter must be the whole segment: "C:" and "C:/x" count, "C:x" does not.
bool starts_with_windows_drive_letter(std::u32string_view text) {
    if (text.size() < 2 || !is_windows_drive_letter(text.substr(0, 2))) return false;
    return text.size() == 2 || text[2] == U'/' || text[2] == U'\\' || text[2] == U'?' || text[2] == U'#';
}

bool equals_ignoring_ascii_case(std::u32string_view text, std::u32string_view lower_case) {
    if (text.size() != lower_case.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (ascii_lower(text[i]) != lower_case[i]) return false;
    }
    return true;
}

// Paths are stored without decoding, so the escaped spellings have to be recognised here and
// below. Otherwise "/a/%2e%2e/b" would keep a segment that a later reader takes for "..".
bool is_single_dot_segment(std::u32string_view segment) {
    return segment == U"." || equals_ignoring_ascii_case(segment, U"%2e");
}

bool is_double_dot_segment(std::u32string_view segment) {
    return segment == U".." || equals_ignoring_ascii_case(segment, U".%2e") ||
           equals_ignoring_ascii_case(segment, U"%2e.") || equals_ignoring_ascii_case(segment, U"%2e%2e");
}

// Where the parser stands in the address. The handler for a state reads one code point, may fill
// in part of the record, and may choose another state for the next step.
enum class State {
    scheme_start,
    scheme,
    no_scheme,
    special_relative_or_authority,
    path_or_authority,
    relative,
    relative_slash,
    special_authority_slashes,
    special_authority_ignore_slashes,
    authority,
    host,
    port,
    file,
    file_slash,
    file_host,
    path_start,
    path,
    opaque_path,
    query,
    fragment,
};

// Runs the state machine over the cleaned input. parse drives run_state, which calls the handler
// of the current state, and a handler returns false to refuse the address. The handlers share the
// position, the buffer and the record, so text left in the buffer passes to the next state. One
// object parses one input: parse moves the record out, and nothing resets the flags.
class AddressParser {
public:
    AddressParser(std::u32string input, const UrlRecord* base) : input_(std::move(input)), base_(base) {}

    std::optional<UrlRecord> parse() {
        const auto end = static_cast<std::ptrdiff_t>(input_.size());
        // The states get a turn at end_of_input too, so that the last host, port, segment or query
        // is stored. A state that calls reread_current there moves the position back below the
        // end, and the loop goes on until a state accepts the end.
        for (pointer_ = 0;; ++pointer_) {
            if (!run_state(current())) return std::nullopt;
            if (pointer_ >= end) break;
        }
        return std::move(url_);
    }

private:
    char32_t current() const {
        return pointer_ >= 0 && static_cast<std::size_t>(pointer_) < input_.size() ? input_[pointer_] : end_of_input;
    }

    std::u32string_view from_current() const {
        return std::u32string_view(input_).substr(static_cast<std::size_t>(pointer_));
    }

    bool remaining_starts_with(char32_t c) const {
        const auto next = static_cast<std::size_t>(pointer_ + 1);
        return next < input_.size() && input_[next] == c;
    }

    bool is_special() const { return is_special_scheme(url_.scheme); }

    // For special schemes a backslash counts as a slash. The answer depends on url_.scheme, which
    // is why relative() copies the base's scheme before asking.
    bool is_slash(char32_t c) const { return c == U'/' || (is_special() && c == U'\\'); }

    bool ends_authority(char32_t c) const { return c == end_of_input || is_slash(c) || c == U'?' || c == U'#'; }

    bool base_is_file() const { return base_ != nullptr && base_->scheme == "file"; }

    // Cancels the coming step of the loop in parse, so the next state sees the same code point.
    // The caller must also change the state, or the loop would never move on.
    void reread_current() { --pointer_; }

    // Sets the query to empty rather than absent, since "a?" has a query and "a" has none. This
    // also discards a query copied from the base.
    void start_query() {
        url_.query = "";
        state_ = State::query;
    }

    void start_fragment() {
        url_.fragment = "";
        state_ = State::fragment;
    }

    void copy_authority_from_base() {
        url_.username = base_->username;
        url_.password = base_->password;
        url_.host = base_->host;
        url_.port = base_->port;
    }

    // Drops the last segment, except a file address's drive letter, which ".." cannot climb above.
    void shorten_path() {
        if (url_.scheme == "file" && url_.path.size() == 1 && is_normalised_windows_drive_letter(url_.path[0])) {
            return;
        }
        // At the root there is nothing to drop, so "/../a" gives "/a".
        if (!url_.path.empty()) url_.path.pop_back();
    }

    bool run_state(char32_t c) {
        switch (state_) {
            case State::scheme_start:
                return scheme_start(c);
            case State::scheme:
                return scheme(c);
            case State::no_scheme:
                return no_scheme(c);
            case State::special_relative_or_authority:
                return special_relative_or_authority(c);
            case State::path_or_authority:
                return path_or_authority(c);
            case State::relative:
                return relative(c);
            case State::relative_slash:
                return relative_slash(c);
            case State::special_authority_slashes:
                return special_authority_slashes(c);
            case State::special_authority_ignore_slashes:
                return special_authority_ignore_slashes(c);
            case State::authority:
                return authority(c);
            case State::host:
                return host(c);
            case State::port:
                return port(c);
            case State::file:
                return file(c);
            case State::file_slash:
                return file_slash(c);
            case State::file_host:
                return file_host(c);
            case State::path_start:
                return path_start(c);
            case State::path:
                return path(c);
            case State::opaque_path:
                return opaque_path(c);
            case State::query:
                return query(c);
            case State::fragment:
                return fragment(c);
        }
        return false;
    }

    bool scheme_start(char32_t c) {
        if (is_ascii_alpha(c)) {
            buffer_.push_back(ascii_lower(c));
            state_ = State::scheme;
        } else {
            state_ = State::no_scheme;
            reread_current();
        }
        return true;
    }

    bool scheme(char32_t c) {
        if (is_ascii_alpha(c) || is_ascii_digit(c) || c == U'+' || c == U'-' || c == U'.') {
            buffer_.push_back(ascii_lower(c));
            return true;
        }
        if (c != U':') {
            // No scheme after all ("a/b", "?x"): read the whole input again as relative to the base.
            buffer_.clear();
            state_ = State::no_scheme;
            // The loop adds one, so reading restarts at index 0.
            pointer_ = -1;
            return true;
        }
        url_.scheme = to_ascii_string(buffer_);
        buffer_.clear();
        if (url_.scheme == "file") {
            state_ = State::file;
        } else if (is_special() && base_ != nullptr && base_->scheme == url_.scheme) {
            state_ = State::special_relative_or_authority;
        } else if (is_special()) {
            state_ = State::special_authority_slashes;
        } else if (remaining_starts_with(U'/')) {
            state_ = State::path_or_authority;
            ++pointer_;
        } else {
            url_.opaque_path = "";
            state_ = State::opaque_path;
        }
        return true;
    }

    bool no_scheme(char32_t c) {
        if (base_ == nullptr) return false;
        if (base_->opaque_path) {
            // "mailto:a" has nothing a relative reference could resolve against, except a new fragment.
            if (c != U'#') return false;
            url_.scheme = base_->scheme;
            url_.opaque_path = base_->opaque_path;
            url_.query = base_->query;
            start_fragment();
            return true;
        }
        state_ = base_is_file() ? State::file : State::relative;
        reread_current();
        return true;
    }

    bool special_relative_or_authority(char32_t c) {
        if (c == U'/' && remaining_starts_with(U'/')) {
            state_ = State::special_authority_ignore_slashes;
            ++pointer_;
        } else {
            state_ = State::relative;
            reread_current();
        }
        return true;
    }

    bool path_or_authority(char32_t c) {
        if (c == U'/') {
            state_ = State::authority;
        } else {
            state_ = State::path;
            reread_current();
        }
        return true;
    }

    // Resolves against the base part by part. An empty reference keeps the base's path and query,
    // "?q" replaces the query, "#f" keeps both, and other text replaces the last segment: "c"
    // against "/a/b?q" gives "/a/c". The base's fragment is not copied.
    bool relative(char32_t c) {
        url_.scheme = base_->scheme;
        if (is_slash(c)) {
            state_ = State::relative_slash;
            return true;
        }
        copy_authority_from_base();
        url_.path = base_->path;
        url_.query = base_->query;
        if (c == U'?') {
            start_query();
        } else if (c == U'#') {
            start_fragment();
        } else if (c != end_of_input) {
            url_.query.reset();
            shorten_path();
            state_ = State::path;
            reread_current();
        }
        return true;
    }

    // One slash keeps the base's host and starts a new path; a second one begins a new host.
    bool relative_slash(char32_t c) {
        if (is_special() && (c == U'/' || c == U'\\')) {
            state_ = State::special_authority_ignore_slashes;
        } else if (c == U'/') {
            state_ = State::authority;
        } else {
            copy_authority_from_base();
            state_ = State::path;
            reread_current();
        }
        return true;
    }

    bool special_authority_slashes(char32_t c) {
        state_ = State::special_authority_ignore_slashes;
        if (c == U'/' && remaining_starts_with(U'/')) {
            ++pointer_;
        } else {
            reread_current();
        }
        return true;
    }

    bool special_authority_ignore_slashes(char32_t c) {
        if (c != U'/' && c != U'\\') {
            state_ = State::authority;
            reread_current();
        }
        return true;
    }

    // Collects everything up to the end of the authority; each '@' turns what came before it into the
    // user name and password, so the last '@' is the one that separates them from the host.
    bool authority(char32_t c) {
        if (c == U'@') {
            // The earlier '@' was part of the credentials after all, so it goes back in escaped:
            // "a@b@h" gives the user name "a%40b" and the host "h". The userinfo set leaves '%'
            // alone, so it is not escaped twice.
            if (at_sign_seen_) buffer_.insert(0, U"%40");
            at_sign_seen_ = true;
            for (char32_t code_point : buffer_) {
                // The first ':' splits the name from the password; later ones are escaped into the
                // password.
                if (code_point == U':' && !password_token_seen_) {
                    password_token_seen_ = true;
                    continue;
                }
                append_percent_encoded(password_token_seen_ ? url_.password : url_.username, code_point,
                                       EncodeSet::userinfo);
            }
            buffer_.clear();
        } else if (ends_authority(c)) {
            if (at_sign_seen_ && buffer_.empty()) return false;
            // The host is read again from where it starts.
            pointer_ -= static_cast<std::ptrdiff_t>(buffer_.size()) + 1;
            buffer_.clear();
            state_ = State::host;
        } else {
            buffer_.push_back(c);
        }
        return true;
    }

    // Turns the buffer into the record's host and empties it for the states that follow.
    // Non-special schemes go by the opaque rule, which accepts an empty host; for special schemes
    // the callers deal with an empty buffer before they get here.
    bool take_host() {
        auto parsed = parse_host(buffer_, !is_special());
        if (!parsed) return false;
        url_.host = std::move(parsed);
        buffer_.clear();
        return true;
    }

    bool host(char32_t c) {
        if (c == U':' && !inside_brackets_) {
            if (buffer_.empty()) return false;
            if (!take_host()) return false;
            state_ = State::port;
        } else if (ends_authority(c)) {
            reread_current();
            if (is_special() && buffer_.empty()) return false;
            if (!take_host()) return false;
            state_ = State::path_start;
        } else {
            // A ':' between brackets belongs to an IPv6 address, not before a port.
            if (c == U'[') inside_brackets_ = true;
            if (c == U']') inside_brackets_ = false;
            buffer_.push_back(c);
        }
        return true;
    }

    bool port(char32_t c) {
        if (is_ascii_digit(c)) {
            buffer_.push_back(c);
            return true;
        }
        if (!ends_authority(c)) return false;
        if (!buffer_.empty()) {
            std::uint32_t number = 0;
            for (char32_t digit : buffer_) {
                number = number * 10 + (digit - U'0');
                // Tested after each digit, so a long run of digits cannot overflow. Leading zeros
                // do no harm: "0080" is 80.
                if (number > 65535) return false;
            }
            const auto value = static_cast<std::uint16_t>(number);
            // Dropping the default port gives ":443" and no port the same record for https. For a
            // scheme without a default the comparison is false and the port is kept.
            if (value == default_port(url_.scheme)) {
                url_.port.reset();
            } else {
                url_.port = value;
            }
            buffer_.clear();
        }
        state_ = State::path_start;
        reread_current();
        return true;
    }

    // Starts with an empty host, which stays unless a file base or file_host replaces it. A base
    // of another scheme is ignored, so "file:x" then becomes the path "/x".
    bool file(char32_t c) {
        url_.scheme = "file";
        url_.host = "";
        if (c == U'/' || c == U'\\') {
            state_ = State::file_slash;
            return true;
        }
        if (!base_is_file()) {
            state_ = State::path;
            reread_current();
            return true;
        }
        url_.host = base_->host;
        url_.path = base_->path;
        url_.query = base_->query;
        if (c == U'?') {
            start_query();
        } else if (c == U'#') {
            start_fragment();
        } else if (c != end_of_input) {
            url_.query.reset();
            // A new drive letter replaces the base's whole path rather than joining it.
            if (starts_with_windows_drive_letter(from_current())) {
                url_.path.clear();
            } else {
                shorten_path();
            }
            state_ = State::path;
            reread_current();
        }
        return true;
    }

    bool file_slash(char32_t c) {
        if (c == U'/' || c == U'\\') {
            state_ = State::file_host;
            return true;
        }
        if (base_is_file()) {
            url_.host = base_->host;
            // "/x" against "file:///C:/a" stays on drive C.
            if (!starts_with_windows_drive_letter(from_current()) && !base_->path.empty() &&
                is_normalised_windows_drive_letter(base_->path.front())) {
                url_.path.push_back(base_->path.front());
            }
        }
        state_ = State::path;
        reread_current();
        return true;
    }

    // Collects up to a slash, '?', '#' or the end. There is no step for credentials or a port
    // here, so '@' and ':' stay in the text handed to take_host.
    bool file_host(char32_t c) {
        if (c != end_of_input && c != U'/' && c != U'\\' && c != U'?' && c != U'#') {
            buffer_.push_back(c);
            return true;
        }
        reread_current();
        if (is_windows_drive_letter(buffer_)) {
            // "file://C:/x" names a drive, not a host: the buffer becomes the first path segment.
            state_ = State::path;
        } else if (buffer_.empty()) {
            url_.host = "";
            state_ = State::path_start;
        } else {
            if (!take_host()) return false;
            if (url_.host == "localhost") url_.host = "";
            state_ = State::path_start;
        }
        return true;
    }

    bool path_start(char32_t c) {
        if (is_special()) {
            state_ = State::path;
            if (c != U'/' && c != U'\\') reread_current();
        } else if (c == U'?') {
            start_query();
        } else if (c == U'#') {
            start_fragment();
        } else if (c != end_of_input) {
            state_ = State::path;
            if (c != U'/') reread_current();
        }
        return true;
    }

    // Collects one segment in the buffer, escaped as it arrives, and stores it at a slash, '?',
    // '#' or the end. For "/a/b/../c" the list grows to a, b, shrinks to a, and ends as a, c.
    bool path(char32_t c) {
        const bool slash = is_slash(c);
        if (c != end_of_input && !slash && c != U'?' && c != U'#') {
            std::string encoded;
            append_percent_encoded(encoded, c, EncodeSet::path);
            buffer_.append(encoded.begin(), encoded.end());
            return true;
        }
        // '.' and '%' are not in the path set, so the dot spellings reach this test as they were
        // written.
        if (is_double_dot_segment(buffer_)) {
            shorten_path();
            // "/a/.." names the directory "/", so the path keeps a final empty segment.
            if (!slash) url_.path.emplace_back();
        } else if (is_single_dot_segment(buffer_)) {
            if (!slash) url_.path.emplace_back();
        } else {
            if (url_.scheme == "file" && url_.path.empty() && is_windows_drive_letter(buffer_)) buffer_[1] = U':';
            url_.path.push_back(to_ascii_string(buffer_));
        }
        buffer_.clear();
        if (c == U'?') start_query();
        if (c == U'#') start_fragment();
        return true;
    }

    // The text is not split into segments, so "mailto:a/../b" keeps its dots. Spaces inside it
    // stay too, since they are not in the c0_control set.
    bool opaque_path(char32_t c) {
        if (c == U'?') {
            start_query();
        } else if (c == U'#') {
            start_fragment();
        } else if (c != end_of_input) {
            append_percent_encoded(*url_.opaque_path, c, EncodeSet::c0_control);
        }
        return true;
    }

    // Gathers the query raw and escapes it in one go at '#' or the end. A '?' inside it is
    // ordinary text, and existing escapes are left alone.
    bool query(char32_t c) {
        if (c != end_of_input && c != U'#') {
            buffer_.push_back(c);
            return true;
        }
        // Special schemes also escape "'", which their servers have long been handed escaped.
        *url_.query += percent_encode(buffer_, is_special() ? EncodeSet::special_query : EncodeSet::query);
        buffer_.clear();
        if (c == U'#') start_fragment();
        return true;
    }

    // Only the end of the input ends a fragment, so a further '#' is kept as part of it.
    bool fragment(char32_t c) {
        if (c != end_of_input) append_percent_encoded(*url_.fragment, c, EncodeSet::fragment);
        return true;
    }

    std::u32string input_;
    // Not owned, and null without a base; it must outlive parse. The relative states use it
    // without a test, because they are entered only when there is a base.
    const UrlRecord* base_;
    UrlRecord url_;
    State state_ = State::scheme_start;
    // Text collected for the part being read: raw for the authority, host and query, already
    // escaped for path segments.
    std::u32string buffer_;
    bool at_sign_seen_ = false;
    bool inside_brackets_ = false;
    bool password_token_seen_ = false;
    // Signed, because a restart or reread at the first code point sets it to -1 until the loop
    // adds one.
    std::ptrdiff_t pointer_ = 0;
};

}  // namespace

std::optional<Url> parse_url(std::string_view input, const Url* base) {
    auto record = AddressParser(cleaned_input(input), base != nullptr ? &base->record() : nullptr).parse();
    if (!record) return std::nullopt;
    return Url(std::move(*record));
}

// The base is parsed first and on its own, so a relative or invalid base gives nothing even when
// `input` is a complete address.
std::optional<Url> parse_url(std::string_view input, std::string_view base) {
    const auto base_url = parse_url(base);
    if (!base_url) return std::nullopt;
    return parse_url(input, &*base_url);
}

}  // namespace hub::web

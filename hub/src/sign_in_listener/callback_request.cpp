#include "sign_in_listener/callback_request.hpp"

#include <string>

#include "text/percent_decoding.hpp"
#include "text/utf8.hpp"

namespace hub::sign_in_listener {

namespace {

// The byte where the white-space character at `at` ends, or `at` itself when none starts there.
std::size_t white_space_end(std::string_view text, std::size_t at) {
    const text::Decoded decoded = text::decode_at(text, at);
    return decoded.well_formed && text::is_white_space(decoded.code_point) ? at + decoded.length : at;
}

std::size_t skip_white_space(std::string_view text, std::size_t at) {
    for (std::size_t next; at < text.size() && (next = white_space_end(text, at)) != at;) at = next;
    return at;
}

// The word that starts at `at` and the byte after it; a word ends at Unicode white space.
std::string_view word_at(std::string_view text, std::size_t& at) {
    const std::size_t start = at;
    while (at < text.size() && white_space_end(text, at) == at) at += text::decode_at(text, at).length;
    return text.substr(start, at - start);
}

// The second word of the line; empty when there is none.
std::string_view request_target(std::string_view line) {
    std::size_t at = skip_white_space(line, 0);
    word_at(line, at);  // the method, not examined
    at = skip_white_space(line, at);
    return word_at(line, at);
}

// Form decoding: "+" is a space, "%XX" the byte it names, any other "%" itself; then the bytes as UTF-8.
std::string decode_value(std::string_view value) {
    std::string spaced(value);
    for (char& c : spaced) {
        if (c == '+') c = ' ';
    }
    return text::encode_utf8(text::decode_utf8(text::percent_decode(spaced)));
}

void keep(Callback& callback, std::string_view key, std::string_view value) {
    if (key == "code") {
        callback.code = decode_value(value);
    } else if (key == "state") {
        callback.state = decode_value(value);
    } else if (key == "error") {
        callback.error = decode_value(value);
    }
}

}  // namespace

Callback parse_callback_request(std::string_view line) {
    const std::string_view target = request_target(line);
    const std::size_t question = target.find('?');
    Callback callback;
    if (question == std::string_view::npos) return callback;
    std::string_view query = target.substr(question + 1);
    for (;;) {
        const std::size_t amp = query.find('&');
        const std::string_view piece = query.substr(0, amp);
        if (const std::size_t equals = piece.find('='); equals != std::string_view::npos) {
            keep(callback, piece.substr(0, equals), piece.substr(equals + 1));
        }
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return callback;
}

}  // namespace hub::sign_in_listener

#pragma once
// Percent-encoding for web addresses: which code points each part of an address must escape. (Decoding is
// text::percent_decode.)

#include <string>
#include <string_view>

namespace hub::web {

// Each set contains the one before it in this list, except that special_query and path both build on query.
enum class EncodeSet {
    c0_control,     // controls and everything past '~': opaque paths and hosts
    fragment,       // + space " < > `
    query,          // + space " # < >
    special_query,  // query + '   (queries of http, https, ws, wss, ftp and file addresses)
    path,           // query + ? ` { }
    userinfo,       // path + / : ; = @ [ \ ] ^ |
    component,      // userinfo + $ % & + ,
};

bool is_in_encode_set(char32_t code_point, EncodeSet set);

// Appends the code point, as "%XX" for each of its UTF-8 bytes when it is in the set, as itself otherwise.
void append_percent_encoded(std::string& out, char32_t code_point, EncodeSet set);

std::string percent_encode(std::u32string_view text, EncodeSet set);

}  // namespace hub::web

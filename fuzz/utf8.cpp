// UTF-8: the vector check and the portable one agree, and both agree with decoding a character at a time;
// decoding and encoding again gives well-formed text back unchanged.

#include "text/utf8.hpp"

#include "fuzz_check.hpp"
#include "text/utf8_portable.hpp"

using namespace hub::text;
using hub::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = hub::fuzz::as_text(data, size);
    const bool checked = is_utf8(bytes);
    require(checked == is_utf8_portable(bytes), "the vector and the portable UTF-8 checks disagree");

    // Every character is decoded even after a bad one, so the bounds below are checked over the
    // whole input; empty input stays true.
    bool decodes = true;
    for (std::size_t at = 0; at < bytes.size();) {
        const Decoded decoded = decode_at(bytes, at);
        // The loop moves on only by this length: zero would hold it in place for ever, and too
        // long a one would carry it past the end.
        require(decoded.length >= 1 && decoded.length <= 4 && at + decoded.length <= bytes.size(),
                "a character's length is out of the text");
        // The converse is not required, since well-formed text may itself contain the replacement
        // character.
        require(decoded.well_formed || decoded.code_point == replacement_character, "an ill-formed sequence decoded");
        decodes = decodes && decoded.well_formed;
        at += decoded.length;
    }
    require(decodes == checked, "the UTF-8 check and decoding disagree");

    const std::u32string code_points = decode_utf8(bytes);
    const std::string encoded = encode_utf8(code_points);
    require(is_utf8(encoded), "decoded text encodes to ill-formed UTF-8");
    // Only well-formed input has to return byte for byte, because ill-formed sequences decode to
    // the replacement character and their own bytes are lost.
    require(!checked || encoded == bytes, "well-formed text does not come back");
    const std::string_view trimmed = trim_white_space(bytes);
    require(trimmed.size() <= bytes.size() && (trimmed.empty() == is_blank(bytes)), "trimming and blankness disagree");
    return 0;
}

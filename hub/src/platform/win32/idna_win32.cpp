#include <windows.h>

#include <string>

#include "platform/idna.hpp"
#include "platform/win32/utf16.hpp"

namespace hub::platform {

namespace {

bool is_label_separator(wchar_t c) {
    // The full stops that IDNA mapping turns into '.': ideographic, fullwidth and halfwidth ideographic.
    return c == L'.' || c == L'\u3002' || c == L'\uFF0E' || c == L'\uFF61';
}

bool breaks_hyphen_rules(std::wstring_view label) {
    if (label.empty()) return false;
    return label.front() == L'-' || label.back() == L'-' || (label.size() >= 4 && label.substr(2, 2) == L"--");
}

// IdnToAscii reports every refusal as ERROR_INVALID_NAME. The two kinds the caller can work around are read
// off the name itself; the caller's retry goes through IdnToAscii again, piece by piece.
IdnaOutcome refusal_kind(std::wstring_view name) {
    bool too_long = name.size() > 253;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i < name.size() && !is_label_separator(name[i])) continue;
        const std::wstring_view label = name.substr(start, i - start);
        if (breaks_hyphen_rules(label)) return IdnaOutcome::refused_for_hyphens;
        too_long = too_long || label.size() > 63;
        start = i + 1;
    }
    return too_long ? IdnaOutcome::refused_for_length : IdnaOutcome::refused;
}

bool is_symbol_or_punctuation(const std::wstring& text) {
    WORD type1 = 0;
    WORD type3 = 0;
    if (!GetStringTypeW(CT_CTYPE1, text.data(), 1, &type1) || !GetStringTypeW(CT_CTYPE3, text.data(), 1, &type3)) {
        return false;
    }
    if ((type1 & (C1_ALPHA | C1_DIGIT | C1_SPACE | C1_CNTRL)) != 0) return false;
    return (type1 & C1_PUNCT) != 0 || (type3 & C3_SYMBOL) != 0;
}

bool is_left_alone_by_compatibility_normalisation(const std::wstring& text) {
    wchar_t normalised[8];
    const int length = NormalizeString(NormalizationKC, text.data(), static_cast<int>(text.size()), normalised, 8);
    return length == static_cast<int>(text.size()) &&
           std::wstring(normalised, static_cast<std::size_t>(length)) == text;
}

bool is_left_alone_by_lower_casing(const std::wstring& text) {
    wchar_t lowered[8];
    const int length = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_LOWERCASE, text.data(), static_cast<int>(text.size()),
                                     lowered, 8, nullptr, nullptr, 0);
    return length == static_cast<int>(text.size()) && std::wstring(lowered, static_cast<std::size_t>(length)) == text;
}

}  // namespace

IdnaConversion domain_to_ascii(std::string_view domain) {
    const std::wstring wide = widen(domain);
    if (wide.empty()) return {IdnaOutcome::converted, {}};
    const int size = static_cast<int>(wide.size());
    const int needed = IdnToAscii(0, wide.data(), size, nullptr, 0);
    if (needed <= 0) return {refusal_kind(wide), {}};
    std::wstring ascii(static_cast<std::size_t>(needed), L'\0');
    if (IdnToAscii(0, wide.data(), size, ascii.data(), needed) <= 0) return {refusal_kind(wide), {}};
    IdnaConversion conversion{IdnaOutcome::converted, {}};
    conversion.ascii.reserve(ascii.size());
    for (wchar_t c : ascii) {
        // The output is ASCII by contract; anything else means the system let something through unconverted.
        if (c > 0x7F) return {};
        // Older systems map case only inside the labels they convert; the web form is lower case throughout.
        const char byte = static_cast<char>(c);
        conversion.ascii.push_back(byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte);
    }
    return conversion;
}

bool is_symbol_kept_in_names(char32_t code_point) {
    // The character types describe single UTF-16 units: code points past the first plane (most emoji) are
    // left to IdnToAscii's own verdict.
    if (code_point < 0x80 || code_point >= 0x10000 || (code_point >= 0xD800 && code_point <= 0xDFFF)) return false;
    // Symbols the web refuses all the same: ideographic description characters, the object and
    // replacement characters.
    if ((code_point >= 0x2FF0 && code_point <= 0x2FFF) || code_point == 0x31EF || code_point == 0xFFFC ||
        code_point == 0xFFFD) {
        return false;
    }
    const std::wstring text(1, static_cast<wchar_t>(code_point));
    return is_symbol_or_punctuation(text) && is_left_alone_by_compatibility_normalisation(text) &&
           is_left_alone_by_lower_casing(text);
}

}  // namespace hub::platform

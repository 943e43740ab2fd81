#include <idn2.h>
#include <unicase.h>
#include <unictype.h>
#include <uninorm.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/idna.hpp"

namespace hub::platform {

namespace {

IdnaOutcome outcome_of(int code) {
    switch (code) {
        case IDN2_OK:
            return IdnaOutcome::converted;
        case IDN2_HYPHEN_STARTEND:
        case IDN2_2HYPHEN:
            return IdnaOutcome::refused_for_hyphens;
        case IDN2_TOO_BIG_LABEL:
        case IDN2_TOO_BIG_DOMAIN:
            return IdnaOutcome::refused_for_length;
        default:
            return IdnaOutcome::refused;
    }
}

bool is_left_alone_by_compatibility_normalisation(char32_t code_point) {
    const std::uint32_t single = code_point;
    std::size_t length = 0;
    std::uint32_t* normalised = u32_normalize(UNINORM_NFKC, &single, 1, nullptr, &length);
    const std::unique_ptr<std::uint32_t, decltype(&std::free)> owned(normalised, &std::free);
    return normalised != nullptr && length == 1 && normalised[0] == code_point;
}

}  // namespace

IdnaConversion domain_to_ascii(std::string_view domain) {
    // The library reads a NUL-terminated string: an embedded NUL would silently cut the name short.
    if (domain.find('\0') != std::string_view::npos) return {};
    const std::string text(domain);
    char* output = nullptr;
    // Nontransitional processing keeps 'ß' and the joiners as they are; without IDN2_USE_STD3_ASCII_RULES
    // the library leaves characters such as '_' alone, as web addresses need.
    const int code = idn2_to_ascii_8z(text.c_str(), &output, IDN2_NONTRANSITIONAL);
    const std::unique_ptr<char, decltype(&std::free)> owned(output, &std::free);
    IdnaConversion conversion{outcome_of(code), {}};
    if (conversion.outcome == IdnaOutcome::converted && output != nullptr) conversion.ascii = output;
    return conversion;
}

bool is_symbol_kept_in_names(char32_t code_point) {
    if (code_point < 0x80) return false;
    // Symbols the web refuses all the same: ideographic description characters, the object and
    // replacement characters.
    if ((code_point >= 0x2FF0 && code_point <= 0x2FFF) || code_point == 0x31EF || code_point == 0xFFFC ||
        code_point == 0xFFFD) {
        return false;
    }
    if (!uc_is_general_category(code_point, UC_CATEGORY_S) && !uc_is_general_category(code_point, UC_CATEGORY_P)) {
        return false;
    }
    return uc_tolower(code_point) == code_point && is_left_alone_by_compatibility_normalisation(code_point);
}

}  // namespace hub::platform

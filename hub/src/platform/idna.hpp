#pragma once
// Internationalised domain names to their ASCII form, by the system's own IDNA library (libidn2 on POSIX,
// IdnToAscii on Windows). The web address parser asks for the lenient web processing: nontransitional
// mapping, no STD3 character rules, no hyphen rules, no DNS length limits. DNS-minded libraries refuse some of
// what that accepts; the refusal says which kind, so the caller can rebuild the name from pieces the library
// does accept.

#include <string>
#include <string_view>

namespace hub::platform {

enum class IdnaOutcome {
    converted,
    refused_for_hyphens,  // a label starts or ends with '-', or has "--" in its third and fourth places
    refused_for_length,   // a label longer than 63 bytes, or a name longer than 253
    refused,              // anything else: the web rules refuse it too
};

struct IdnaConversion {
    IdnaOutcome outcome = IdnaOutcome::refused;
    std::string ascii;  // when converted: the lower-case ASCII form, labels separated by '.'
};

// `domain` is UTF-8 text.
IdnaConversion domain_to_ascii(std::string_view domain);

// Symbols and punctuation that IDNA2008 libraries refuse but the web keeps in names as they stand ('☃',
// '¡', emoji): those that compatibility normalisation and lower-casing leave alone. The caller converts the
// rest of such a label through domain_to_ascii and keeps these code points.
bool is_symbol_kept_in_names(char32_t code_point);

}  // namespace hub::platform

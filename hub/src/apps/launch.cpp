#include "apps/launch.hpp"

#include <filesystem>
#include <vector>

#include "apps/discovery.hpp"
#include "apps/document_path.hpp"
#include "platform/platform.hpp"
#include "platform/process.hpp"

namespace hub::apps {

namespace {

// UTF-8 without overlong forms, surrogates or code points past U+10FFFF. Unused where the system's
// text is UTF-16.
[[maybe_unused]] bool is_valid_utf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        char32_t code_point = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code_point = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code_point = lead & 0x0Fu;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code_point = lead & 0x07u;
        } else {
            return false;
        }
        if (text.size() - i < length) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0u) != 0x80u) return false;
            code_point = (code_point << 6) | (next & 0x3Fu);
        }
        const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code_point < smallest[length] || code_point > 0x10FFFF) return false;
        if (code_point >= 0xD800 && code_point <= 0xDFFF) return false;
        i += length;
    }
    return true;
}

// UTF-16 in which every surrogate is half of a pair.
template <class Char>
bool is_valid_utf16(std::basic_string_view<Char> text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto unit = static_cast<char32_t>(text[i]);
        if (unit >= 0xDC00 && unit <= 0xDFFF) return false;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (i + 1 == text.size()) return false;
            const auto low = static_cast<char32_t>(text[i + 1]);
            if (low < 0xDC00 || low > 0xDFFF) return false;
            ++i;
        }
    }
    return true;
}

// The system hands environment values over as bytes (POSIX) or UTF-16 (Windows).
template <class Char>
bool is_valid_unicode(std::basic_string_view<Char> text) {
    if constexpr (sizeof(Char) == 1) {
        return is_valid_utf8(text);
    } else {
        return is_valid_utf16(text);
    }
}

// A variable's value as text: nothing when it is not set or not valid Unicode.
std::optional<std::string> environment_text(std::string_view name) {
    const std::optional<platform::OsString> value = platform::environment_variable(name);
    if (!value || !is_valid_unicode(std::basic_string_view(value->data(), value->size()))) return std::nullopt;
    const std::u8string text = std::filesystem::path(*value).u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace

Result<void> launch_app(std::string_view slug) {
    const CatalogueEntry* entry = find_app(slug);
    if (entry == nullptr) return fail("Ulvanor does not recognise that application");
    return start_app(*entry, std::nullopt);
}

Result<void> start_app(const CatalogueEntry& entry, std::optional<std::string_view> document) {
    const std::string name(entry.name);
    const std::optional<std::filesystem::path> executable = find_executable(entry);
    if (!executable) return fail(name + " is not installed");
    // The recent list hands on only such paths; anything else would be read as another file or an option.
    if (document && !is_document_path(*document)) return fail("Could not open " + name + ": not a document path");

    std::vector<std::string> arguments;
    if (document) arguments.emplace_back(*document);
    if (auto started = platform::start_process(*executable, arguments); !started) {
        return fail("Could not open " + name + ": " + started.error());
    }
    return {};
}

std::string local_user() {
    // USER decides whenever it is usable, even when empty; USERNAME is asked only when it is not.
    for (const std::string_view variable : {"USER", "USERNAME"}) {
        if (std::optional<std::string> name = environment_text(variable)) {
            return name->empty() ? "there" : *name;
        }
    }
    return "there";
}

}  // namespace hub::apps

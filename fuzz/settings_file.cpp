// The settings file loader: any file reads as an object, and the object written as the store writes it
// reads back the same. Also the damaged-copy cleaner, which reads a text no parser took.

#include "core/json.hpp"
#include "fuzz_check.hpp"
#include "settings/settings_store.hpp"

using namespace hub::settings;
using hub::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = hub::fuzz::as_text(data, size);
    const hub::Json loaded = load_settings(hub::fuzz::scratch_file(bytes));
    require(loaded.is_object(), "settings that are not an object");
    const std::string written = written_form(loaded);
    // Compared as written: the file sorts its members, and the loaded object keeps the order it read.
    require(written_form(load_settings(hub::fuzz::scratch_file(written))) == written,
            "written settings read back otherwise");

    const auto [key, text] = hub::fuzz::two_parts(bytes);
    if (const auto emptied = without_text_values(text, key)) {
        require(emptied->size() < text.size(), "emptying a text value lengthened the copy");
        require(!without_text_values(*emptied, key).has_value(), "a text value left after emptying");
    }
    return 0;
}

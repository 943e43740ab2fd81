#pragma once
// Starting suite applications, with or without a document, and naming the person at the keyboard.

#include <optional>
#include <string>
#include <string_view>

#include "apps/catalogue.hpp"
#include "bridge/command_table.hpp"
#include "core/result.hpp"

namespace hub::apps {

// The catalogue's application with exactly this slug, started with no document.
// Fails with "Ulvanor does not recognise that application", or as start_app does.
Result<void> launch_app(std::string_view slug);

// Starts the application's executable, found afresh, with the document path (unchanged) as its single
// argument when one is given. The Hub neither waits for the process nor keeps a handle to it.
// A document must be an absolute path without NUL characters (is_document_path).
// Fails with "<name> is not installed", "Could not open <name>: not a document path" or
// "Could not open <name>: <system text> (os error N)".
Result<void> start_app(const CatalogueEntry& entry, std::optional<std::string_view> document);

// The name the page greets: USER, else USERNAME; "there" when neither gives one.
std::string local_user();

}  // namespace hub::apps

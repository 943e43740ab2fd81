#pragma once
// Showing a file or folder to the person in their file manager. Failures as platform.hpp says.

#include <filesystem>

#include "core/result.hpp"

namespace hub::platform {

// Opens the item's folder in the file manager with the item selected: on Linux through the desktop's file
// manager interface on the session bus (org.freedesktop.FileManager1 ShowItems, which the common file
// managers answer); when no file manager answers there, the folder is opened with the desktop's handler
// (xdg-open) without selecting anything. On Windows, the shell's open-folder-and-select call. Waits for
// nothing beyond the request; fails when neither way could be started.
Result<void> show_in_file_manager(const std::filesystem::path& item);

}  // namespace hub::platform

// Explorer's "show in folder": the shell opens the item's folder (or brings its window forward) and selects
// the item.

#include <windows.h>

#include <shlobj.h>

#include <string>

#include "platform/file_manager.hpp"
#include "platform/os_error.hpp"

namespace hub::platform {

namespace {

// The shell's item names do not take the extended-length prefix that final paths carry.
std::wstring shell_form(const std::wstring& path) {
    if (path.starts_with(L"\\\\?\\UNC\\")) return L"\\\\" + path.substr(8);
    if (path.starts_with(L"\\\\?\\")) return path.substr(4);
    return path;
}

// The shell reports failures as HRESULTs; those that wrap a system error read as that error.
Error shell_failure(HRESULT result) {
    if (HRESULT_FACILITY(result) == FACILITY_WIN32) return os_failure(HRESULT_CODE(result));
    return os_failure(static_cast<int>(result));
}

}  // namespace

// FIXME: built by the Windows build but not exercised under Wine yet: Wine's shell opens its own file
// manager window, and no test watches for it.
Result<void> show_in_file_manager(const std::filesystem::path& item) {
    // The call runs on a worker thread that may not have COM yet; a thread that already has it keeps its
    // own apartment.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    PIDLIST_ABSOLUTE list = ILCreateFromPathW(shell_form(item.native()).c_str());
    HRESULT result = E_FAIL;
    if (list == nullptr) {
        result = HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    } else {
        result = SHOpenFolderAndSelectItems(list, 0, nullptr, 0);
        ILFree(list);
    }
    if (SUCCEEDED(com)) CoUninitialize();
    if (FAILED(result)) return shell_failure(result);
    return {};
}

}  // namespace hub::platform

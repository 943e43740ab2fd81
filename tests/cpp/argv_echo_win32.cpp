// A Windows program that tells what it was started with, for the tests of starting processes: its
// arguments as the C runtime parsed them from its command line, its working folder, and for each handle
// value listed in ULVANOR_ARGV_ECHO_HANDLES (decimal, comma-separated) the file it names here or null,
// as one JSON object in the file named by ULVANOR_ARGV_ECHO_RECORD; and a line on its standard output.
#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace {

std::string utf8(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), bytes, nullptr, nullptr);
    return text;
}

// The file behind a handle value of this process, or null when the value names no open file here.
nlohmann::ordered_json file_of(std::uintptr_t value) {
    const HANDLE handle = reinterpret_cast<HANDLE>(value);
    DWORD flags = 0;
    if (!GetHandleInformation(handle, &flags) || GetFileType(handle) != FILE_TYPE_DISK) return nullptr;
    std::wstring path(32768, L'\0');
    const DWORD length = GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()), 0);
    if (length == 0 || length >= path.size()) return nullptr;
    path.resize(length);
    return utf8(path);
}

nlohmann::ordered_json listed_handles() {
    nlohmann::ordered_json files = nlohmann::ordered_json::object();
    const wchar_t* listed = _wgetenv(L"ULVANOR_ARGV_ECHO_HANDLES");
    if (listed == nullptr) return files;
    std::wstringstream values(listed);
    for (std::wstring value; std::getline(values, value, L',');) {
        files[utf8(value)] = file_of(static_cast<std::uintptr_t>(std::stoull(value)));
    }
    return files;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::string said = "argv-echo ran\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), said.data(), static_cast<DWORD>(said.size()), &written, nullptr);

    const wchar_t* record = _wgetenv(L"ULVANOR_ARGV_ECHO_RECORD");
    if (record == nullptr) return 2;
    nlohmann::ordered_json arguments = nlohmann::ordered_json::array();
    for (int i = 1; i < argc; ++i) arguments.push_back(utf8(argv[i]));
    const nlohmann::ordered_json run{
        {"argv", arguments}, {"cwd", utf8(std::filesystem::current_path().native())}, {"handles", listed_handles()}};
    // Written under another name and then renamed, so a reader never sees half of it.
    const std::filesystem::path partial = std::filesystem::path(record).concat(L".partial");
    {
        std::ofstream out(partial, std::ios::binary);
        out << run.dump() << "\n";
    }
    std::filesystem::rename(partial, record);
    return 0;
}

// A Windows program that tells what it was started with, for the tests of starting processes: its
// arguments as the C runtime parsed them from its command line, and its working folder, as one JSON
// object in the file named by ULVANOR_ARGV_ECHO_RECORD; and a line on its standard output.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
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

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::string said = "argv-echo ran\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), said.data(), static_cast<DWORD>(said.size()), &written, nullptr);

    const wchar_t* record = _wgetenv(L"ULVANOR_ARGV_ECHO_RECORD");
    if (record == nullptr) return 2;
    nlohmann::ordered_json arguments = nlohmann::ordered_json::array();
    for (int i = 1; i < argc; ++i) arguments.push_back(utf8(argv[i]));
    const nlohmann::ordered_json run{{"argv", arguments}, {"cwd", utf8(std::filesystem::current_path().native())}};
    // Written under another name and then renamed, so a reader never sees half of it.
    const std::filesystem::path partial = std::filesystem::path(record).concat(L".partial");
    {
        std::ofstream out(partial, std::ios::binary);
        out << run.dump() << "\n";
    }
    std::filesystem::rename(partial, record);
    return 0;
}

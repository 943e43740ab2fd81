#include <windows.h>

#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/os_error.hpp"
#include "platform/process.hpp"
#include "platform/win32/utf16.hpp"
#include "platform/windows_command_line.hpp"

namespace hub::platform {

namespace {

// Our standard input, output and error, duplicated as inheritable for the length of one start. A child
// receives only handles marked inheritable, and ours need not be (a console's, a redirected file's).
// Absent ones (a windowed Hub usually has none) are passed on as they are: the child has none either.
class InheritableStandardHandles {
public:
    InheritableStandardHandles() {
        const std::array<DWORD, 3> which{STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
        const HANDLE self = GetCurrentProcess();
        for (std::size_t i = 0; i < which.size(); ++i) {
            const HANDLE ours = GetStdHandle(which[i]);
            handles_[i] = ours;
            if (ours == nullptr || ours == INVALID_HANDLE_VALUE) continue;
            HANDLE copy = nullptr;
            if (DuplicateHandle(self, ours, self, &copy, 0, TRUE, DUPLICATE_SAME_ACCESS)) {
                handles_[i] = copy;
                owned_[i] = true;
            }
        }
    }
    ~InheritableStandardHandles() {
        for (std::size_t i = 0; i < handles_.size(); ++i) {
            if (owned_[i]) CloseHandle(handles_[i]);
        }
    }
    InheritableStandardHandles(const InheritableStandardHandles&) = delete;
    InheritableStandardHandles& operator=(const InheritableStandardHandles&) = delete;

    void give_to(STARTUPINFOW& startup) const {
        startup.dwFlags |= STARTF_USESTDHANDLES;
        startup.hStdInput = handles_[0];
        startup.hStdOutput = handles_[1];
        startup.hStdError = handles_[2];
    }

    // The copies made here: the only handles the child may inherit.
    std::vector<HANDLE> inheritable() const {
        std::vector<HANDLE> copies;
        for (std::size_t i = 0; i < handles_.size(); ++i) {
            if (owned_[i]) copies.push_back(handles_[i]);
        }
        return copies;
    }

private:
    std::array<HANDLE, 3> handles_{};
    std::array<bool, 3> owned_{};
};

// Limits what the child inherits to the listed handles. Without such a list the child would receive every
// inheritable handle of ours, whoever made it so: a library's, or a copy another thread is making for a
// child of its own at this very moment.
class InheritOnly {
public:
    explicit InheritOnly(std::vector<HANDLE> handles) : handles_(std::move(handles)) {
        if (handles_.empty()) return;
        SIZE_T size = 0;
        InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        buffer_.resize(size);
        auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(buffer_.data());
        if (!InitializeProcThreadAttributeList(list, 1, 0, &size)) {
            error_ = GetLastError();
            return;
        }
        list_ = list;
        if (!UpdateProcThreadAttribute(list_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles_.data(),
                                       handles_.size() * sizeof(HANDLE), nullptr, nullptr)) {
            error_ = GetLastError();
        }
    }
    ~InheritOnly() {
        if (list_ != nullptr) DeleteProcThreadAttributeList(list_);
    }
    InheritOnly(const InheritOnly&) = delete;
    InheritOnly& operator=(const InheritOnly&) = delete;

    // Not 0 when the list could not be made: nothing may be started then.
    DWORD error() const { return error_; }
    // With nothing to inherit, nothing is: the system then looks at no handle of ours at all.
    BOOL inherits() const { return handles_.empty() ? FALSE : TRUE; }
    void give_to(STARTUPINFOEXW& startup) const { startup.lpAttributeList = list_; }

private:
    std::vector<HANDLE> handles_;
    std::vector<unsigned char> buffer_;
    LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
    DWORD error_ = 0;
};

}  // namespace

Result<void> start_process(const std::filesystem::path& program, std::span<const std::string> arguments) {
    std::vector<std::wstring> wide_arguments;
    for (const std::string& argument : arguments) wide_arguments.push_back(widen(argument));
    // The program's own argument parsing gives back each argument unchanged from this line.
    std::wstring command_line =
        windows_command_line<wchar_t>(program.native(), std::span<const std::wstring>(wide_arguments));

    const InheritableStandardHandles standard_handles;
    const InheritOnly inheritance(standard_handles.inheritable());
    if (inheritance.error() != 0) return os_failure(static_cast<int>(inheritance.error()));
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    standard_handles.give_to(startup.StartupInfo);
    inheritance.give_to(startup);
    PROCESS_INFORMATION started{};
    // The program is named outright, so the system searches no folder for it; a null environment and
    // working folder mean ours.
    if (!CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, inheritance.inherits(),
                        EXTENDED_STARTUPINFO_PRESENT, nullptr, nullptr, &startup.StartupInfo, &started)) {
        return last_os_failure();
    }
    // Nothing is waited for or kept: the process and its thread run on without us.
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    return {};
}

}  // namespace hub::platform

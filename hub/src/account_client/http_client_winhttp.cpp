// The Windows build's sending: WinHTTP's synchronous interface.
// https://learn.microsoft.com/en-us/windows/win32/winhttp/winhttp-sessions-overview
#include <windows.h>

#include <winhttp.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <string>

#include "account_client/http_client.hpp"
#include "platform/os_error.hpp"
#include "platform/win32/utf16.hpp"

namespace hub::account_client {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

HINTERNET session_of(void* handle) { return static_cast<HINTERNET>(handle); }

// A connection or request handle with one owner.
class Handle {
public:
    explicit Handle(HINTERNET handle) : handle_(handle) {}
    ~Handle() {
        if (handle_ != nullptr) WinHttpCloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    HINTERNET get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

private:
    HINTERNET handle_;
};

// WinHTTP's own codes (12001 and up) have their texts in winhttp.dll, not in the system's table.
std::string winhttp_error_text(DWORD code) {
    wchar_t* wide = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_FROM_SYSTEM |
                           FORMAT_MESSAGE_IGNORE_INSERTS,
                       GetModuleHandleW(L"winhttp.dll"), code, 0, reinterpret_cast<wchar_t*>(&wide), 0, nullptr);
    if (length == 0) return platform::os_error_message(static_cast<int>(code));
    std::string message = platform::narrow(std::wstring_view(wide, length));
    LocalFree(wide);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' ')) {
        message.pop_back();
    }
    return message + " (os error " + std::to_string(code) + ")";
}

// WinHTTP's time-outs bound each step (resolving, connecting, sending, each read), not the request as a
// whole. Each step is given what is left of the whole, and the whole is checked between steps, so a peer
// that answers a byte at a time cannot stretch the request past its bound.
class Deadline {
public:
    explicit Deadline(milliseconds whole) : end_(Clock::now() + whole) {}

    bool passed() const { return Clock::now() >= end_; }
    // At least one millisecond: WinHTTP reads 0 as "no limit".
    int left_ms() const {
        const auto left = std::chrono::duration_cast<milliseconds>(end_ - Clock::now()).count();
        return static_cast<int>(std::clamp<long long>(left, 1, 0x7fffffff));
    }

private:
    Clock::time_point end_;
};

SendFailure failure(DWORD code, bool answer_started) {
    return SendFailure{
        .timed_out = code == ERROR_WINHTTP_TIMEOUT, .answer_started = answer_started, .text = winhttp_error_text(code)};
}

SendFailure last_failure(bool answer_started) { return failure(GetLastError(), answer_started); }

bool set_dword_option(HINTERNET handle, DWORD option, DWORD value) {
    return WinHttpSetOption(handle, option, &value, sizeof value) != FALSE;
}

struct Target {
    std::wstring host;
    INTERNET_PORT port = 0;
    std::wstring path;  // path and query, as the address has them
    bool secure = false;
};

// The address as WinHTTP reads it; only http and https pass.
std::optional<Target> crack(const std::string& url) {
    const std::wstring wide = platform::widen(url);
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof parts;
    parts.dwHostNameLength = static_cast<DWORD>(-1);
    parts.dwUrlPathLength = static_cast<DWORD>(-1);
    parts.dwExtraInfoLength = static_cast<DWORD>(-1);
    if (!WinHttpCrackUrl(wide.c_str(), static_cast<DWORD>(wide.size()), 0, &parts)) return std::nullopt;
    if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) {
        SetLastError(ERROR_WINHTTP_UNRECOGNIZED_SCHEME);
        return std::nullopt;
    }
    Target target{.host = std::wstring(parts.lpszHostName, parts.dwHostNameLength),
                  .port = parts.nPort,
                  .path = std::wstring(parts.lpszUrlPath, parts.dwUrlPathLength),
                  .secure = parts.nScheme == INTERNET_SCHEME_HTTPS};
    if (parts.lpszExtraInfo != nullptr) target.path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    if (target.path.empty()) target.path = L"/";
    return target;
}

std::wstring request_headers(const HttpRequest& request) {
    std::wstring headers;
    if (!request.bearer.empty()) headers += L"Authorization: Bearer " + platform::widen(request.bearer) + L"\r\n";
    if (request.method == Method::Post && request.json_body) headers += L"Content-Type: application/json\r\n";
    return headers;
}

// Nothing WinHTTP would do on its own: a 3xx is the answer (the token goes nowhere else), no cookies are
// kept, and no 401 is answered with the system's credentials.
bool restrict_request(HINTERNET request) {
    return set_dword_option(request, WINHTTP_OPTION_DISABLE_FEATURE,
                            WINHTTP_DISABLE_REDIRECTS | WINHTTP_DISABLE_COOKIES | WINHTTP_DISABLE_AUTHENTICATION);
}

std::uint16_t response_status(HINTERNET request) {
    DWORD status = 0;
    DWORD size = sizeof status;
    if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX)) {
        return 0;
    }
    return static_cast<std::uint16_t>(status);
}

// The body, up to max_answer_bytes, each read bounded by what is left of the whole.
Sent read_body(HINTERNET request, std::uint16_t status, const Deadline& deadline) {
    std::string body;
    std::array<char, 16 * 1024> buffer{};
    for (;;) {
        if (deadline.passed()) return failure(ERROR_WINHTTP_TIMEOUT, true);
        if (!set_dword_option(request, WINHTTP_OPTION_RECEIVE_TIMEOUT, static_cast<DWORD>(deadline.left_ms()))) {
            return last_failure(true);
        }
        DWORD read = 0;
        if (!WinHttpReadData(request, buffer.data(), static_cast<DWORD>(buffer.size()), &read)) {
            return last_failure(true);
        }
        if (read == 0) break;
        if (body.size() + read > max_answer_bytes) {
            return SendFailure{.answer_started = true, .text = answer_too_large()};
        }
        body.append(buffer.data(), read);
    }
    return HttpAnswer{.status = status, .body = std::move(body)};
}

}  // namespace

Result<HttpClient> HttpClient::make(const ClientSettings& settings) {
    // No agent text: no User-Agent header. The proxy is the one configured for WinHTTP on this machine.
    const std::wstring agent = settings.user_agent ? platform::widen(*settings.user_agent) : std::wstring();
    HINTERNET session = WinHttpOpen(settings.user_agent ? agent.c_str() : nullptr, WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                                    WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
    if (session == nullptr) return fail(winhttp_error_text(GetLastError()));
    return HttpClient(session, settings);
}

HttpClient::HttpClient(HttpClient&& other) noexcept : handle_(other.handle_), settings_(other.settings_) {
    other.handle_ = nullptr;
}

HttpClient::~HttpClient() {
    if (handle_ != nullptr) WinHttpCloseHandle(session_of(handle_));
}

Sent HttpClient::send(const HttpRequest& request) {
    const Deadline deadline(settings_.whole);
    const std::optional<Target> target = crack(request.url);
    if (!target) return last_failure(false);

    const Handle connection(WinHttpConnect(session_of(handle_), target->host.c_str(), target->port, 0));
    if (!connection) return last_failure(false);
    // The path goes out as the address rules wrote it, already escaped; WinHTTP would escape it again.
    const DWORD flags =
        WINHTTP_FLAG_ESCAPE_DISABLE | WINHTTP_FLAG_ESCAPE_DISABLE_QUERY | (target->secure ? WINHTTP_FLAG_SECURE : 0);
    const Handle handle(WinHttpOpenRequest(connection.get(), request.method == Method::Post ? L"POST" : L"GET",
                                           target->path.c_str(), nullptr, WINHTTP_NO_REFERER,
                                           WINHTTP_DEFAULT_ACCEPT_TYPES, flags));
    if (!handle) return last_failure(false);
    if (!restrict_request(handle.get())) return last_failure(false);

    // Every step's bound is set before sending: Wine applies them to the connection when it opens or takes one
    // from its pool, and not when they change afterwards.
    const int left = deadline.left_ms();
    const int connect = settings_.connect ? std::min(left, static_cast<int>(settings_.connect->count())) : left;
    if (!WinHttpSetTimeouts(handle.get(), left, connect, left, left) ||
        !set_dword_option(handle.get(), WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, static_cast<DWORD>(left))) {
        return last_failure(false);
    }

    const std::wstring headers = request_headers(request);
    const std::string body = request.json_body.value_or(std::string());
    const BOOL sent = WinHttpSendRequest(
        handle.get(), headers.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : headers.c_str(), static_cast<DWORD>(-1),
        body.empty() ? WINHTTP_NO_REQUEST_DATA : const_cast<char*>(body.data()), static_cast<DWORD>(body.size()),
        static_cast<DWORD>(body.size()), 0);
    if (!sent) return last_failure(false);

    if (deadline.passed()) return failure(ERROR_WINHTTP_TIMEOUT, false);
    if (!WinHttpReceiveResponse(handle.get(), nullptr)) return last_failure(false);
    return read_body(handle.get(), response_status(handle.get()), deadline);
}

}  // namespace hub::account_client

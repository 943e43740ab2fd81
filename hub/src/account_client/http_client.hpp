#pragma once
// The account client's HTTP: one blocking client per command call, run on a worker thread. Each build sends
// over its system's client, behind this one interface: libcurl on Linux (http_client_curl.cpp), WinHTTP on
// Windows (http_client_winhttp.cpp). Both promise the same:
// - only http and https addresses; certificates checked as the system checks them, nothing relaxed (a
//   self-signed certificate is refused);
// - redirects are never followed: a 3xx is the answer, so the token goes to the address asked and no other;
// - `whole` bounds the request from start to the last byte of the body, `connect` the connection;
// - an answer longer than max_answer_bytes fails as a whole, with answer_too_large();
// - no cookies kept, and no credentials of the system's own offered to the site.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "account_client/send_failure.hpp"
#include "core/json.hpp"
#include "core/result.hpp"

namespace hub::account_client {

inline constexpr std::string_view user_agent = "Ulvanor/0.1.0";
inline constexpr std::chrono::milliseconds connect_wait = std::chrono::seconds(15);
// The whole request: connecting, sending, and reading the whole answer, body included.
inline constexpr std::chrono::milliseconds request_wait = std::chrono::seconds(30);
inline constexpr std::chrono::milliseconds sign_out_wait = std::chrono::seconds(4);

// Far above any answer of the account site (a summary of a busy account is some tens of kilobytes), and at
// most what the bridge carries to the page; a longer answer fails as a whole.
inline constexpr std::size_t max_answer_bytes = 4 * 1024 * 1024;
// The nesting a JSON answer may have before it counts as not JSON.
inline constexpr std::size_t max_answer_depth = 64;

struct ClientSettings {
    std::chrono::milliseconds whole{};
    std::optional<std::chrono::milliseconds> connect{};  // the client's own default when nothing
    std::optional<std::string_view> user_agent{};        // no User-Agent header when nothing
};

struct HttpAnswer {
    std::uint16_t status = 0;
    std::string body{};
};

enum class Method { Get, Post };

struct HttpRequest {
    Method method = Method::Get;
    std::string url{};
    std::string_view bearer{};               // the token for the Authorization header; none when empty
    std::optional<std::string> json_body{};  // a POST without one sends no body and no Content-Type
};

using Sent = std::variant<HttpAnswer, SendFailure>;

class HttpClient {
public:
    // Fails with the client's text when no client can be made.
    static Result<HttpClient> make(const ClientSettings& settings);

    HttpClient(HttpClient&& other) noexcept;
    HttpClient& operator=(HttpClient&&) = delete;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;
    ~HttpClient();

    Sent send(const HttpRequest& request);

private:
    HttpClient(void* handle, ClientSettings settings) : handle_(handle), settings_(settings) {}
    void* handle_;  // CURL* or the WinHTTP session
    ClientSettings settings_;
};

// The client of the first four account commands: 15 s to connect, `whole` in all, the User-Agent.
// Fails with "Could not start a connection: " and the client's text.
Result<HttpClient> account_http_client(std::chrono::milliseconds whole);

// The text of a failure whose answer was longer than max_answer_bytes.
std::string answer_too_large();

// The body as JSON when it is JSON nested at most max_answer_depth deep; nothing when it is empty, not JSON
// or nested deeper. Measured before it is parsed: the site is outside input.
std::optional<Json> answer_json(std::string_view body);

}  // namespace hub::account_client

// The Linux build's sending: libcurl's blocking interface.
#include <curl/curl.h>

#include <mutex>

#include "account_client/http_client.hpp"

namespace hub::account_client {

namespace {

CURL* curl(void* handle) { return static_cast<CURL*>(handle); }

// libcurl's global set-up is not safe to race with the first handle of another thread.
Result<void> initialise_libcurl() {
    static std::once_flag once;
    static CURLcode code = CURLE_OK;
    std::call_once(once, [] { code = curl_global_init(CURL_GLOBAL_DEFAULT); });
    if (code != CURLE_OK) return fail(curl_easy_strerror(code));
    return {};
}

struct Received {
    std::string body;
    bool too_large = false;
};

std::size_t receive(char* bytes, std::size_t size, std::size_t count, void* into) {
    auto& received = *static_cast<Received*>(into);
    const std::size_t length = size * count;
    if (received.body.size() + length > max_answer_bytes) {
        received.too_large = true;
        return 0;  // libcurl ends the transfer with CURLE_WRITE_ERROR
    }
    received.body.append(bytes, length);
    return length;
}

struct HeaderList {
    curl_slist* list = nullptr;
    ~HeaderList() { curl_slist_free_all(list); }
    bool add(const std::string& header) {
        curl_slist* longer = curl_slist_append(list, header.c_str());
        if (longer == nullptr) return false;
        list = longer;
        return true;
    }
};

std::uint16_t response_status(CURL* handle) {
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    return static_cast<std::uint16_t>(status);
}

}  // namespace

Result<HttpClient> HttpClient::make(const ClientSettings& settings) {
    HUB_TRY(initialise_libcurl());
    CURL* handle = curl_easy_init();
    if (handle == nullptr) return fail("libcurl could not make a handle");
    return HttpClient(handle, settings);
}

HttpClient::HttpClient(HttpClient&& other) noexcept : handle_(other.handle_), settings_(other.settings_) {
    other.handle_ = nullptr;
}

HttpClient::~HttpClient() {
    if (handle_ != nullptr) curl_easy_cleanup(curl(handle_));
}

Sent HttpClient::send(const HttpRequest& request) {
    CURL* handle = curl(handle_);
    curl_easy_reset(handle);
    char error_text[CURL_ERROR_SIZE] = {};
    Received received;
    HeaderList headers;
    bool headers_made = true;

    curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
    // Only the two schemes the address rules let through, here and after any redirect.
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Worker threads: time-outs must not use signals.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(settings_.whole.count()));
    if (settings_.connect) {
        curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings_.connect->count()));
    }
    if (settings_.user_agent) curl_easy_setopt(handle, CURLOPT_USERAGENT, std::string(*settings_.user_agent).c_str());
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error_text);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, receive);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &received);

    if (!request.bearer.empty()) headers_made &= headers.add("Authorization: Bearer " + std::string(request.bearer));
    if (request.method == Method::Post) {
        const std::string& body = request.json_body ? *request.json_body : std::string();
        curl_easy_setopt(handle, CURLOPT_POST, 1L);
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(handle, CURLOPT_COPYPOSTFIELDS, body.c_str());
        // libcurl would label any POST as a form, and ask larger ones to wait for "100 Continue".
        headers_made &= headers.add(request.json_body ? "Content-Type: application/json" : "Content-Type:");
        headers_made &= headers.add("Expect:");
    }
    if (!headers_made) return SendFailure{.text = "libcurl could not hold the request's headers"};
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.list);

    const CURLcode code = curl_easy_perform(handle);
    // The option's copy of the token goes with the list; the handle must not point at it afterwards.
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, nullptr);
    if (code != CURLE_OK) {
        std::string text = error_text[0] != '\0' ? error_text : curl_easy_strerror(code);
        if (received.too_large) {
            text = answer_too_large();
        }
        return SendFailure{.timed_out = code == CURLE_OPERATION_TIMEDOUT,
                           .answer_started = response_status(handle) != 0,
                           .text = std::move(text)};
    }
    return HttpAnswer{.status = response_status(handle), .body = std::move(received.body)};
}

}  // namespace hub::account_client

#include "session.hpp"

#include <cstddef>
#include <string>
#include <thread>
#include <utility>

#include "core/json_nesting.hpp"
#include "dispatch/call_text.hpp"
#include "text/utf8.hpp"

namespace hub::invoke {

namespace {

class Session {
public:
    Session(std::ostream& output, dispatch::Dispatcher& dispatcher) : output_(output), dispatcher_(dispatcher) {}

    // On the loop's thread.
    void take(const std::string& line) {
        if (text::is_blank(line)) return;
        Json id = nullptr;
        Result<dispatch::Call> call = read_call(line, id);
        if (!call) {
            answer(id, fail(call.error()));
            return;
        }
        ++due_;
        dispatcher_.invoke(std::move(call.value()), [this, id](Result<Json> result) {
            answer(id, result);
            --due_;
        });
    }

    std::size_t due() const { return due_; }

private:
    // The call on the line; `id` is set as soon as the line shows one.
    static Result<dispatch::Call> read_call(const std::string& line, Json& id) {
        HUB_TRY(dispatch::check_call_limits(line));
        Json parsed = parse_json_text(line);
        if (parsed.is_discarded() || !parsed.is_object()) return fail("hub-invoke: the line is not a JSON object");
        if (const auto given = parsed.find("id"); given != parsed.end()) id = *given;
        const auto command = parsed.find("command");
        if (command == parsed.end() || !command->is_string()) return fail("hub-invoke: the line names no command");
        dispatch::Call call{.command = command->get<std::string>(), .args = Json::object(), .window = nullptr};
        if (const auto args = parsed.find("args"); args != parsed.end()) call.args = std::move(*args);
        return call;
    }

    void answer(const Json& id, const Result<Json>& result) {
        Json line = Json::object();
        line["id"] = id;
        if (result) {
            line["ok"] = result.value();
        } else {
            line["error"] = result.error();
        }
        // Flushed at once: the reader may be waiting for this answer before it writes the next line.
        output_ << line.dump(-1, ' ', false, Json::error_handler_t::replace) << std::endl;
    }

    std::ostream& output_;
    dispatch::Dispatcher& dispatcher_;
    std::size_t due_ = 0;
};

}  // namespace

void run_session(std::istream& input, std::ostream& output, dispatch::Dispatcher& dispatcher,
                 dispatch::QueueLoop& loop) {
    Session session(output, dispatcher);
    bool input_ended = false;
    // The input is read on a thread of its own, so that answers are written while the next line is awaited.
    std::thread reader([&] {
        for (std::string line; std::getline(input, line);) {
            loop.post([&session, line] { session.take(line); });
        }
        loop.post([&input_ended] { input_ended = true; });
    });
    loop.run_until([&] { return input_ended && session.due() == 0; });
    reader.join();
}

}  // namespace hub::invoke

/*
 * Drives the command dispatcher from the page's call to its reply, with invented windows and
 * commands. An invocation is looked up in the table, checked against the capability, given its
 * arguments and then run, either on the calling thread or on a worker. The answer comes back
 * through a callback, as a value or as an error text. The fixture's commands leave traces in
 * shared members, from which the tests see what ran, where and in which order.
 */
#include "dispatch/dispatcher.hpp"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <optional>
#include <thread>

#include "window/page_window.hpp"
#include "window/window_commands.hpp"

namespace hub::dispatch {
namespace {

using bridge::ArgKind;
using bridge::Arguments;
using bridge::CallContext;
using bridge::CallingWindow;
using bridge::CommandTable;
using bridge::Injected;
using bridge::Runs;

// Grants shell commands to the window labelled "main"; the tests below use windows that differ
// from it in one respect.
const Capability capability{.window_label = "main"};

// A window as a shell would present it to the window family; it records the operations it was asked to do.
class FakeWindow final : public CallingWindow, public window::PageWindow {
public:
    FakeWindow(std::string label, bool embedded) : label_(std::move(label)), embedded_(embedded) {}
    std::string_view label() const override { return label_; }
    bool shows_embedded_page() const override { return embedded_; }
    Result<void> start_dragging() override { return did("start_dragging"); }
    // The edge is not recorded, just that the operation was reached.
    Result<void> start_resize_dragging(window::WindowEdge) override { return did("start_resize_dragging"); }
    Result<void> toggle_maximize() override { return did("toggle_maximize"); }
    Result<void> minimize() override { return did("minimize"); }
    Result<void> close() override { return did("close"); }
    Result<bool> is_maximized() override {
        ran.emplace_back("is_maximized");
        return false;
    }
    Result<void> set_background_color(const window::Colour&) override { return did("set_background_color"); }
    std::int64_t listen(std::string, std::int64_t) override {
        ran.emplace_back("listen");
        return 1;
    }
    void unlisten(std::string_view, std::int64_t) override { ran.emplace_back("unlisten"); }
    void emit(std::string_view, const Json&) override { ran.emplace_back("emit"); }
    // Operations in the order they were asked for. An empty list after a refused call shows that
    // the refusal came before the window was touched.
    std::vector<std::string> ran;

private:
    // Notes the operation and reports success, so an error in a reply cannot come from this
    // window.
    Result<void> did(std::string operation) {
        ran.push_back(std::move(operation));
        return {};
    }

    std::string label_;
    bool embedded_;
};

// A window that offers the bridge and nothing of any family.
class BareWindow final : public CallingWindow {
public:
    std::string_view label() const override { return "main"; }
    bool shows_embedded_page() const override { return true; }
};

class DispatcherTest : public ::testing::Test {
protected:
    DispatcherTest() {
        window::register_commands(table);
        // A shell command the table holds but does not grant to the page.
        table.add({.name = "plugin:process|restart",
                   .injected = Injected::Window,
                   .params = {},
                   .run = [this](const CallContext&, const Arguments&) -> Result<Json> {
                       // Counts runs of the commands that some tests expect to be refused, so that
                       // a refusal can be told from a run whose answer was lost.
                       ++runs;
                       return Json(nullptr);
                   }});
        table.add({.name = "echo",
                   .params = {{"text", ArgKind::Text}},
                   .run = [this](const CallContext&, const Arguments& args) -> Result<Json> {
                       order.push_back(args.text("text"));
                       return Json(args.text("text"));
                   }});
        table.add({.name = "slow_async",
                   .runs = Runs::Async,
                   .params = {},
                   .run = [this](const CallContext&, const Arguments&) -> Result<Json> {
                       // Written on the worker; the test reads it after the reply has arrived.
                       worker_thread = std::this_thread::get_id();
                       return Json(42);
                   }});
        table.add({.name = "needs_window",
                   .injected = Injected::Window,
                   .params = {{"x", ArgKind::Number}},
                   .run = [this](const CallContext& context, const Arguments&) -> Result<Json> {
                       ++runs;
                       return Json(std::string(context.window->label()));
                   }});
        // Leaves out the declaration that it needs the window, and reports whether it was handed
        // one all the same.
        table.add({.name = "sees_window", .params = {}, .run = [](const CallContext& context, const Arguments&) {
                       return Result<Json>(Json(context.window != nullptr));
                   }});
        table.add({.name = "fails", .params = {}, .run = [](const CallContext&, const Arguments&) -> Result<Json> {
                       return fail("That went wrong");
                   }});
        // An exception from a command must reach the page as an error reply and not leave the
        // dispatcher.
        table.add({.name = "throws", .params = {}, .run = [](const CallContext&, const Arguments&) -> Result<Json> {
                       throw std::runtime_error("boom");
                   }});
    }

    // Invokes on this thread, as the event loop would, and drains the loop until the reply came.
    Result<Json> call(std::string command, Json args = Json::object(), CallingWindow* window = nullptr) {
        std::optional<Result<Json>> reply;
        // The posted work refers to this function's locals. That holds because the loop is run
        // until the reply is there, so the function does not return earlier.
        loop.post([&] {
            dispatcher.invoke({std::move(command), std::move(args), window},
                              [&](Result<Json> r) { reply.emplace(std::move(r)); });
        });
        loop.run_until([&] { return reply.has_value(); });
        return std::move(*reply);
    }

    // Brings answers and errors into one text form, so a table of cases can compare both alike.
    static std::string text_of(const Result<Json>& r) { return r.ok() ? r.value().dump() : "error: " + r.error(); }

    CommandTable table;
    QueueLoop loop;
    WorkerPool pool;
    // Uses the table, loop and pool, and so must be declared after them. It is built before the
    // constructor body fills the table, so it has to look commands up in this very table and not
    // in a copy taken at the start.
    Dispatcher dispatcher{{.table = table, .capability = capability, .loop = loop, .pool = pool}};
    std::vector<std::string> order;
    std::thread::id worker_thread;
    int runs = 0;
};

TEST_F(DispatcherTest, RepliesWithTheAnswerOrTheErrorText) {
    FakeWindow main("main", true);
    struct Case {
        const char* command;
        const char* args;
        const char* reply;
    };
    // Names match exactly, down to case and a trailing space. Plugin names that are not granted
    // get the ACL text, whether or not the table holds them: "plugin:process|restart" is
    // registered by the fixture and still refused.
    const Case cases[] = {
        {"echo", R"({"text":"hi"})", R"("hi")"},
        {"Echo", R"({"text":"hi"})", "error: Command Echo not found"},
        {"echo ", R"({"text":"hi"})", "error: Command echo  not found"},
        {"echo", R"({})", "error: invalid args `text` for command `echo`: command echo missing required key text"},
        {"fails", "{}", "error: That went wrong"},
        {"throws", "{}", "error: Command throws failed: boom"},
        {"plugin:updater|check", "{}", "error: Command plugin:updater|check not allowed by ACL"},
        {"plugin:window|set_title", R"({"title":"x"})", "error: Command plugin:window|set_title not allowed by ACL"},
        {"plugin:process|restart", "{}", "error: Command plugin:process|restart not allowed by ACL"},
        {"plugin:window|minimize", "{}", "null"},
        {"plugin:window|start_resize_dragging", R"({"value":"Up"})",
         "error: invalid args `value` for command `plugin:window|start_resize_dragging`: unknown edge \"Up\", "
         "expected North, South, East, West, NorthEast, NorthWest, SouthEast or SouthWest"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(text_of(call(c.command, Json::parse(c.args), &main)), c.reply);
    }
    // Of the window commands above just this one was both granted and well formed. The unknown
    // edge was turned down before the window was asked to resize.
    EXPECT_EQ(main.ran, std::vector<std::string>{"minimize"});
    EXPECT_EQ(runs, 0);
}

TEST_F(DispatcherTest, GrantsShellCommandsOnlyToTheMainWindowShowingTheEmbeddedPage) {
    // Each caller fails one condition: this one has the wrong label, the next has the right label
    // but does not show the embedded page, and the first call has no window at all.
    FakeWindow other("other", true);
    FakeWindow remote("main", false);
    const std::string refused = "error: Command plugin:event|listen not allowed by ACL";
    EXPECT_EQ(text_of(call("plugin:event|listen", {}, nullptr)), refused);
    EXPECT_EQ(text_of(call("plugin:event|listen", {}, &other)), refused);
    EXPECT_EQ(text_of(call("plugin:event|listen", {}, &remote)), refused);
    EXPECT_TRUE(other.ran.empty());
    EXPECT_TRUE(remote.ran.empty());
}

TEST_F(DispatcherTest, InjectedArgumentsComeFirstAndTheCommandDoesNotRunWithoutThem) {
    // Both the window and x are missing here, and the error names the window, so that is checked
    // first. With a window given, the next call gets as far as x.
    EXPECT_EQ(text_of(call("needs_window", Json::object(), nullptr)),
              "error: command needs_window needs a calling window and the call has none");
    FakeWindow main("main", true);
    EXPECT_EQ(text_of(call("needs_window", Json::object(), &main)),
              "error: invalid args `x` for command `needs_window`: command needs_window missing required key x");
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(text_of(call("needs_window", {{"x", 1}}, &main)), R"("main")");
    EXPECT_EQ(runs, 1);
    // A command that does not declare the window does not get it, whoever calls.
    EXPECT_EQ(text_of(call("sees_window", Json::object(), &main)), "false");
}

TEST_F(DispatcherTest, AWindowWithoutTheFamilysInterfaceRunsNoneOfItsCommands) {
    BareWindow bare;
    // This window has the right label and page, so the grant goes through. The failure comes
    // afterwards, because the window does not implement the interface that the command works on.
    EXPECT_EQ(text_of(call("plugin:window|minimize", Json::object(), &bare)),
              "error: the window cannot do plugin:window|minimize");
}

TEST_F(DispatcherTest, MainThreadCommandsReplyInsideTheCallInArrivalOrder) {
    std::vector<std::string> replies;
    for (const char* text : {"first", "second", "third"}) {
        // Calls the dispatcher directly and never runs the loop, so a reply that was posted to the
        // loop would not arrive and the check below would fail.
        dispatcher.invoke({"echo", {{"text", text}}, nullptr},
                          [&](Result<Json> r) { replies.push_back(r.value().get<std::string>()); });
        EXPECT_EQ(replies.back(), text);  // replied before invoke returned
    }
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "third"}));
}

TEST_F(DispatcherTest, AsyncCommandsRunOnAWorkerAndReplyOnTheLoop) {
    std::optional<Result<Json>> reply;
    std::thread::id reply_thread;
    dispatcher.invoke({"slow_async", Json::object(), nullptr}, [&](Result<Json> r) {
        reply_thread = std::this_thread::get_id();
        reply.emplace(std::move(r));
    });
    // The loop has not run yet, and the reply is delivered through it, so it cannot be here
    // however fast the worker was.
    EXPECT_FALSE(reply.has_value());  // nothing waits for the task
    loop.run_until([&] { return reply.has_value(); });
    EXPECT_EQ(text_of(*reply), "42");
    EXPECT_NE(worker_thread, std::this_thread::get_id());
    // The loop runs on the test's thread, so the reply comes back to the caller's thread although
    // the work was done elsewhere.
    EXPECT_EQ(reply_thread, std::this_thread::get_id());
}

TEST_F(DispatcherTest, AsyncCallsDoNotWaitForEachOther) {
    // Two tasks that each wait for the other to have started: they only finish if they run side by side.
    std::atomic<int> started{0};
    CommandTable rendezvous;
    rendezvous.add({.name = "meet",
                    .runs = Runs::Async,
                    .params = {},
                    .run = [&](const CallContext&, const Arguments&) -> Result<Json> {
                        // Both tasks have to be inside this function at once to get past the loop
                        // below, which takes at least two workers in the pool. If calls ran one
                        // after the other, the first would wait for good and the test would hang.
                        ++started;
                        while (started.load() < 2) std::this_thread::yield();
                        return Json(true);
                    }});
    // A second dispatcher on the same loop and pool, with a table of its own.
    Dispatcher side_by_side({.table = rendezvous, .capability = capability, .loop = loop, .pool = pool});
    int replies = 0;
    for (int i = 0; i < 2; ++i) {
        // Adds 1 for a success and 0 for an error, so an error is not counted as an arrival.
        side_by_side.invoke({"meet", Json::object(), nullptr}, [&](Result<Json> r) { replies += r.ok(); });
    }
    // Also keeps `started` and `replies` alive for as long as the tasks and callbacks refer to
    // them.
    loop.run_until([&] { return replies == 2; });
    EXPECT_EQ(replies, 2);
}

}  // namespace
}  // namespace hub::dispatch

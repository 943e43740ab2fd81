// The caption's window procedure on a real Win32 window (under Wine in CI), driven through the caption
// commands as the page calls them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/caption_appearance.hpp"
#include "frame/caption_state.hpp"
#include "frame/caption_window.hpp"
#include "frame/frame_commands.hpp"
#include "frame/win32/caption_subclass.hpp"

namespace hub::frame {
namespace {

// What the window's own procedure received of the messages the caption may keep from it.
std::vector<std::pair<UINT, WPARAM>> reached_window;

// Sits behind the caption's subclass, so a button message that turns up here is one the subclass
// let through.
LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_NCLBUTTONDOWN:
        case WM_NCLBUTTONUP:
            // Recorded and kept from the system, whose own handling would run a tracking loop.
            reached_window.emplace_back(message, wparam);
            // Zero tells the system that the message was dealt with.
            return 0;
        default:
            return DefWindowProcW(window, message, wparam, lparam);
    }
}

// mingw-w64's import library leaves GetWindowSubclass out; comctl32 exports it as ordinal 411.
BOOL get_window_subclass(HWND window, SUBCLASSPROC procedure, UINT_PTR id, DWORD_PTR* reference) {
    using Function = BOOL(WINAPI*)(HWND, SUBCLASSPROC, UINT_PTR, DWORD_PTR*);
    // An ordinal travels in the place of the name pointer, which is what MAKEINTRESOURCEA makes of
    // it. GetModuleHandleW finds the library just when it is already loaded.
    const FARPROC found = GetProcAddress(GetModuleHandleW(L"comctl32.dll"), MAKEINTRESOURCEA(411));
    // FALSE makes the calling expectation fail, where calling through a null pointer would end the
    // whole run.
    if (found == nullptr) return FALSE;
    // Through the one function type every other converts from without a warning.
    const auto function = reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
    return function(window, procedure, id, reference);
}

// Registers the class on the first call and answers the same name afterwards, since a second
// registration under one name fails. The name is a string literal, so it outlives the local
// structure it is read from.
const wchar_t* window_class() {
    static const wchar_t* name = [] {
        WNDCLASSW window_class{};
        window_class.lpfnWndProc = window_procedure;
        window_class.hInstance = GetModuleHandleW(nullptr);
        window_class.lpszClassName = L"UlvanorCaptionTest";
        RegisterClassW(&window_class);
        return window_class.lpszClassName;
    }();
    return name;
}

// The calling window of the Windows shell, as far as the caption commands use it.
class Win32Window final : public bridge::CallingWindow, public CaptionWindow {
public:
    // Borrows the handle. Whoever created the window also destroys it, and the handle may already
    // be dead, as the last test needs.
    explicit Win32Window(HWND window) : window_(window) {}
    std::string_view label() const override { return "main"; }
    bool shows_embedded_page() const override { return true; }
    Result<void> install_caption(CaptionState& state) override { return win32::install_caption(window_, state); }
    Result<unsigned> dots_per_inch() override { return win32::window_dpi(window_); }
    Result<CaptionAppearance> caption_appearance() override { return windows_caption_appearance(); }

private:
    HWND window_;
};

// Gives each test its own window, caption state and command table. The commands write to the state
// and the window procedure answers from it, so a test can act through one and look through the
// other. The window starts hidden, at 800 by 600.
class CaptionSubclass : public ::testing::Test {
protected:
    CaptionSubclass()
        : window(CreateWindowExW(0, window_class(), L"Caption", WS_OVERLAPPEDWINDOW, 100, 100, 800, 600, nullptr,
                                 nullptr, GetModuleHandleW(nullptr), nullptr)),
          calling(window) {
        register_commands(table, caption);
        // The list is global and would otherwise still hold the messages of the test before.
        reached_window.clear();
    }
    // Runs before the members are destroyed, so the window is gone while the state its subclass
    // points to still exists.
    ~CaptionSubclass() override { DestroyWindow(window); }

    // Takes the arguments through the command's own parameter list and runs it on this thread,
    // with no dispatcher and so no check of grants. The name has to be one that was registered in
    // the constructor.
    Result<Json> call(std::string_view name, const Json& args = Json::object()) {
        const bridge::Command* command = table.find(name);
        HUB_TRY_DECLARE(arguments, bridge::extract_arguments(name, command->params, args));
        return command->run({.window = &calling}, arguments);
    }

    // A failed ASSERT leaves just this helper; the test that called it carries on.
    void install() { ASSERT_EQ(call("titlebar_install").value(), Json(nullptr)); }

    // The page's Maximise button, 46 by 32 at x 700 of the page; answers its rectangle on the window.
    CaptionRect register_max_button() {
        EXPECT_TRUE(call("titlebar_set_max_button", {{"x", 700}, {"y", 0}, {"width", 46}, {"height", 32}}));
        // The stored rectangle is in window pixels, so tests measure from it and hold at other DPI
        // settings than 96.
        return caption.max_button;
    }

    // Screen position of the client area's top-left corner; its distance from the window's own
    // corner is the width of the frame.
    POINT client_origin() const {
        POINT origin{0, 0};
        ClientToScreen(window, &origin);
        return origin;
    }

    RECT window_rect() const {
        RECT rect{};
        GetWindowRect(window, &rect);
        return rect;
    }

    // Asks as the system does, with a screen position packed into two 16-bit halves. A negative
    // coordinate survives this just when the receiver reads the half as signed: -900 travels as
    // 64636.
    LRESULT hit(int client_x, int client_y) const {
        POINT point{client_x, client_y};
        ClientToScreen(window, &point);
        return SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y));
    }

    // For mouse messages outside the client area wparam carries the hit-test result. The position
    // is left at zero, so the outcome depends on the hit area alone.
    LRESULT send(UINT message, WPARAM hit_area) const { return SendMessageW(window, message, hit_area, 0); }

    // The WM_SYSCOMMAND messages waiting in the queue, taken out.
    std::vector<MSG> posted_commands() const {
        // Sent messages go straight to the procedure and never wait here, so what is found was
        // posted. Taking them out also means that the next call sees just newer ones, and that the
        // window does not carry them out.
        std::vector<MSG> found;
        MSG message{};
        while (PeekMessageW(&message, window, WM_SYSCOMMAND, WM_SYSCOMMAND, PM_REMOVE)) found.push_back(message);
        return found;
    }

    bool hovered() { return call("titlebar_max_hovered").value().get<bool>(); }

    // Height of the resize band as the hit test reckons it: the system's frame with its padding,
    // but no less than 4 pixels.
    static int band() { return std::max(GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CXPADDEDBORDER), 4); }

    // Has to stay ahead of `calling`, which is built from this handle, as members are initialised
    // in the order they are declared.
    HWND window;
    Win32Window calling;
    CaptionState caption;
    bridge::CommandTable table;
};

TEST_F(CaptionSubclass, TakesTheCaptionStripIntoTheClientArea) {
    ASSERT_NE(window, nullptr) << GetLastError();
    const RECT before = window_rect();
    // Without a system caption to begin with, the comparison after installing would prove nothing.
    ASSERT_GT(client_origin().y, before.top);  // the system's caption
    const LONG left_frame = client_origin().x - before.left;

    install();
    EXPECT_EQ(window_rect().top, before.top);  // no move, no resize
    EXPECT_EQ(window_rect().bottom, before.bottom);
    // The client area now begins at the window's own top edge, so the caption strip has become
    // part of the page.
    EXPECT_EQ(client_origin().y, before.top);
    EXPECT_EQ(client_origin().x - before.left, left_frame);  // the side frame stays the system's

    DWORD_PTR reference = 0;
    EXPECT_EQ(win32::subclass_id, 0x554C5641U);
    EXPECT_TRUE(get_window_subclass(window, win32::caption_procedure, win32::subclass_id, &reference));
    EXPECT_EQ(reference, reinterpret_cast<DWORD_PTR>(&caption)) << "the procedure answers from the family's state";
}

TEST_F(CaptionSubclass, InstallingTwiceLeavesOneSubclassAndTheSameFrame) {
    install();
    const RECT frame = window_rect();
    const POINT origin = client_origin();
    install();
    EXPECT_EQ(window_rect().top, frame.top);
    EXPECT_EQ(window_rect().bottom, frame.bottom);
    EXPECT_EQ(client_origin().y, origin.y);

    const CaptionRect button = register_max_button();
    ASSERT_EQ(hit(button.left, button.top), HTMAXBUTTON);
    // Win32 identifies a subclass by its procedure and id together, so this takes away one entry.
    // The window's own procedure answers from then on, and for it the point is plain client area.
    ASSERT_TRUE(RemoveWindowSubclass(window, win32::caption_procedure, win32::subclass_id));
    EXPECT_EQ(hit(button.left, button.top), HTCLIENT);  // no second one was left behind
}

TEST_F(CaptionSubclass, AnswersTheHitTestAtTheMaxButtonAndAlongTheTop) {
    install();
    const CaptionRect button = register_max_button();
    ASSERT_TRUE(button.registered());
    RECT client{};
    GetClientRect(window, &client);
    const int width = client.right;
    const int b = band();
    struct Case {
        const char* name;
        int x, y;
        LRESULT expected;
    };
    // Every position is derived from the band, as its height depends on the system. With a band of
    // 8 the left corner ends at x 15 and the top edge starts at 16, while on the right the corner
    // starts at width - 15.
    const Case cases[] = {
        {"the button's top-left", button.left, button.top, HTMAXBUTTON},
        {"inside the button, in the band", button.right - 1, b - 1, HTMAXBUTTON},
        {"right of the button", button.right, b + 1, HTCLIENT},
        {"the top-left corner", 2 * b - 1, b - 1, HTTOPLEFT},
        {"the top edge", 2 * b, b - 1, HTTOP},
        {"the top-right corner", width - 2 * b + 1, b - 1, HTTOPRIGHT},
        {"below the band", 2 * b, b, HTCLIENT},
        {"the left frame stays the system's", -1, 100, HTLEFT},
        {"the bottom frame stays the system's", 100, client.bottom, HTBOTTOM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hit(c.x, c.y), c.expected);
        // The hit test itself updates the hover state, so each row must also set or clear it,
        // whatever the row before left behind.
        EXPECT_EQ(hovered(), c.expected == HTMAXBUTTON);
    }

    // Left of and above the main screen the coordinates are negative: read as signed, the button stays.
    SetWindowPos(window, nullptr, -1500, -900, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Makes sure that the whole button lies at negative x, or the next check would pass with
    // unsigned coordinates as well.
    ASSERT_LT(client_origin().x + button.right, 0);
    EXPECT_EQ(hit(button.left, button.top), HTMAXBUTTON);
    EXPECT_EQ(hit(2 * b, b - 1), HTTOP);
}

TEST_F(CaptionSubclass, WithoutAButtonTheTopEdgeStillResizes) {
    install();
    // A width of 0 takes the registration back, even though x and height still describe a place.
    EXPECT_TRUE(call("titlebar_set_max_button", {{"x", 700}, {"y", 0}, {"width", 0}, {"height", 32}}));
    EXPECT_EQ(hit(700, 0), HTTOP);
    EXPECT_EQ(hit(700, 10), HTCLIENT);
}

TEST_F(CaptionSubclass, SwallowsThePressAndPostsOneMaximiseOrRestoreOnRelease) {
    install();
    EXPECT_EQ(send(WM_NCLBUTTONDOWN, HTMAXBUTTON), 0);
    EXPECT_TRUE(reached_window.empty());
    EXPECT_EQ(send(WM_NCLBUTTONUP, HTMAXBUTTON), 0);
    // Press and release together must yield the single command counted below. If the press reached
    // the system, its tracking loop would take over the mouse.
    EXPECT_TRUE(reached_window.empty());
    std::vector<MSG> posted = posted_commands();
    ASSERT_EQ(posted.size(), 1U);
    EXPECT_EQ(posted[0].wParam, static_cast<WPARAM>(SC_MAXIMIZE));
    EXPECT_EQ(posted[0].lParam, 0);

    // Elsewhere the messages go on to the window as usual.
    send(WM_NCLBUTTONDOWN, HTCAPTION);
    send(WM_NCLBUTTONUP, HTCAPTION);
    EXPECT_EQ(reached_window,
              (std::vector<std::pair<UINT, WPARAM>>{{WM_NCLBUTTONDOWN, HTCAPTION}, {WM_NCLBUTTONUP, HTCAPTION}}));
    EXPECT_TRUE(posted_commands().empty());

    // The command from above was taken out of the queue and not carried out, so the window is
    // maximised here by hand. The same release must now post the opposite command.
    ShowWindow(window, SW_MAXIMIZE);
    ASSERT_TRUE(IsZoomed(window));
    send(WM_NCLBUTTONUP, HTMAXBUTTON);
    posted = posted_commands();
    ASSERT_EQ(posted.size(), 1U);
    EXPECT_EQ(posted[0].wParam, static_cast<WPARAM>(SC_RESTORE));
}

TEST_F(CaptionSubclass, WhenMaximisedKeepsTheOverhangOutAndHasNoTopEdge) {
    install();
    const CaptionRect button = register_max_button();
    ShowWindow(window, SW_MAXIMIZE);
    ASSERT_TRUE(IsZoomed(window));
    const int thickness = GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CXPADDEDBORDER);
    // With a frame of 8 a maximised window typically starts at -8, and the client area has to
    // start 8 lower to be visible from its first row.
    EXPECT_EQ(client_origin().y, window_rect().top + std::max(thickness, 0));
    // The same point is the top edge in a normal window; a maximised one cannot be resized from
    // there.
    EXPECT_EQ(hit(2 * band(), 0), HTCLIENT);
    EXPECT_EQ(hit(button.left, button.top), HTMAXBUTTON);
}

TEST_F(CaptionSubclass, FollowsThePointerOntoAndOffTheButton) {
    install();
    const CaptionRect button = register_max_button();
    EXPECT_FALSE(hovered());
    // Pointer moves are judged by the hit area in wparam, not by a position, which is zero here.
    send(WM_NCMOUSEMOVE, HTMAXBUTTON);
    EXPECT_TRUE(hovered());
    send(WM_NCMOUSEMOVE, HTCLIENT);
    EXPECT_FALSE(hovered());
    // A hit test on the button is enough to count as hovering, without any move message.
    hit(button.left, button.top);
    EXPECT_TRUE(hovered());
    send(WM_NCMOUSELEAVE, 0);
    EXPECT_FALSE(hovered());
}

TEST_F(CaptionSubclass, InstallingOnAWindowThatIsGoneFailsWithTheSystemsText) {
    HWND gone = CreateWindowExW(0, window_class(), L"Gone", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    DestroyWindow(gone);
    Win32Window closed(gone);
    const Result<void> installed = closed.install_caption(caption);
    ASSERT_FALSE(installed);
    // 1400 is the Win32 code for an invalid window handle. The number is compared because the
    // wording in front of it can change with the system's language.
    EXPECT_NE(installed.error().find("(os error 1400)"), std::string::npos) << installed.error();
}

}  // namespace
}  // namespace hub::frame

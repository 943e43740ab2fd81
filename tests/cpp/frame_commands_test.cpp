/*
 * Drives the caption commands as a page's calls would arrive, with a test window in place of a
 * native one. The fixture registers the commands on a table together with one CaptionState; a call
 * looks up its command, has its arguments checked and runs against the window. Results are read
 * from the answer, from that shared state, or from what the window recorded. A last test covers
 * how a stored preference selects the caption frame.
 */
#include "frame/frame_commands.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "frame/caption_appearance.hpp"
#include "frame/caption_preference.hpp"
#include "frame/caption_state.hpp"
#include "frame/caption_window.hpp"

namespace hub::frame {
namespace {

// A window as a shell would present it to the caption commands, with the answers a test gives it.
class TestWindow final : public bridge::CallingWindow, public CaptionWindow {
public:
    // 96 is the DPI at which page units and pixels are equal, so a test that leaves it alone sees
    // no scaling.
    Result<unsigned> dpi = 96U;
    Result<void> installed = {};
    CaptionAppearance appearance;
    const CaptionState* installed_with = nullptr;

    std::string_view label() const override { return "main"; }
    bool shows_embedded_page() const override { return true; }
    // Notes the state before giving the prepared answer, so a test can tell which state was passed
    // even when installing fails.
    Result<void> install_caption(CaptionState& state) override {
        installed_with = &state;
        return installed;
    }
    Result<unsigned> dots_per_inch() override { return dpi; }
    Result<CaptionAppearance> caption_appearance() override { return appearance; }
};

class FrameCommands : public ::testing::Test {
protected:
    FrameCommands() { register_commands(table, caption); }

    // An unknown name, a bad argument and a command's own failure all come back as the same kind
    // of Result, so tests can check each through error().
    Result<Json> call(std::string_view name, const Json& args = Json::object()) {
        const bridge::Command* command = table.find(name);
        if (command == nullptr) return fail("no command " + std::string(name));
        HUB_TRY_DECLARE(arguments, bridge::extract_arguments(name, command->params, args));
        return command->run({.window = &window}, arguments);
    }

    // The commands work on this very object, so tests can read what a command stored or set what
    // it should report.
    CaptionState caption;
    bridge::CommandTable table;
    TestWindow window;
};

TEST_F(FrameCommands, RegisterTheMaxButtonAtTheWindowsDpiAndClearIt) {
    window.dpi = 144U;
    const Json button = {{"x", 100}, {"y", 0}, {"width", 46}, {"height", 32}};
    EXPECT_EQ(call("titlebar_set_max_button", button).value(), Json(nullptr));
    // The page gives position and size, the state holds edges in pixels. At 144 DPI the factor is
    // 1.5: left 100 becomes 150, right 100 + 46 = 146 becomes 219, and bottom 32 becomes 48.
    EXPECT_EQ(caption.max_button, (CaptionRect{150, 0, 219, 48}));

    // A window that cannot tell its DPI changes nothing and passes its text on.
    window.dpi = fail("no native window");
    const Json moved = {{"x", 1}, {"y", 1}, {"width", 1}, {"height", 1}};
    EXPECT_EQ(call("titlebar_set_max_button", moved).error(), "no native window");
    // The DPI has to be known before the state is changed, or a failed call would lose the old
    // rectangle.
    EXPECT_EQ(caption.max_button, (CaptionRect{150, 0, 219, 48}));

    window.dpi = 96U;
    // A width of zero is how the page takes the button away; the call itself succeeds.
    EXPECT_TRUE(call("titlebar_set_max_button", {{"x", 100}, {"y", 0}, {"width", 0}, {"height", 32}}));
    EXPECT_FALSE(caption.max_button.registered());

    // A number sent as text is refused, not converted.
    EXPECT_FALSE(call("titlebar_set_max_button", {{"x", 100}, {"y", 0}, {"width", "46"}, {"height", 32}}));
}

TEST_F(FrameCommands, InstallAnswersNullOrTheWindowsText) {
    EXPECT_EQ(call("titlebar_install").value(), Json(nullptr));
    EXPECT_EQ(window.installed_with, &caption) << "the window procedure answers from the family's state";
    window.installed = fail("the window keeps the system's caption until the Hub starts again");
    EXPECT_EQ(call("titlebar_install").error(), "the window keeps the system's caption until the Hub starts again");
}

TEST_F(FrameCommands, AnswerTheDefaultAndTheHoveredFlag) {
    EXPECT_EQ(call("titlebar_default").value(), Json(true));
    EXPECT_EQ(call("titlebar_max_hovered").value(), Json(false));
    // Changed behind the command's back to show that the flag is read at each call.
    caption.hovered = true;
    EXPECT_EQ(call("titlebar_max_hovered").value(), Json(true));
}

TEST_F(FrameCommands, DescribeTheAppearanceFieldByFieldInOrder) {
    window.appearance = windows_caption_appearance();
    // Compared as text because the order of the fields is part of the promise, and a missing set
    // of icons must appear as an empty object.
    EXPECT_EQ(call("titlebar_appearance").value().dump(),
              R"({"platform":"windows","style":"system","layout":":minimize,maximize,close","icons":{},)"
              R"("cornerRadius":0})");

    // "minimize" comes before "close" in the answer too, so the icons keep their given order;
    // sorting by name would swap them.
    window.appearance = {.platform = "linux",
                         .style = "system",
                         .layout = "icon:minimize,close",
                         .icons = {{"minimize", "data:image/png;base64,AA=="}, {"close", "data:image/png;base64,AQ=="}},
                         .corner_radius = 8};
    EXPECT_EQ(call("titlebar_appearance").value().dump(),
              R"({"platform":"linux","style":"system","layout":"icon:minimize,close",)"
              R"("icons":{"minimize":"data:image/png;base64,AA==","close":"data:image/png;base64,AQ=="},)"
              R"("cornerRadius":8})");
}

TEST(CaptionPreference, OnlyASystemChoiceKeepsTheSystemsCaption) {
    EXPECT_EQ(caption_frame_for(Json("system")), CaptionFrame::System);
    // Anything but the exact text falls back to the integrated frame: no value, other capitals, an
    // empty text, a number, or a list that merely contains the word.
    for (const char* stored : {"null", R"("integrated")", R"("System")", R"("")", "1", R"(["system"])"}) {
        EXPECT_EQ(caption_frame_for(Json::parse(stored)), CaptionFrame::Integrated) << stored;
    }
}

}  // namespace
}  // namespace hub::frame

/*
 * Checks which commands the page is granted, and how values arriving from the page are read. The
 * command test inspects a freshly filled table, while the others call the parsing helpers directly
 * with accepted and refused inputs.
 */
#include "window/window_commands.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string_view>
#include <vector>

#include "window/page_values.hpp"

namespace hub::window {
namespace {

TEST(WindowCommands, AreTheGrantOfThePageWindowAndOnlyIt) {
    bridge::CommandTable table;
    register_commands(table);
    std::vector<std::string_view> granted;
    // Vector equality compares order as well as content, so an added, dropped or reordered command
    // fails the test.
    for (const bridge::Command* command : table.granted_to_page()) {
        EXPECT_EQ(command->injected, bridge::Injected::Window);
        granted.push_back(command->name);
    }
    EXPECT_EQ(granted, (std::vector<std::string_view>{
                           "plugin:event|emit", "plugin:event|emit_to", "plugin:event|listen", "plugin:event|unlisten",
                           "plugin:window|close", "plugin:window|is_maximized", "plugin:window|minimize",
                           "plugin:window|set_background_color", "plugin:window|start_dragging",
                           "plugin:window|start_resize_dragging", "plugin:window|toggle_maximize"}));
}

TEST(PageValues, ReadColoursAsChannelsOf0To255) {
    struct Case {
        const char* channels;
        bool accepted;
    };
    // Three or four whole numbers from 0 to 255 pass; 256, -1, 1.5, a quoted digit or another
    // count is refused rather than clamped or converted.
    const Case cases[] = {
        {"[12, 34, 56, 255]", true},
        {"[0, 0, 0]", true},
        {"[255, 255, 255, 0]", true},
        {"[256, 0, 0, 255]", false},
        {"[-1, 0, 0]", false},
        {"[1.5, 0, 0]", false},
        {"[0, 0]", false},
        {"[0, 0, 0, 0, 0]", false},
        {"[\"0\", 0, 0]", false},
        {"\"#000\"", false},
        {"null", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channels);
        EXPECT_EQ(colour_of(Json::parse(c.channels)).has_value(), c.accepted);
    }
    // With three channels alpha defaults to fully opaque. Channels are scaled by 255, so 51
    // becomes 0.2.
    const Colour opaque = colour_of(Json::parse("[255, 0, 51]")).value();
    EXPECT_EQ(opaque.red, 1.0);
    EXPECT_EQ(opaque.blue, 0.2);
    EXPECT_EQ(opaque.alpha, 1.0);
}

TEST(PageValues, KeepEventNamesEdgesAndNumbersToWhatThePageMaySend) {
    EXPECT_TRUE(is_valid_event_name("uv://focus-changed"));
    EXPECT_TRUE(is_valid_event_name("a_B-9/x:y"));
    // The empty name is refused too, as are spaces, dots, quotes and angle brackets.
    for (const char* name : {"", "a b", "a.b", "a\"b", "<script>"}) EXPECT_FALSE(is_valid_event_name(name)) << name;

    EXPECT_EQ(edge_named("SouthWest"), WindowEdge::SouthWest);
    // Edge names match case exactly.
    EXPECT_FALSE(edge_named("southwest").has_value());
    EXPECT_FALSE(edge_named("Up").has_value());

    // 2^53 - 1 is the largest accepted value here; 2^53 is refused because 2^53 + 1 rounds to the
    // same double.
    EXPECT_EQ(whole_number(9007199254740991.0), 9007199254740991);
    EXPECT_EQ(whole_number(-3.0), -3);
    for (double refused : {0.5, 9007199254740992.0, std::numeric_limits<double>::infinity()}) {
        EXPECT_FALSE(whole_number(refused).has_value()) << refused;
    }

    // A target may be a bare label or an object with a label key; the same text under another key
    // does not match.
    EXPECT_TRUE(targets_window(Json("main"), "main"));
    EXPECT_TRUE(targets_window(Json::parse(R"({"label":"main"})"), "main"));
    EXPECT_FALSE(targets_window(Json("other"), "main"));
    EXPECT_FALSE(targets_window(Json::parse(R"({"kind":"main"})"), "main"));
}

}  // namespace
}  // namespace hub::window

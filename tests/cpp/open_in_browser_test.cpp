// The address open_in_browser hands to the system's URL handler, for the crafted addresses the command-line
// tests also run through a recording handler: here on every build, the Windows one included.
#include "web/open_in_browser.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

namespace hub::web {
namespace {

nlohmann::json load_crafted_addresses() {
    std::ifstream file(HUB_CRAFTED_ADDRESSES, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " HUB_CRAFTED_ADDRESSES);
    std::stringstream text;
    text << file.rdbuf();
    return nlohmann::json::parse(text.str());
}

TEST(AddressToOpen, IsTheCheckedAddressAsTheParserSpellsIt) {
    const nlohmann::json cases = load_crafted_addresses();
    ASSERT_FALSE(cases.empty());
    for (const nlohmann::json& c : cases) {
        SCOPED_TRACE(c.at("case").get<std::string>());
        const Result<std::string> address = address_to_open(c.at("url").get<std::string>(), "ulvanor.example");
        if (c.contains("refused")) {
            EXPECT_EQ(address.ok() ? "handed " + address.value() : address.error(), c.at("refused"));
        } else {
            EXPECT_EQ(address.ok() ? address.value() : "refused: " + address.error(), c.at("handed"));
        }
    }
}

}  // namespace
}  // namespace hub::web

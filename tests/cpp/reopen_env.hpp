#pragma once
// What the reopening tests share: a stand-in suite application that records how it was started.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "recent_env.hpp"

namespace hub::recent {

// Stands in for a suite application: records its arguments, each ended by a NUL byte, beside itself. PATH
// holds only the sandbox's folder, so the one outside program is named in full.
constexpr const char* recording_app =
    "#!/bin/sh\nprintf '%s\\0' \"$@\" > \"$0.tmp\" && /bin/mv \"$0.tmp\" \"$0.args\"\n";

class Reopen : public test::RecentEnv {
protected:
    // The arguments the started application received; fails the test when it never ran.
    static std::vector<std::string> arguments_received(const std::filesystem::path& app) {
        const std::filesystem::path record = app.string() + ".args";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!std::filesystem::exists(record) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::ifstream in(record, std::ios::binary);
        EXPECT_TRUE(in.is_open()) << "the application was not started";
        std::vector<std::string> arguments;
        std::string argument;
        while (std::getline(in, argument, '\0')) arguments.push_back(argument);
        return arguments;
    }
};

}  // namespace hub::recent

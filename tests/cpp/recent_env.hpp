#pragma once
// A sandboxed history: LOCALAPPDATA in a temporary folder, applications installed there as real files,
// documents as real files and folders, and logs written line by line as the applications write them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "apps/catalogue.hpp"
#include "core/json.hpp"
#include "platform/files.hpp"
#include "platform/platform.hpp"
#include "test_env.hpp"

namespace hub::test {

class RecentEnv : public ::testing::Test {
protected:
    RecentEnv() { env.set("LOCALAPPDATA", local()).set("PATH", root.path() / "bin").unset("XDG_DATA_HOME"); }

    std::filesystem::path local() const { return root.path() / "local"; }
    std::filesystem::path recent() const { return local() / "Ulvanor" / "recent"; }

    // The application's executable under LOCALAPPDATA/Programs/<Name>/<stem>, with the given contents.
    std::filesystem::path install(std::string_view slug, const std::string& contents = "#!/bin/sh\n") const {
        const apps::CatalogueEntry& app = *apps::find_app(slug);
        const std::filesystem::path exe = root.write_file(
            std::filesystem::path("local/Programs") / app.name / platform::executable_file_name(app.executable_stem),
            contents);
        std::filesystem::permissions(exe, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
        return exe;
    }

    // A document file under docs/, as the text a log holds for it.
    std::string document(const std::filesystem::path& relative) const {
        return text(root.write_file(std::filesystem::path("docs") / relative, "contents"));
    }

    // A document folder (Rufto's kind) under docs/.
    std::string folder_document(const std::filesystem::path& relative) const {
        const std::filesystem::path folder = root.path() / "docs" / relative;
        std::filesystem::create_directories(folder);
        return text(folder);
    }

    static std::string text(const std::filesystem::path& path) { return platform::path_to_utf8_lossy(path); }

    // Appends whole lines, each with its LF, to the named log in the recent folder.
    void log(std::string_view file_name, const std::vector<std::string>& lines) const {
        std::filesystem::create_directories(recent());
        std::ofstream out(recent() / std::string(file_name), std::ios::binary | std::ios::app);
        for (const std::string& line : lines) out << line << '\n';
    }

    static std::string entry(std::string_view app, std::string_view path, std::string_view title,
                             std::string_view opened) {
        Json line = Json::object();
        line["app"] = app;
        line["path"] = path;
        line["title"] = title;
        line["opened"] = opened;
        return line.dump();
    }

    static std::string forget(std::string_view path, std::string_view when) {
        Json line = Json::object();
        line["path"] = path;
        line["forget"] = when;
        return line.dump();
    }

    TempDir root;
    ScopedEnv env;
};

}  // namespace hub::test

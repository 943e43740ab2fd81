/*
 * Checks how installed applications are found on disk, using a temporary folder and environment
 * variables that point into it. Tests place files named like the programs there and then ask for
 * one application or for the list of those installed. The search reads the environment at each
 * call, so a test may change variables and files between two questions. The lookup by slug is
 * tested on its own, without any files.
 */
#include "apps/discovery.hpp"

#include <gtest/gtest.h>

#include "platform/platform.hpp"
#include "test_env.hpp"

namespace hub::apps {
namespace {

namespace fs = std::filesystem;

// A PATH value in this system's own form.
fs::path search_path(std::initializer_list<fs::path> folders) {
    // Windows separates the entries with a semicolon, because its paths contain colons after the
    // drive letter; other systems use a colon.
    const auto separator =
        fs::path::preferred_separator == '\\' ? fs::path::value_type(';') : fs::path::value_type(':');
    fs::path::string_type list;
    for (const fs::path& folder : folders) {
        if (!list.empty()) list.push_back(separator);
        list += folder.native();
    }
    return fs::path(list);
}

fs::path exe(std::string_view stem) { return platform::executable_file_name(stem); }

class Discovery : public ::testing::Test {
protected:
    Discovery() {
        // Both variables lead into the temporary folder, so programs installed on the machine that
        // runs the tests cannot turn up in the results.
        env.set("LOCALAPPDATA", root.path() / "local").set("PATH", search_path({root.path() / "bin"}));
        env.unset("XDG_DATA_HOME");
    }

    // Places a small file under the name that an executable has on this system. The folder is
    // relative to the temporary root.
    fs::path install(const fs::path& folder, std::string_view stem) const {
        return root.write_file(folder / exe(stem), "#!/bin/sh\n");
    }

    test::TempDir root;
    test::ScopedEnv env;
};

// The slug has to be in the catalogue, as the pointer is followed directly.
const CatalogueEntry& app(std::string_view slug) { return *find_app(slug); }

TEST_F(Discovery, FindsAnApplicationInstalledUnderPrograms) {
    install("local/Programs/UlvanorTabix", "ulvanortabix");
    EXPECT_EQ(installed_apps().dump(),
              R"([{"slug":"tabix","name":"UlvanorTabix","description":"Spreadsheets","installed":true}])");
}

// Installs from the weakest place to the strongest and leaves the earlier files where they are, so
// each new answer shows that the new place wins over those before it.
TEST_F(Discovery, PrefersTheInstallFolderThenProgramsThenPath) {
    const fs::path in_path = install("bin", "ulvanorivra");
    EXPECT_EQ(find_executable(app("ivra")), in_path);
    const fs::path in_programs = install("local/Programs/UlvanorIvra", "ulvanorivra");
    EXPECT_EQ(find_executable(app("ivra")), in_programs);
    const fs::path in_folder = install("local/UlvanorIvra", "ulvanorivra");
    EXPECT_EQ(find_executable(app("ivra")), in_folder);
}

TEST_F(Discovery, AFolderBearingTheExecutableNameDoesNotCount) {
    fs::create_directories(root.path() / "local/UlvanorMorva" / exe("ulvanormorva"));
    EXPECT_EQ(find_executable(app("morva")), std::nullopt);
    EXPECT_EQ(installed_apps(), Json::array());

    // The folder with the program's name must not end the search either: the real file further on
    // in PATH still has to be found.
    const fs::path behind = install("bin", "ulvanormorva");
    EXPECT_EQ(find_executable(app("morva")), behind);
}

TEST_F(Discovery, SearchesEveryPathEntryInOrder) {
    // The first entry does not exist and has to be passed over. The program lies in both of the
    // others, and the file in "later" is written first, so the order of PATH decides and not the
    // order of creation.
    env.set("PATH", search_path({root.path() / "empty", root.path() / "portable", root.path() / "later"}));
    install("later", "ulvanorqd");
    const fs::path portable = install("portable", "ulvanorqd");
    EXPECT_EQ(find_executable(app("qd")), portable);
}

TEST_F(Discovery, AnswersInCatalogueOrder) {
    // Installed in reverse and in three different places, so neither the time nor the kind of
    // place can produce the expected order.
    install("bin", "ulvanorwendal");
    install("local/UlvanorKezzo", "ulvanorkezzo");
    install("local/Programs/UlvanorIvra", "ulvanorivra");
    std::vector<std::string> slugs;
    for (const Json& suite_app : installed_apps()) slugs.push_back(suite_app.at("slug"));
    EXPECT_EQ(slugs, (std::vector<std::string>{"ivra", "kezzo", "wendal"}));
}

TEST_F(Discovery, FindsNothingWithoutAnyPlaceToLook) {
    // The program is really there, so an empty answer shows that the search has lost its starting
    // points.
    install("local/UlvanorIvra", "ulvanorivra");
    env.unset("LOCALAPPDATA").unset("PATH").unset("XDG_DATA_HOME").unset("HOME");
    EXPECT_EQ(installed_apps(), Json::array());
}

TEST_F(Discovery, ReadsTheEnvironmentAfreshOnEveryCall) {
    EXPECT_EQ(installed_apps(), Json::array());
    install("bin", "ulvanorpomra");
    EXPECT_EQ(installed_apps().size(), 1u);
    env.set("PATH", search_path({root.path() / "elsewhere"}));
    EXPECT_EQ(installed_apps(), Json::array());
}

TEST(FindApp, MatchesTheWholeSlugExactly) {
    struct Case {
        std::string_view slug;
        bool found;
    };
    // No folding of case, no trimming and no match on a beginning: "q" does not find "qd".
    const Case cases[] = {{"ivra", true}, {"Ivra", false}, {"ivra ", false}, {"", false}, {"qd", true}, {"q", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slug);
        const CatalogueEntry* entry = find_app(c.slug);
        EXPECT_EQ(entry != nullptr, c.found);
        if (entry) {
            EXPECT_EQ(entry->slug, c.slug);
        }
    }
}

}  // namespace
}  // namespace hub::apps

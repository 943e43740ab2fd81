#pragma once
// The facts about this build that CMake stamps into the program: the generated build_stamp.cpp defines
// build_stamp() (hub/CMakeLists.txt says when it is written again).

#include <string_view>

namespace hub::about {

struct BuildStamp {
    std::string_view suite_version;
    std::string_view release;  // empty for a development build
    std::string_view build;    // a number that only goes up; empty unless the build was given one
    // The source revision, when the sources were a git checkout that git could read; then git_state is
    // empty. Otherwise commit and commit_date are empty and git_state holds git's failure, "git failed: ...".
    std::string_view commit;
    std::string_view commit_date;
    bool modified;  // the checkout had changes not yet committed
    std::string_view git_state;
    std::string_view built;
    std::string_view target;   // the platform triple built for
    std::string_view profile;  // the build type, in lower case
};

const BuildStamp& build_stamp();

}  // namespace hub::about

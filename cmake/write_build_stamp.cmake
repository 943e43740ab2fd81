# cmake -DSETTINGS=... -DFACTS=... -DOUTPUT=... -P write_build_stamp.cmake
#
# Writes the C++ source that defines hub::about::build_stamp(): the values CMake configured (SETTINGS sets
# HUB_SUITE_VERSION, HUB_RELEASE, HUB_BUILD_NUMBER, HUB_TARGET_TRIPLE and HUB_PROFILE), the git facts that
# read_git_facts.cmake wrote to FACTS, and the time of this build (SOURCE_DATE_EPOCH when set, so a
# reproducible build stamps the same time).

cmake_minimum_required(VERSION 3.25)

include("${SETTINGS}")
include("${FACTS}")
string(TIMESTAMP built "%Y-%m-%dT%H:%M:%SZ" UTC)

function(cpp_string out value)
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\"" "\\\"" value "${value}")
  string(REPLACE "\n" "\\n" value "${value}")
  set(${out} "\"${value}\"" PARENT_SCOPE)
endfunction()

cpp_string(suite_version "${HUB_SUITE_VERSION}")
cpp_string(release "${HUB_RELEASE}")
cpp_string(build "${HUB_BUILD_NUMBER}")
cpp_string(commit "${HUB_COMMIT}")
cpp_string(commit_date "${HUB_COMMIT_DATE}")
cpp_string(git_state "${HUB_GIT_STATE}")
cpp_string(built "${built}")
cpp_string(target "${HUB_TARGET_TRIPLE}")
cpp_string(profile "${HUB_PROFILE}")
if(HUB_MODIFIED)
  set(modified true)
else()
  set(modified false)
endif()

file(WRITE "${OUTPUT}.new" "// Written by cmake/write_build_stamp.cmake at build time; do not edit.
#include \"about/build_stamp.hpp\"

namespace hub::about {

const BuildStamp& build_stamp() {
    static constexpr BuildStamp stamp{
        .suite_version = ${suite_version},
        .release = ${release},
        .build = ${build},
        .commit = ${commit},
        .commit_date = ${commit_date},
        .modified = ${modified},
        .git_state = ${git_state},
        .built = ${built},
        .target = ${target},
        .profile = ${profile},
    };
    return stamp;
}

}  // namespace hub::about
")
file(RENAME "${OUTPUT}.new" "${OUTPUT}")

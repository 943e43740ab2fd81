# cmake -DSCRIPTS=<the cmake/ folder> -DWORK=<an empty folder> -P build_stamp_test.cmake
#
# The About stamp's two build steps on real git checkouts: what git says of a clean, a modified and a
# missing checkout, that the facts file is left untouched while nothing changed (so nothing recompiles)
# and rewritten after a commit, and that the stamped C++ keeps every value as written.

cmake_minimum_required(VERSION 3.25)
find_package(Git REQUIRED)

set(failures 0)
macro(expect what actual expected)
  if(NOT "${actual}" STREQUAL "${expected}")
    message(SEND_ERROR "${what}: got [${actual}], expected [${expected}]")
    math(EXPR failures "${failures} + 1")
  endif()
endmacro()

# No configuration of the person running the tests (signing, hooks) reaches these checkouts.
set(ENV{GIT_CONFIG_NOSYSTEM} 1)
set(ENV{GIT_CONFIG_GLOBAL} /dev/null)
set(ENV{GIT_AUTHOR_NAME} Tester)
set(ENV{GIT_AUTHOR_EMAIL} tester@ulvanor.example)
set(ENV{GIT_COMMITTER_NAME} Tester)
set(ENV{GIT_COMMITTER_EMAIL} tester@ulvanor.example)

function(git folder)
  execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${folder}" ${ARGN} RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE error)
  if(NOT status STREQUAL "0")
    message(FATAL_ERROR "git ${ARGN} failed in ${folder}: ${error}")
  endif()
endfunction()

function(commit folder date)
  set(ENV{GIT_AUTHOR_DATE} "${date}")
  set(ENV{GIT_COMMITTER_DATE} "${date}")
  git("${folder}" add -A)
  git("${folder}" commit --quiet -m "a change")
endfunction()

function(head_of folder out)
  execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${folder}" rev-parse HEAD OUTPUT_VARIABLE head
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(${out} "${head}" PARENT_SCOPE)
endfunction()

# Reads the facts of `folder` into HUB_COMMIT, HUB_COMMIT_DATE, HUB_MODIFIED and HUB_GIT_STATE.
macro(read_facts folder facts)
  execute_process(COMMAND "${CMAKE_COMMAND}" -DSOURCE_DIR=${folder} -DOUTPUT=${facts} -DGIT=${GIT_EXECUTABLE}
                          -P "${SCRIPTS}/read_git_facts.cmake" RESULT_VARIABLE status)
  expect("reading the facts of ${folder}" "${status}" 0)
  include("${facts}")
endmacro()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/checkout" "${WORK}/unpacked/sources")

# A clean checkout: its commit and the commit's own date, not modified.
set(checkout "${WORK}/checkout")
git("${checkout}" init --quiet)
file(WRITE "${checkout}/main.cpp" "int main() {}\n")
commit("${checkout}" "2025-03-01T10:00:00+01:00")
head_of("${checkout}" first)
read_facts("${checkout}" "${WORK}/clean.cmake")
expect("clean: commit" "${HUB_COMMIT}" "${first}")
expect("clean: date" "${HUB_COMMIT_DATE}" "2025-03-01T10:00:00+01:00")
expect("clean: modified" "${HUB_MODIFIED}" OFF)
expect("clean: git state" "${HUB_GIT_STATE}" "")

# Changed files, and a file not yet added, are changes not yet committed.
foreach(change IN ITEMS edited added)
  if(change STREQUAL "edited")
    file(APPEND "${checkout}/main.cpp" "// more\n")
  else()
    git("${checkout}" checkout --quiet -- main.cpp)
    file(WRITE "${checkout}/new.cpp" "\n")
  endif()
  read_facts("${checkout}" "${WORK}/${change}.cmake")
  expect("${change}: commit" "${HUB_COMMIT}" "${first}")
  expect("${change}: modified" "${HUB_MODIFIED}" ON)
endforeach()

# Nothing changed: the facts file keeps its time, so the stamp that depends on it is not written again.
commit("${checkout}" "2025-03-02T09:00:00Z")
head_of("${checkout}" second)
read_facts("${checkout}" "${WORK}/facts.cmake")
file(TIMESTAMP "${WORK}/facts.cmake" written "%s")
execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 1.1)
read_facts("${checkout}" "${WORK}/facts.cmake")
file(TIMESTAMP "${WORK}/facts.cmake" unchanged "%s")
expect("a second reading of the same facts leaves the file" "${unchanged}" "${written}")
file(WRITE "${checkout}/main.cpp" "int main() { return 0; }\n")
commit("${checkout}" "2025-03-03T09:00:00Z")
head_of("${checkout}" third)
read_facts("${checkout}" "${WORK}/facts.cmake")
expect("after a commit: commit" "${HUB_COMMIT}" "${third}")
expect("after a commit: date" "${HUB_COMMIT_DATE}" "2025-03-03T09:00:00+00:00")
expect("after a commit: modified" "${HUB_MODIFIED}" OFF)

# Sources unpacked inside some other checkout are not that checkout: git's own failure, nothing else.
set(unpacked "${WORK}/unpacked")
git("${unpacked}" init --quiet)
file(WRITE "${unpacked}/sources/main.cpp" "\n")
commit("${unpacked}" "2025-03-01T10:00:00Z")
read_facts("${unpacked}/sources" "${WORK}/unpacked.cmake")
expect("outside a checkout: commit" "${HUB_COMMIT}" "")
expect("outside a checkout: date" "${HUB_COMMIT_DATE}" "")
expect("outside a checkout: modified" "${HUB_MODIFIED}" OFF)
string(FIND "${HUB_GIT_STATE}" "git failed: fatal: not a git repository" at)
expect("outside a checkout: git state [${HUB_GIT_STATE}]" "${at}" 0)

# A checkout git cannot read, whose failure names a path of the build machine: only git's first words are
# kept.
set(broken "${WORK}/broken")
file(MAKE_DIRECTORY "${broken}")
file(WRITE "${broken}/.git" "gitdir: ${WORK}/elsewhere/.git\n")
read_facts("${broken}" "${WORK}/broken.cmake")
expect("a checkout git cannot read: git state" "${HUB_GIT_STATE}" "git failed: fatal: not a git repository")

# Without git at all.
execute_process(COMMAND "${CMAKE_COMMAND}" -DSOURCE_DIR=${checkout} -DOUTPUT=${WORK}/no-git.cmake -DGIT=
                        -P "${SCRIPTS}/read_git_facts.cmake")
include("${WORK}/no-git.cmake")
expect("without git: commit" "${HUB_COMMIT}" "")
expect("without git: git state" "${HUB_GIT_STATE}" "git failed: the git program was not found")

# The stamp keeps quotes, backslashes and line breaks of the values as they were given.
file(WRITE "${WORK}/settings.cmake" [==[
set(HUB_SUITE_VERSION [=[0.6.1]=])
set(HUB_RELEASE [=[0.6.1-"r14"\]=])
set(HUB_BUILD_NUMBER [=[1204]=])
set(HUB_TARGET_TRIPLE [=[x86_64-linux-gnu]=])
set(HUB_PROFILE [=[debug]=])
]==])
file(WRITE "${WORK}/failed.cmake" [==[
set(HUB_COMMIT [=[]=])
set(HUB_COMMIT_DATE [=[]=])
set(HUB_MODIFIED OFF)
set(HUB_GIT_STATE [=[git failed: fatal: one
two]=])
]==])
set(ENV{SOURCE_DATE_EPOCH} 1740823200)
execute_process(COMMAND "${CMAKE_COMMAND}" -DSETTINGS=${WORK}/settings.cmake -DFACTS=${WORK}/failed.cmake
                        -DOUTPUT=${WORK}/build_stamp.cpp -P "${SCRIPTS}/write_build_stamp.cmake")
file(READ "${WORK}/build_stamp.cpp" stamp)
foreach(line IN ITEMS
    [[.release = "0.6.1-\"r14\"\\",]]
    [[.build = "1204",]]
    [[.commit = "",]]
    [[.modified = false,]]
    [[.git_state = "git failed: fatal: one\ntwo",]]
    [[.built = "2025-03-01T10:00:00Z",]]
    [[.target = "x86_64-linux-gnu",]]
    [[.profile = "debug",]])
  string(FIND "${stamp}" "${line}" at)
  if(at EQUAL -1)
    message(SEND_ERROR "the stamp lacks the line ${line}:\n${stamp}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} expectation(s) failed")
endif()

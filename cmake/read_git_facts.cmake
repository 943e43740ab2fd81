# cmake -DSOURCE_DIR=... -DOUTPUT=... [-DGIT=...] -P read_git_facts.cmake
#
# Writes what git says of the sources to OUTPUT as CMake variables: HUB_COMMIT, HUB_COMMIT_DATE,
# HUB_MODIFIED and HUB_GIT_STATE (empty when git could read the checkout, otherwise the first words of
# git's failure, without any path, beginning "git failed"). OUTPUT is rewritten only when a fact changed, so a build that runs this every
# time recompiles the About stamp only after a commit or a change of the tree's state.

cmake_minimum_required(VERSION 3.25)

set(commit "")
set(commit_date "")
set(modified OFF)
set(git_state "")

# Runs git in SOURCE_DIR; on failure sets git_state (once) and leaves `out` empty.
function(git_answer out)
  set(${out} "" PARENT_SCOPE)
  if(NOT git_state STREQUAL "")
    return()
  endif()
  execute_process(
    COMMAND "${GIT}" -C "${SOURCE_DIR}" ${ARGN}
    RESULT_VARIABLE status
    OUTPUT_VARIABLE answer
    ERROR_VARIABLE failure
    OUTPUT_STRIP_TRAILING_WHITESPACE
    ERROR_STRIP_TRAILING_WHITESPACE)
  if(status STREQUAL "0")
    set(${out} "${answer}" PARENT_SCOPE)
    return()
  endif()
  string(REGEX REPLACE "[\r\n]+" " " failure "${failure}")
  # The text goes into the program and its About panel: its first words say what went wrong, and the
  # build machine's paths ("dubious ownership in repository at '/home/...'") are nobody else's business.
  # It ends before the first word that holds a path separator.
  string(REGEX REPLACE "[ \t]*[^ \t]*[/\\\\].*$" "" failure "${failure}")
  string(REGEX REPLACE "[ :]+$" "" failure "${failure}")
  if(failure STREQUAL "")
    set(failure "${status}")
  endif()
  set(git_state "git failed: ${failure}" PARENT_SCOPE)
endfunction()

if(NOT GIT)
  set(git_state "git failed: the git program was not found")
else()
  # Only the sources' own checkout counts: a source tree unpacked inside some other repository is not one.
  cmake_path(GET SOURCE_DIR PARENT_PATH above)
  set(ENV{GIT_CEILING_DIRECTORIES} "${above}")
  git_answer(commit rev-parse --verify HEAD)
  git_answer(commit_date show --no-patch --format=%cI HEAD)
  # Without optional locks git leaves the index alone, so a git command the developer runs meanwhile
  # never finds it locked by the build.
  git_answer(changes --no-optional-locks status --porcelain)
  if(NOT changes STREQUAL "")
    set(modified ON)
  endif()
  if(NOT git_state STREQUAL "")
    set(commit "")
    set(commit_date "")
    set(modified OFF)
  endif()
endif()

string(CONCAT facts
  "set(HUB_COMMIT [==[${commit}]==])\n"
  "set(HUB_COMMIT_DATE [==[${commit_date}]==])\n"
  "set(HUB_MODIFIED ${modified})\n"
  "set(HUB_GIT_STATE [==[${git_state}]==])\n")
file(WRITE "${OUTPUT}.new" "${facts}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")

# The tests wait for conditions, never a fixed time (tests/README.md). Refused:
# - in a test source: QTest::qWait called directly (a wait for nothing goes through quiet_waits.h,
#   which names why), and a wait for a condition that never holds (waitFor([] { return false; }, ms));
# - in a test's shell script (the end-to-end scripts and every helper they source): sleep, whether
#   the shell's or xdotool's ("xdotool key a sleep 1 key b"), and xdotool's pacing of keys and clicks
#   (--delay, --repeat-delay). The one sleep allowed is the poll of wait_for itself
#   (tests/support/xvfb_session.sh).
# cmake -DROOT=<tree> -P fixed_waits.cmake (scans its tests folder, but not the small trees of this
# check's own tests, which hold one fixed wait each on purpose).
cmake_minimum_required(VERSION 3.25)
set(own_cases ${ROOT}/tests/support/fixed_waits)
file(GLOB_RECURSE sources LIST_DIRECTORIES false ${ROOT}/tests/*.cpp ${ROOT}/tests/*.h)
list(REMOVE_ITEM sources ${ROOT}/tests/support/quiet_waits.h)
file(GLOB_RECURSE scripts LIST_DIRECTORIES false ${ROOT}/tests/*.sh)
set(poll "tests/support/xvfb_session.sh: sleep \"$step\"")
set(faults "")

# Appends each line of the file that matches the pattern, less comments, to `faults`.
function(refuse file pattern comment)
  cmake_path(IS_PREFIX own_cases ${file} NORMALIZE own_case)
  if(own_case)
    return()
  endif()
  file(STRINGS ${file} lines REGEX "${pattern}")
  file(RELATIVE_PATH shown ${ROOT} ${file})
  foreach(line ${lines})
    string(STRIP "${line}" line)
    if(line MATCHES "^${comment}" OR "${shown}: ${line}" STREQUAL poll)
      continue()
    endif()
    string(APPEND faults "\n  ${shown}: ${line}")
  endforeach()
  set(faults "${faults}" PARENT_SCOPE)
endfunction()

foreach(file ${sources})
  refuse(${file} "QTest::qWait[ \t]*\\(|[wW]ait[fF]or[ \t]*\\([ \t]*\\[[^]]*\\][^{]*\\{[ \t]*return[ \t]+false[ \t]*;" "//")
endforeach()
foreach(file ${scripts})
  refuse(${file} "(^|[;&|({` \t])u?sleep([ \t]|$)|(^|[ \t])--(repeat-)?delay([ \t=]|$)" "#")
endforeach()
if(faults)
  message(FATAL_ERROR "Fixed waits: wait for the condition instead (QTRY_*, QTest::qWaitFor, or wait_for in "
                      "the scripts); a wait that proves nothing happens uses test::letTimePass; keys need no "
                      "pacing:${faults}")
endif()

# The spelling half of the layer check: every header of our libraries is included as
# "<folder>/<file>.h" through the include folders, where the build's guards stand. Two kinds of name
# pass them by, and this refuses both:
# - an include the compiler finds next to the including file ("../shell/x.h", "widgets/x.h" from
#   src/solver) that resolves into src/ or extras/, except a file of the includer's own folder
#   ("listing.h") and the program's main in src/ itself, which links every library;
# - a name that climbs or starts at the root ("problem/../matrix/x.h", "/home/.../src/shell/x.h"):
#   the compiler looks for it in a guard folder only if every folder it names there exists, so it walks
#   on to src/ and finds the real header. Sources in src/, extras/ and fuzz/ never use such names; a
#   test may climb to a helper of its own tree ("../reports/support.h") only where the name resolves
#   beside it, and never names an absolute path.
# cmake -DROOT=<tree> -P include_paths.cmake (scans its src, extras, fuzz, tests, but not the small
# trees of this check's own tests, which hold one fault each on purpose).
cmake_minimum_required(VERSION 3.25)
set(guarded ${ROOT}/src ${ROOT}/extras)
set(plain_names ${ROOT}/src ${ROOT}/extras ${ROOT}/fuzz)
file(GLOB_RECURSE files LIST_DIRECTORIES false
     ${ROOT}/src/*.cpp ${ROOT}/src/*.h ${ROOT}/extras/*.cpp ${ROOT}/extras/*.h
     ${ROOT}/fuzz/*.cpp ${ROOT}/fuzz/*.h ${ROOT}/tests/*.cpp ${ROOT}/tests/*.h)
set(own_cases ${ROOT}/tests/platform/layers/include_paths)
set(faults "")
set(spellings "")
foreach(file ${files})
  cmake_path(IS_PREFIX own_cases ${file} NORMALIZE own_case)
  if(own_case)
    continue()
  endif()
  get_filename_component(dir ${file} DIRECTORY)
  file(RELATIVE_PATH shown ${ROOT} ${file})
  set(plain FALSE)
  foreach(root ${plain_names})
    cmake_path(IS_PREFIX root ${file} NORMALIZE inside)
    if(inside)
      set(plain TRUE)
    endif()
  endforeach()
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([\"<])([^\">]*)[\">].*" "\\1;\\2" parts "${line}")
    list(GET parts 0 quote)
    list(GET parts 1 name)
    set(found "${dir}/${name}")
    cmake_path(NORMAL_PATH found)
    set(beside FALSE)
    if(quote STREQUAL "\"" AND EXISTS ${found})
      set(beside TRUE)
    endif()
    set(climbs FALSE)
    if(name MATCHES "(^|/)\\.\\.(/|$)")
      set(climbs TRUE)
    endif()
    if(IS_ABSOLUTE "${name}" OR (climbs AND (plain OR NOT beside)))
      if(quote STREQUAL "\"")
        string(APPEND spellings "\n  ${shown}: #include \"${name}\"")
      else()
        string(APPEND spellings "\n  ${shown}: #include <${name}>")
      endif()
      continue()
    endif()
    if(NOT beside OR dir IN_LIST guarded)
      continue()
    endif()
    get_filename_component(found_dir ${found} DIRECTORY)
    if(found_dir STREQUAL dir)
      continue()
    endif()
    foreach(root ${guarded})
      cmake_path(IS_PREFIX root ${found} NORMALIZE inside)
      if(inside)
        string(APPEND faults "\n  ${shown}: #include \"${name}\"")
      endif()
    endforeach()
  endforeach()
endforeach()
set(message "")
if(faults)
  string(APPEND message "These includes reach a header beside the including file, past the layer guards; "
                        "name it as \"<folder>/<file>.h\":${faults}\n")
endif()
if(spellings)
  string(APPEND message "These include names climb with \"..\" or start at the root, which walks past the "
                        "layer guards; name the header as \"<folder>/<file>.h\":${spellings}\n")
endif()
if(message)
  message(FATAL_ERROR "${message}")
endif()

# The spelling half of the layer check: every header of our libraries is included as
# "<folder>/<file>.h" through the include folders, where the build's guards stand. An include the
# compiler finds next to the including file instead ("../shell/x.h", "widgets/x.h" from src/solver)
# would pass them by; this refuses every include that resolves beside its file into src/ or extras/,
# except a file of the includer's own folder ("listing.h") and the program's main in src/ itself, which
# links every library. cmake -DROOT=<tree> -P include_paths.cmake (scans its src, extras, fuzz, tests).
cmake_minimum_required(VERSION 3.25)
set(guarded ${ROOT}/src ${ROOT}/extras)
file(GLOB_RECURSE files LIST_DIRECTORIES false
     ${ROOT}/src/*.cpp ${ROOT}/src/*.h ${ROOT}/extras/*.cpp ${ROOT}/extras/*.h
     ${ROOT}/fuzz/*.cpp ${ROOT}/fuzz/*.h ${ROOT}/tests/*.cpp ${ROOT}/tests/*.h)
set(faults "")
foreach(file ${files})
  get_filename_component(dir ${file} DIRECTORY)
  if(dir IN_LIST guarded)
    continue()
  endif()
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" name "${line}")
    set(found "${dir}/${name}")
    cmake_path(NORMAL_PATH found)
    if(NOT EXISTS ${found})
      continue()
    endif()
    get_filename_component(found_dir ${found} DIRECTORY)
    if(found_dir STREQUAL dir)
      continue()
    endif()
    foreach(root ${guarded})
      cmake_path(IS_PREFIX root ${found} NORMALIZE inside)
      if(inside)
        file(RELATIVE_PATH shown ${ROOT} ${file})
        string(APPEND faults "\n  ${shown}: #include \"${name}\"")
      endif()
    endforeach()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "These includes reach a header beside the including file, past the layer guards; "
                      "name it as \"<folder>/<file>.h\":${faults}")
endif()

# Helpers that keep every subsystem folder a library of its own and every test folder a mirror of it.
# Sources are globbed so that adding a file to a folder needs no edit here.

function(vexo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-unused-parameter)
  # The sanitizers' instrumentation gives gcc false warnings (array bounds, uninitialised values), and
  # gcc advises against -Werror with them: warnings are errors in the plain build only.
  if(VEXO_WERROR AND NOT VEXO_SANITIZE)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# The layers. Libraries marked CORE (platform, problem, the solver's core) build on Qt Core and Gui
# only; the Qt Widgets implementations of their seams and their windows live in libraries above them
# (`<folder>/widgets`). Two checks keep it so:
# - at configure time no link of a core library, followed through our libraries, is a Qt module other
#   than Core and Gui, or one of our libraries that is not core;
# - at compile time a core library's sources see a guard folder before every other include folder. It
#   holds a header of every name Qt Widgets has (and Qt Core and Gui have not), and Widgets' own
#   `QtWidgets/qtwidgetsglobal.h`, which every Widgets header includes: each stops the build with
#   VEXO_CORE_GUARD_TEXT, whether the header is named <QWidget> or <QtWidgets/QWidget>.
set(VEXO_CORE_GUARD_TEXT "a core library includes a Qt Widgets header: core libraries build on Qt Core and Gui only")
set(VEXO_CORE_GUARD_DIR ${PROJECT_BINARY_DIR}/core_guard)

function(vexo_qt_include_dir module out)
  get_target_property(dirs Qt6::${module} INTERFACE_INCLUDE_DIRECTORIES)
  list(FILTER dirs INCLUDE REGEX "/Qt${module}$")
  list(GET dirs 0 dir)
  set(${out} ${dir} PARENT_SCOPE)
endfunction()

function(vexo_write_core_guard)
  vexo_qt_include_dir(Widgets widgets)
  vexo_qt_include_dir(Gui gui)
  vexo_qt_include_dir(Core core)
  file(GLOB names LIST_DIRECTORIES false RELATIVE ${widgets} ${widgets}/*)
  set(text "#error \"${VEXO_CORE_GUARD_TEXT} (docs/ARCHITECTURE.md, Layers)\"\n")
  foreach(name ${names} QtWidgets/qtwidgetsglobal.h)
    # Gui's and Core's own headers (QAction, QUndoStack, ... which Widgets forwards) stay reachable; the
    # module header QtWidgets shares its name with the folder that holds the guard of qtwidgetsglobal.h.
    if(EXISTS ${gui}/${name} OR EXISTS ${core}/${name} OR name STREQUAL "QtWidgets")
      continue()
    endif()
    file(CONFIGURE OUTPUT ${VEXO_CORE_GUARD_DIR}/${name} CONTENT "${text}" @ONLY)
  endforeach()
  if(NOT EXISTS ${VEXO_CORE_GUARD_DIR}/QWidget OR NOT EXISTS ${VEXO_CORE_GUARD_DIR}/QtWidgets/qtwidgetsglobal.h)
    message(FATAL_ERROR "The guard of the core libraries found no Qt Widgets headers in ${widgets}")
  endif()
endfunction()
vexo_write_core_guard()

# vexo_make_core(<target>): marks a target of ours as core (see above).
function(vexo_make_core target)
  set_property(GLOBAL APPEND PROPERTY VEXO_CORE_TARGETS ${target})
  get_target_property(type ${target} TYPE)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} BEFORE PRIVATE ${VEXO_CORE_GUARD_DIR})
  endif()
  # Links may be added after the library is made: they are checked once the whole tree is read (a
  # deferred call reads its variables when it runs, hence the target's name spelt out now).
  cmake_language(EVAL CODE
                 "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL vexo_check_core_links [[${target}]])")
endfunction()

function(vexo_check_core_links target)
  get_property(core GLOBAL PROPERTY VEXO_CORE_TARGETS)
  set(todo ${target})
  set(seen "")
  while(todo)
    list(POP_FRONT todo t)
    if(t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    set(links "")
    get_target_property(type ${t} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(own ${t} LINK_LIBRARIES)
      if(own)
        list(APPEND links ${own})
      endif()
    endif()
    get_target_property(iface ${t} INTERFACE_LINK_LIBRARIES)
    if(iface)
      list(APPEND links ${iface})
    endif()
    foreach(dep ${links})
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" dep "${dep}")
      if(dep MATCHES "^Qt[0-9]*::" AND NOT dep MATCHES "^Qt[0-9]*::(Core|Gui)$")
        message(FATAL_ERROR "${target} is a core library and may link Qt Core and Gui only, but ${t} links ${dep}")
      elseif(dep MATCHES "^vexo_")
        if(NOT dep IN_LIST core)
          message(FATAL_ERROR "${target} is a core library and may link only core libraries, but ${t} links ${dep}")
        endif()
        list(APPEND todo ${dep})
      endif()
    endforeach()
  endwhile()
endfunction()

# The layers among our own libraries. Every target sees only its own headers and those of the
# libraries of ours it links, followed through their public links: a library below cannot include a
# header of one above it, nor a library a header of its sibling. Every library of ours
# (vexo_add_library, vexo_add_extra_library) keeps a guard folder that holds, for each of its headers,
# a header of the same path (`shell/shell_window.h`) that stops the build with VEXO_LAYER_GUARD_TEXT
# and names the library. Once the whole tree is read, every target that compiles gets, in front of its
# include folders, the guard folders of the libraries it does not link.
set(VEXO_LAYER_GUARD_TEXT "a target sees only its own headers and those of the libraries it links")
set(VEXO_LAYER_GUARD_ROOT ${PROJECT_BINARY_DIR}/layer_guard)

# vexo_guard_headers(<target> <folder the headers are named from> <headers>...)
function(vexo_guard_headers target base)
  set(dir ${VEXO_LAYER_GUARD_ROOT}/${target})
  set(stubs "")
  foreach(header ${ARGN})
    file(RELATIVE_PATH name ${base} ${header})
    set(text "#error \"${name} is a header of ${target}, which is not linked here: ${VEXO_LAYER_GUARD_TEXT} (docs/ARCHITECTURE.md, Layers)\"\n")
    file(CONFIGURE OUTPUT ${dir}/${name} CONTENT "${text}" @ONLY)
    list(APPEND stubs ${dir}/${name})
  endforeach()
  # A header removed or renamed leaves no guard behind.
  file(GLOB_RECURSE old LIST_DIRECTORIES false ${dir}/*)
  foreach(stub ${old})
    if(NOT stub IN_LIST stubs)
      file(REMOVE ${stub})
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY VEXO_LAYERED_TARGETS ${target})
endfunction()

# The targets whose headers <target> sees: those it links, and what they link publicly, followed
# through (a `$<LINK_ONLY:...>` link hands on no headers). A target that compiles a library's own
# sources again without linking it (under another sanitizer, say) names that library in its property
# VEXO_SOURCES_OF and sees what the library sees.
function(vexo_visible_targets target out)
  get_target_property(todo ${target} LINK_LIBRARIES)
  if(NOT todo)
    set(todo "")
  endif()
  get_target_property(sources_of ${target} VEXO_SOURCES_OF)
  if(sources_of)
    list(APPEND todo ${sources_of})
  endif()
  set(seen ${target})
  list(LENGTH todo left)
  while(left GREATER 0)
    list(POP_FRONT todo t)
    list(LENGTH todo left)
    if(t IN_LIST seen OR NOT TARGET ${t})
      continue()
    endif()
    list(APPEND seen ${t})
    get_target_property(iface ${t} INTERFACE_LINK_LIBRARIES)
    if(iface)
      list(FILTER iface EXCLUDE REGEX "^\\$<LINK_ONLY:")
      list(APPEND todo ${iface})
      list(LENGTH todo left)
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(vexo_targets_under dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    vexo_targets_under(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(vexo_guard_layers)
  get_property(layered GLOBAL PROPERTY VEXO_LAYERED_TARGETS)
  vexo_targets_under(${PROJECT_SOURCE_DIR} targets)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    vexo_visible_targets(${target} visible)
    set(guards "")
    foreach(lib ${layered})
      if(NOT lib IN_LIST visible)
        list(APPEND guards ${VEXO_LAYER_GUARD_ROOT}/${lib})
      endif()
    endforeach()
    if(guards)
      target_include_directories(${target} BEFORE PRIVATE ${guards})
    endif()
  endforeach()
endfunction()
cmake_language(DEFER CALL vexo_guard_layers)

# vexo_add_library(<name> [CORE] [DEPS <targets>...])
# Builds the current folder's *.cpp (plus *.qrc) into the library vexo_<name>: src/<name>, or a
# subfolder such as src/platform/widgets for vexo_platform_widgets. A folder without sources yet
# becomes an interface library so that its dependants link the same way. CORE marks a core library.
function(vexo_add_library name)
  cmake_parse_arguments(ARG "CORE" "" "DEPS" ${ARGN})
  # The folders are added in the order of VEXO_SUBSYSTEMS, which keeps every library after the ones
  # it links: a library of ours that is not made yet is a folder listed out of order.
  foreach(dep ${ARG_DEPS})
    if(dep MATCHES "^vexo_" AND NOT TARGET ${dep})
      message(FATAL_ERROR "vexo_${name} links ${dep}, which VEXO_SUBSYSTEMS lists later")
    endif()
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  set(cpp ${sources})
  list(FILTER cpp INCLUDE REGEX "\\.(cpp|qrc)$")
  set(headers ${sources})
  list(FILTER headers INCLUDE REGEX "\\.h$")
  if(cpp)
    add_library(vexo_${name} STATIC ${sources})
    target_include_directories(vexo_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(vexo_${name} PUBLIC ${ARG_DEPS})
    vexo_warnings(vexo_${name})
  else()
    add_library(vexo_${name} INTERFACE)
    target_include_directories(vexo_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(vexo_${name} INTERFACE ${ARG_DEPS})
  endif()
  vexo_guard_headers(vexo_${name} ${PROJECT_SOURCE_DIR}/src ${headers})
  if(ARG_CORE)
    vexo_make_core(vexo_${name})
  endif()
endfunction()

# Labels, so that `ctest -L <label>` runs one kind: `unit` (GoogleTest), `window` (QtTest),
# `e2e` (the real program under Xvfb, every test whose name holds "e2e_"), and `unit_root` for the unit
# tests that need the superuser or a mount of their own (they skip themselves without; `ctest -L root`
# shows which, `ctest -L unit` runs them with the other unit tests). Tests a folder adds by hand get `e2e` or `unit` at the end of the folder.
function(vexo_label_folder_tests)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(t ${tests})
    get_test_property(${t} LABELS labels)
    if(labels)
      continue()
    endif()
    if(t MATCHES "\\.e2e_")
      set_tests_properties(${t} PROPERTIES LABELS e2e)
    else()
      set_tests_properties(${t} PROPERTIES LABELS unit)
    endif()
  endforeach()
endfunction()

# vexo_add_tree_check(<name> <script> <cases folder> [<case> <regex>]...)
# A check that a CMake script makes over a tree (cmake -DROOT=<tree> -P <script>), as the unit test
# <name> over the source tree, and its own tests <name>_<case>: each small tree <cases folder>/<case>
# holds one fault on purpose, which the check must name (the regular expression); a case given "" must
# pass. The script leaves its own cases out of the source tree's scan.
function(vexo_add_tree_check name script cases_dir)
  add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -P ${script})
  set_tests_properties(${name} PROPERTIES LABELS unit)
  set(cases ${ARGN})
  while(cases)
    list(POP_FRONT cases case named)
    add_test(NAME ${name}_${case} COMMAND ${CMAKE_COMMAND} -DROOT=${cases_dir}/${case} -P ${script})
    set_tests_properties(${name}_${case} PROPERTIES LABELS unit)
    if(named)
      set_tests_properties(${name}_${case} PROPERTIES PASS_REGULAR_EXPRESSION "${named}")
    endif()
  endwhile()
endfunction()

# vexo_add_extra_library(<name> [DEPS <targets>...])
# Builds extras/<name>/*.cpp into vexo_extra_<name>: classes the program provides but none of its
# windows uses. Their headers are included as "<name>/<file>.h", like the program's own.
function(vexo_add_extra_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(vexo_extra_${name} STATIC ${sources})
  target_include_directories(vexo_extra_${name} PUBLIC ${PROJECT_SOURCE_DIR}/extras ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(vexo_extra_${name} PUBLIC ${ARG_DEPS})
  vexo_warnings(vexo_extra_${name})
  set(headers ${sources})
  list(FILTER headers INCLUDE REGEX "\\.h$")
  vexo_guard_headers(vexo_extra_${name} ${PROJECT_SOURCE_DIR}/extras ${headers})
endfunction()

# vexo_add_tests(<name> [LIBS <targets>...] [ROOT_TESTS <Suite.Test>...])
# tests/<name>/test_*.cpp form one GoogleTest program <name>_tests; every tests/<name>/tst_*.cpp is a
# QtTest program of its own. All run offscreen, with the source tree's test data at hand. ROOT_TESTS
# names the GoogleTest tests that need the superuser or a mount; they carry the label `unit_root`.
function(vexo_add_tests name)
  cmake_parse_arguments(ARG "" "" "LIBS;ROOT_TESTS" ${ARGN})
  file(GLOB gtests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/test_*.cpp)
  file(GLOB helpers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/support_*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  file(GLOB qtests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  # The source tree is compiled in (tests/support/source_tree.h) rather than passed through the
  # environment, which gtest_discover_tests would split at its semicolons.
  set(env "QT_QPA_PLATFORM=offscreen")
  if(gtests)
    add_executable(${name}_tests ${gtests} ${helpers})
    target_link_libraries(${name}_tests PRIVATE ${ARG_LIBS} vexo_testsupport GTest::gtest Qt6::Test)
    vexo_warnings(${name}_tests)
    if(ARG_ROOT_TESTS)
      list(JOIN ARG_ROOT_TESTS ":" root)
      gtest_discover_tests(${name}_tests PROPERTIES ENVIRONMENT "${env}" LABELS unit DISCOVERY_TIMEOUT 60
                           DISCOVERY_MODE PRE_TEST TEST_FILTER "-${root}")
      # One label, as the discovered tests take no list: `-L unit` and `-L root` both match it.
      gtest_discover_tests(${name}_tests PROPERTIES ENVIRONMENT "${env}" LABELS unit_root
                           DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST TEST_FILTER "${root}")
    else()
      gtest_discover_tests(${name}_tests PROPERTIES ENVIRONMENT "${env}" LABELS unit DISCOVERY_TIMEOUT 60
                           DISCOVERY_MODE PRE_TEST)
    endif()
  endif()
  foreach(src ${qtests})
    get_filename_component(base ${src} NAME_WE)
    # Every window test runs with a private home (tests/support/private_home.h), set before main().
    add_executable(${name}_${base} ${src} ${helpers} ${PROJECT_SOURCE_DIR}/tests/support/qtest_home/private_home_first.cpp)
    target_link_libraries(${name}_${base} PRIVATE ${ARG_LIBS} vexo_testsupport Qt6::Test)
    vexo_warnings(${name}_${base})
    add_test(NAME ${name}.${base} COMMAND ${name}_${base})
    set_tests_properties(${name}.${base} PROPERTIES ENVIRONMENT "${env}" LABELS window)
  endforeach()
  cmake_language(DEFER CALL vexo_label_folder_tests)
endfunction()

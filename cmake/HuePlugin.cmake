# hue_add_plugin(NAME <name> DEF <file.def> SOURCES <...> [OLD_LAYOUT] [NO_FUZZ])
#
# Builds one scanner plug-in from the framework and the given sources. The
# .def file is the single list of its exports: on Windows it is the module
# definition, on Linux it becomes the version script, so either way the
# library exports exactly those names.
set(HUE_FRAMEWORK_DIR ${CMAKE_SOURCE_DIR}/framework)
set(HUE_FRAMEWORK_SOURCES
    ${HUE_FRAMEWORK_DIR}/heap.cpp
    ${HUE_FRAMEWORK_DIR}/keyword_table.cpp
    ${HUE_FRAMEWORK_DIR}/plugin.cpp)
set_property(GLOBAL PROPERTY HUE_PLUGINS "")
set_property(GLOBAL PROPERTY HUE_FUZZ_PLUGINS "")

function(hue_plugin_flags target old_layout)
  target_include_directories(${target} PUBLIC ${HUE_FRAMEWORK_DIR})
  target_compile_options(${target} PRIVATE
      $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions -fno-rtti> -fvisibility=hidden)
  if(old_layout)
    target_compile_definitions(${target} PUBLIC HUE_OLD_LAYOUT=1)
  endif()
endfunction()

# What each program says it is, in its version resource.
set(HUE_DESCRIPTION_gatehue "VHDL syntax colouring plug-in")
set(HUE_DESCRIPTION_beginhue "Pascal syntax colouring plug-in")
set(HUE_DESCRIPTION_webhue "PHP syntax colouring plug-in")
set(HUE_DESCRIPTION_reporthue "SQR syntax colouring plug-in")
set(HUE_DESCRIPTION_curlyhue "C# syntax colouring plug-in")
set(HUE_DESCRIPTION_runpause "Runs a command and keeps its console open until Enter")
set(HUE_DESCRIPTION_navclose "Closes the tray navigator application")

# hue_version_resource(<target>): a version resource carrying the one project
# version (Windows builds only).
function(hue_version_resource target)
  if(NOT WIN32)
    return()
  endif()
  get_target_property(type ${target} TYPE)
  string(REPLACE "." ";" parts "${PROJECT_VERSION}")
  list(APPEND parts 0 0 0 0)
  list(GET parts 0 HUE_V0)
  list(GET parts 1 HUE_V1)
  list(GET parts 2 HUE_V2)
  list(GET parts 3 HUE_V3)
  set(HUE_TARGET ${target})
  if(DEFINED HUE_DESCRIPTION_${target})
    set(HUE_DESCRIPTION "${HUE_DESCRIPTION_${target}}")
  else()
    set(HUE_DESCRIPTION "hue ${target}")
  endif()
  if(type STREQUAL "SHARED_LIBRARY")
    set(HUE_FILETYPE VFT_DLL)
    set(HUE_FILENAME ${target}.dll)
  else()
    set(HUE_FILETYPE VFT_APP)
    set(HUE_FILENAME ${target}.exe)
  endif()
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/version.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
endfunction()

function(hue_add_plugin)
  cmake_parse_arguments(P "OLD_LAYOUT;NO_FUZZ" "NAME;DEF" "SOURCES" ${ARGN})
  get_filename_component(def ${P_DEF} ABSOLUTE)
  set(sources ${P_SOURCES} ${HUE_FRAMEWORK_SOURCES})

  add_library(${P_NAME} SHARED ${sources})
  hue_plugin_flags(${P_NAME} ${P_OLD_LAYOUT})
  set_target_properties(${P_NAME} PROPERTIES PREFIX "")
  hue_version_resource(${P_NAME})
  if(WIN32)
    target_sources(${P_NAME} PRIVATE ${def})
    target_link_options(${P_NAME} PRIVATE -static -static-libgcc -static-libstdc++)
  else()
    file(STRINGS ${def} lines)
    set(names "")
    foreach(line IN LISTS lines)
      string(STRIP "${line}" line)
      if(line MATCHES "^Parse[A-Za-z]+$")
        string(APPEND names "    ${line};\n")
      endif()
    endforeach()
    set(map ${CMAKE_CURRENT_BINARY_DIR}/${P_NAME}.map)
    file(WRITE ${map} "{\n  global:\n${names}  local: *;\n};\n")
    target_link_options(${P_NAME} PRIVATE -Wl,--version-script=${map})
    set_property(TARGET ${P_NAME} APPEND PROPERTY LINK_DEPENDS ${map})
  endif()

  # A static copy of the scanner with a heap that can be made to fail, for
  # tests that drive construction through its allocations.
  if(HUE_TESTS)
    add_library(${P_NAME}_static STATIC ${P_SOURCES} ${HUE_FRAMEWORK_SOURCES})
    hue_plugin_flags(${P_NAME}_static ${P_OLD_LAYOUT})
    target_include_directories(${P_NAME}_static PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_compile_definitions(${P_NAME}_static PUBLIC HUE_HEAP_FAULTS=1)
  endif()

  # The fuzz copy carries coverage instrumentation; it lives in bin/fuzz.
  if(HUE_FUZZ AND NOT P_NO_FUZZ)
    add_library(${P_NAME}_fuzz SHARED ${sources})
    hue_plugin_flags(${P_NAME}_fuzz ${P_OLD_LAYOUT})
    target_compile_options(${P_NAME}_fuzz PRIVATE -fsanitize=fuzzer-no-link)
    set_target_properties(${P_NAME}_fuzz PROPERTIES PREFIX "" OUTPUT_NAME ${P_NAME}
        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/fuzz)
    target_link_options(${P_NAME}_fuzz PRIVATE -Wl,--version-script=${map})
  endif()

  if(HUE_DIST)
    add_custom_command(TARGET ${P_NAME} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_SOURCE_DIR}/dist/win32
        COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${P_NAME}> ${CMAKE_SOURCE_DIR}/dist/win32/)
  endif()
  set_property(GLOBAL APPEND PROPERTY HUE_PLUGINS ${P_NAME})
  if(NOT P_NO_FUZZ)
    set_property(GLOBAL APPEND PROPERTY HUE_FUZZ_PLUGINS ${P_NAME})
  endif()
endfunction()

# hue_dist(<target>): copy a Windows program into dist/win32.
function(hue_dist target)
  if(HUE_DIST)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_SOURCE_DIR}/dist/win32
        COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${target}> ${CMAKE_SOURCE_DIR}/dist/win32/)
  endif()
endfunction()

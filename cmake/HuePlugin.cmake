# hue_add_plugin(NAME <name> [LANGUAGE <folder> EXTENSIONS <.ext>... TITLE <name> DESCRIPTION <text>
#                 [KEYWORDS <capacity> <longest>] [ALIASES <name>...] [FIRST_LINES <start>...]
#                 [INTERPRETERS <program>...]]
#                SOURCES <...> [OLD_LAYOUT] [NO_FUZZ])
#
# Builds one scanner plug-in from the framework and the given sources. Its
# exports are declared once, by their definitions: every line of its sources
# that begins with HUE_EXPORT defines one (hue_export_names). From that list
# the configure step writes the .def file (the Windows module definition),
# the Linux version script and the registry's export list, so every build
# exports exactly those names and the identity and PE checks expect them.
#
# With LANGUAGE the call is that language's one entry in the registry, made in
# scanners/<folder>/CMakeLists.txt: huecat's extension table, the test and
# benchmark lists, the PE export checks, the version resource's description
# and the release list are generated from these entries (hue_write_registry).
# TITLE: the language's own name as users write it ("C#"), which huecat,
# its pages and the documents show; DESCRIPTION: what the DLL's version
# resource says it is.
# KEYWORDS: how many custom keywords the plug-in's keyword table takes and
# the longest one its lookups can match, so that huecat can say which of a
# user's words are not used. ALIASES: other names a user may give the
# language (-l delphi). FIRST_LINES and INTERPRETERS: how a file whose
# extension says nothing shows its language on its first line (it starts
# with one of the <start>s, not followed by a letter or digit, or is a #!
# line that runs one of the <program>s).
# A language that HUE_ONLY_LANGUAGES leaves out is still declared, so that its
# goldens and test rows are known, but nothing of it is built.
set(HUE_FRAMEWORK_DIR ${CMAKE_SOURCE_DIR}/framework)
set(HUE_FRAMEWORK_SOURCES
    ${HUE_FRAMEWORK_DIR}/heap.cpp
    ${HUE_FRAMEWORK_DIR}/keyword_table.cpp
    ${HUE_FRAMEWORK_DIR}/plugin.cpp)
# Where the files generated from the registry land (hue_registry.h).
set(HUE_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
set_property(GLOBAL PROPERTY HUE_PLUGINS "")
set_property(GLOBAL PROPERTY HUE_FUZZ_PLUGINS "")
set_property(GLOBAL PROPERTY HUE_DECLARED_PLUGINS "")
set_property(GLOBAL PROPERTY HUE_DELIVERABLES "")

function(hue_plugin_flags target old_layout)
  target_include_directories(${target} PUBLIC ${HUE_FRAMEWORK_DIR})
  target_compile_options(${target} PRIVATE
      $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions -fno-rtti> -fvisibility=hidden)
  if(old_layout)
    target_compile_definitions(${target} PUBLIC HUE_OLD_LAYOUT=1)
  endif()
endfunction()

# What the two programs say they are, in their version resource; a plug-in's
# description comes from its registry entry.
set(HUE_DESCRIPTION_runpause "Runs a command and keeps its console open until Enter")
set(HUE_DESCRIPTION_navclose "Closes the tray navigator application")

# hue_version_resource(<target> [<description>]): a version resource carrying
# the one project version (Windows builds only).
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
  if(ARGC GREATER 1)
    set(HUE_DESCRIPTION "${ARGV1}")
  elseif(DEFINED HUE_DESCRIPTION_${target})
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

# hue_export_only(<target> <map>): on Linux, the shared library exports only
# the symbols the version script <map> lists, and relinks when it changes.
function(hue_export_only target map)
  if(WIN32)
    return()
  endif()
  target_link_options(${target} PRIVATE -Wl,--version-script=${map})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${map})
endfunction()

# hue_find_languages(): every folder under scanners/ that holds a
# CMakeLists.txt is a language. Sets HUE_ALL_LANGUAGES to all of them and
# HUE_LANGUAGES to those this build makes (HUE_ONLY_LANGUAGES, when set);
# a name in HUE_ONLY_LANGUAGES that is no such folder stops the configure step.
function(hue_find_languages)
  file(GLOB entries LIST_DIRECTORIES true RELATIVE ${CMAKE_SOURCE_DIR}/scanners
       ${CMAKE_SOURCE_DIR}/scanners/*)
  set(all "")
  foreach(entry IN LISTS entries)
    if(EXISTS ${CMAKE_SOURCE_DIR}/scanners/${entry}/CMakeLists.txt)
      list(APPEND all ${entry})
    endif()
  endforeach()
  if(NOT all)
    message(FATAL_ERROR "no language found: scanners/*/CMakeLists.txt")
  endif()
  set(selected ${all})
  if(HUE_ONLY_LANGUAGES)
    set(selected "")
    foreach(language IN LISTS HUE_ONLY_LANGUAGES)
      if(NOT language IN_LIST all)
        string(REPLACE ";" " " known "${all}")
        message(FATAL_ERROR "HUE_ONLY_LANGUAGES names an unknown language '${language}'; "
                            "the languages are the folders under scanners/: ${known}")
      endif()
      list(APPEND selected ${language})
    endforeach()
    list(REMOVE_DUPLICATES selected)
  endif()
  set(HUE_ALL_LANGUAGES ${all} PARENT_SCOPE)
  set(HUE_LANGUAGES ${selected} PARENT_SCOPE)
endfunction()

# hue_add_language(<folder>): reads the language's folder and checks that it
# made its one registry entry.
function(hue_add_language language)
  add_subdirectory(${CMAKE_SOURCE_DIR}/scanners/${language} ${CMAKE_BINARY_DIR}/scanners/${language})
  get_property(plugin GLOBAL PROPERTY HUE_LANGUAGE_${language}_PLUGIN)
  if(NOT plugin)
    message(FATAL_ERROR "scanners/${language}/CMakeLists.txt declares no plug-in for its language: "
                        "its hue_add_plugin call needs LANGUAGE ${language}")
  endif()
endfunction()

# The registry entry of one plug-in: checked here so that a mistake stops the
# configure step instead of leaving a list short.
function(hue_declare_plugin name language def exports title description keywords)
  set(extensions ${ARGN})
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  get_filename_component(parent ${CMAKE_CURRENT_SOURCE_DIR} DIRECTORY)
  if(NOT parent STREQUAL "${CMAKE_SOURCE_DIR}/scanners")
    message(FATAL_ERROR "${name}: a plug-in with a LANGUAGE is declared in scanners/<language>/")
  endif()
  if(NOT language STREQUAL folder)
    message(FATAL_ERROR "${name}: unknown language '${language}' in scanners/${folder}/CMakeLists.txt; "
                        "LANGUAGE must be the folder's name, ${folder}")
  endif()
  if(NOT name MATCHES "^[a-z][a-z0-9_]*$")
    message(FATAL_ERROR "${name}: a plug-in name is lower-case letters, digits and underscores")
  endif()
  get_property(declared GLOBAL PROPERTY HUE_DECLARED_PLUGINS)
  if(name IN_LIST declared)
    message(FATAL_ERROR "${name}: declared twice")
  endif()
  get_property(other GLOBAL PROPERTY HUE_LANGUAGE_${language}_PLUGIN)
  if(other)
    message(FATAL_ERROR "${name}: language ${language} is already declared by ${other}")
  endif()
  if(title STREQUAL "")
    message(FATAL_ERROR "${name}: TITLE is missing (the language's own name, as in TITLE \"C#\")")
  endif()
  if(title MATCHES "[\"\\]")
    message(FATAL_ERROR "${name}: TITLE holds a quote or a backslash")
  endif()
  if(description STREQUAL "")
    message(FATAL_ERROR "${name}: DESCRIPTION is missing")
  endif()
  if(NOT extensions)
    message(FATAL_ERROR "${name}: EXTENSIONS is missing")
  endif()
  foreach(extension IN LISTS extensions)
    if(NOT extension MATCHES "^\\.[a-z0-9_]+$")
      message(FATAL_ERROR "${name}: extension '${extension}' is not a point and lower-case letters or digits")
    endif()
    get_property(owner GLOBAL PROPERTY HUE_EXTENSION_${extension})
    if(owner)
      message(FATAL_ERROR "${name}: extension ${extension} is already taken by ${owner}")
    endif()
    set_property(GLOBAL PROPERTY HUE_EXTENSION_${extension} ${name})
  endforeach()
  set(built OFF)
  if(language IN_LIST HUE_LANGUAGES)
    set(built ON)
  endif()
  set_property(GLOBAL APPEND PROPERTY HUE_DECLARED_PLUGINS ${name})
  set_property(GLOBAL PROPERTY HUE_LANGUAGE_${language}_PLUGIN ${name})
  set_property(GLOBAL PROPERTY HUE_PLUGIN_${name}_LANGUAGE ${language})
  set_property(GLOBAL PROPERTY HUE_PLUGIN_${name}_EXTENSIONS ${extensions})
  set_property(GLOBAL PROPERTY HUE_PLUGIN_${name}_DEF ${def})
  set_property(GLOBAL PROPERTY HUE_PLUGIN_${name}_EXPORTS "${exports}")
  set_property(GLOBAL PROPERTY HUE_PLUGIN_${name}_BUILT ${built})
  set_property(GLOBAL PROPERTY HUE_PLUGIN_${name}_DESCRIPTION "${description}")
  set_property(GLOBAL PROPERTY HUE_PLUGIN_${name}_TITLE "${title}")
  if(keywords)
    list(LENGTH keywords count)
    if(NOT count EQUAL 2 OR NOT keywords MATCHES "^[0-9]+;[0-9]+$")
      message(FATAL_ERROR "${name}: KEYWORDS is the capacity and the longest word, two numbers")
    endif()
  else()
    set(keywords 0 0)
  endif()
  set_property(GLOBAL PROPERTY HUE_PLUGIN_${name}_KEYWORDS ${keywords})
endfunction()

# hue_export_names(<var> <sources>...): the names of the exports defined in
# the sources, in their order: each line that begins with HUE_EXPORT defines
# the function it names after HUE_CDECL. A source that holds such a line re-runs the
# configure step when it changes, so the lists never fall behind it.
function(hue_export_names var)
  set(names "")
  foreach(source IN LISTS ARGN)
    if(NOT source MATCHES "\\.(c|cpp)$")
      continue()
    endif()
    get_filename_component(path ${source} ABSOLUTE)
    file(STRINGS ${path} lines REGEX "^HUE_EXPORT ")
    if(lines)
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${path})
    endif()
    foreach(line IN LISTS lines)
      if(NOT line MATCHES "HUE_CDECL ([A-Za-z_][A-Za-z0-9_]*)\\(")
        message(FATAL_ERROR "${path}: a HUE_EXPORT line that defines no HUE_CDECL function: ${line}")
      endif()
      if(CMAKE_MATCH_1 IN_LIST names)
        message(FATAL_ERROR "${path}: ${CMAKE_MATCH_1} is defined twice")
      endif()
      list(APPEND names ${CMAKE_MATCH_1})
    endforeach()
  endforeach()
  set(${var} ${names} PARENT_SCOPE)
endfunction()

function(hue_add_plugin)
  cmake_parse_arguments(P "OLD_LAYOUT;NO_FUZZ" "NAME;LANGUAGE;TITLE;DESCRIPTION"
                        "SOURCES;EXTENSIONS;KEYWORDS;ALIASES;FIRST_LINES;INTERPRETERS" ${ARGN})
  if(P_UNPARSED_ARGUMENTS OR P_KEYWORDS_MISSING_VALUES)
    message(FATAL_ERROR "hue_add_plugin: unexpected arguments ${P_UNPARSED_ARGUMENTS} "
                        "or no value after ${P_KEYWORDS_MISSING_VALUES}")
  endif()
  if(NOT P_NAME OR NOT P_SOURCES)
    message(FATAL_ERROR "hue_add_plugin: NAME and SOURCES are required")
  endif()
  hue_export_names(exports ${P_SOURCES})
  if(NOT exports)
    message(FATAL_ERROR "${P_NAME}: no HUE_EXPORT definition in ${P_SOURCES}")
  endif()
  # The module definition, written only when its text changes.
  set(def ${CMAKE_CURRENT_BINARY_DIR}/${P_NAME}.def)
  list(JOIN exports "\n    " def_names)
  file(CONFIGURE OUTPUT ${def} CONTENT "EXPORTS\n    ${def_names}\n" @ONLY)
  set(description "")
  if(DEFINED P_LANGUAGE)
    set(description "${P_DESCRIPTION}")
    hue_declare_plugin(${P_NAME} ${P_LANGUAGE} ${def} "${exports}" "${P_TITLE}" "${description}" "${P_KEYWORDS}"
                       ${P_EXTENSIONS})
    set_property(GLOBAL PROPERTY HUE_PLUGIN_${P_NAME}_FIRST_LINES "${P_FIRST_LINES}")
    set_property(GLOBAL PROPERTY HUE_PLUGIN_${P_NAME}_INTERPRETERS "${P_INTERPRETERS}")
    set_property(GLOBAL PROPERTY HUE_PLUGIN_${P_NAME}_ALIASES "${P_ALIASES}")
    if(NOT P_LANGUAGE IN_LIST HUE_LANGUAGES)
      return()
    endif()
    set_property(GLOBAL APPEND PROPERTY HUE_DELIVERABLES ${P_NAME}${CMAKE_SHARED_LIBRARY_SUFFIX})
  elseif(P_EXTENSIONS OR DEFINED P_TITLE OR DEFINED P_DESCRIPTION OR P_KEYWORDS OR P_FIRST_LINES OR P_INTERPRETERS OR P_ALIASES)
    message(FATAL_ERROR "${P_NAME}: EXTENSIONS, TITLE, DESCRIPTION, KEYWORDS, ALIASES, FIRST_LINES and INTERPRETERS "
                        "belong to a LANGUAGE entry")
  endif()
  set(sources ${P_SOURCES} ${HUE_FRAMEWORK_SOURCES})

  add_library(${P_NAME} SHARED ${sources})
  hue_plugin_flags(${P_NAME} ${P_OLD_LAYOUT})
  set_target_properties(${P_NAME} PROPERTIES PREFIX "")
  if(description)
    hue_version_resource(${P_NAME} "${description}")
  else()
    hue_version_resource(${P_NAME})
  endif()
  if(WIN32)
    target_sources(${P_NAME} PRIVATE ${def})
    target_link_options(${P_NAME} PRIVATE -static -static-libgcc -static-libstdc++)
  else()
    list(JOIN exports ";\n    " map_names)
    set(map ${CMAKE_CURRENT_BINARY_DIR}/${P_NAME}.map)
    file(CONFIGURE OUTPUT ${map} CONTENT "{\n  global:\n    ${map_names};\n  local: *;\n};\n" @ONLY)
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
    # The rules' preconditions (HUE_EXPECT) are checked while fuzzing.
    target_compile_definitions(${P_NAME}_fuzz PRIVATE HUE_CHECKS=1)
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

# hue_dist(<target>): a Windows program that ships; copied into dist/win32.
function(hue_dist target)
  set_property(GLOBAL APPEND PROPERTY HUE_DELIVERABLES ${target}${CMAKE_EXECUTABLE_SUFFIX})
  if(HUE_DIST)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_SOURCE_DIR}/dist/win32
        COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${target}> ${CMAKE_SOURCE_DIR}/dist/win32/)
  endif()
endfunction()

# hue_write_registry(): once every language and program is declared, writes
# what the rest of the tree reads instead of keeping lists of its own:
#   generated/hue_registry.h  the plug-ins (name, language, first extension,
#                             built or not, exports) and the extension table, for
#                             huecat, the tests and the benchmark;
#   plugins.txt               "<name> <generated .def file>" per built plug-in, for the
#                             PE export check;
#   deliverables.txt          the file name of each program that ships, for
#                             the release archive.
# The files are rewritten only when their text changes, so a configure
# run rebuilds nothing that reads them.
function(hue_write_registry)
  get_property(declared GLOBAL PROPERTY HUE_DECLARED_PLUGINS)
  set(plugin_rows "")
  set(extension_rows "")
  set(def_lines "")
  foreach(name IN LISTS declared)
    get_property(language GLOBAL PROPERTY HUE_PLUGIN_${name}_LANGUAGE)
    get_property(extensions GLOBAL PROPERTY HUE_PLUGIN_${name}_EXTENSIONS)
    get_property(def GLOBAL PROPERTY HUE_PLUGIN_${name}_DEF)
    get_property(built GLOBAL PROPERTY HUE_PLUGIN_${name}_BUILT)
    get_property(keywords GLOBAL PROPERTY HUE_PLUGIN_${name}_KEYWORDS)
    list(GET keywords 0 capacity)
    list(GET keywords 1 longest)
    get_property(exports GLOBAL PROPERTY HUE_PLUGIN_${name}_EXPORTS)
    list(JOIN exports " " exports)
    list(GET extensions 0 first)
    # Lists as one text, a blank between two words (none of them holds one).
    get_property(first_lines GLOBAL PROPERTY HUE_PLUGIN_${name}_FIRST_LINES)
    get_property(interpreters GLOBAL PROPERTY HUE_PLUGIN_${name}_INTERPRETERS)
    get_property(aliases GLOBAL PROPERTY HUE_PLUGIN_${name}_ALIASES)
    list(JOIN first_lines " " first_lines)
    list(JOIN interpreters " " interpreters)
    list(JOIN aliases " " aliases)
    get_property(title GLOBAL PROPERTY HUE_PLUGIN_${name}_TITLE)
    if(built)
      set(flag true)
      string(APPEND def_lines "${name} ${def}\n")
    else()
      set(flag false)
    endif()
    string(APPEND plugin_rows
           "    {\"${name}\", \"${language}\", \"${title}\", \"${first}\", ${flag}, ${capacity}, ${longest}, "
           "\"${first_lines}\", \"${interpreters}\", \"${aliases}\",\n     \"${exports}\"},\n")
    foreach(extension IN LISTS extensions)
      string(APPEND extension_rows "    {\"${extension}\", \"${name}\"},\n")
    endforeach()
  endforeach()
  file(CONFIGURE OUTPUT ${HUE_GENERATED_DIR}/hue_registry.h @ONLY CONTENT
"// Generated by the configure step from the hue_add_plugin entries in
// scanners/*/CMakeLists.txt; change those, not this file.
#pragma once

namespace hue::registry {

struct Plugin {
    const char* name;       // gatehue
    const char* language;   // its folder under scanners/
    const char* title;      // the language's own name: \"C#\"
    const char* extension;  // the first of its extensions, with the point
    bool built;             // false when this build leaves the language out
    int keywordCapacity;    // custom keywords its table takes (0: none)
    int longestKeyword;     // the longest custom keyword a lookup matches
    const char* firstLines;    // first lines that start so are this language's, a blank between two
    const char* interpreters;  // programs a #! first line runs for this language, a blank between two
    const char* aliases;       // other names of the language (\"delphi\"), a blank between two
    const char* exports;    // its Parse exports, one space between two: the HUE_EXPORT definitions
};

// Every declared plug-in, built or not, in the order of their folders.
inline constexpr Plugin plugins[] = {
${plugin_rows}};

struct Extension {
    const char* extension;  // lower case, with its point
    const char* plugin;
};

inline constexpr Extension extensions[] = {
${extension_rows}};

}  // namespace hue::registry
")
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/plugins.txt @ONLY CONTENT "${def_lines}")
  get_property(deliverables GLOBAL PROPERTY HUE_DELIVERABLES)
  list(JOIN deliverables "\n" text)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/deliverables.txt @ONLY CONTENT "${text}\n")
endfunction()

# hue_add_plugin(NAME <name> [LANGUAGE <folder> EXTENSIONS <.ext>... TITLE <name> DESCRIPTION <text>
#                 [KEYWORDS <capacity> <longest> [<capacity under today's rules>]] [ALIASES <name>...] [FIRST_LINES <start>...]
#                 [INTERPRETERS <program>...] [CLASSES <Id> "<display name>" <kind>...]
#                 [FOLDS "<class> <rule>..."...]]
#                SOURCES <...> [CARRY <source>] [OLD_LAYOUT] [NO_FUZZ])
#
# Builds one scanner plug-in from the framework and the given sources. Its
# exports are declared once, by their definitions: every line of its sources
# that begins with HUE_EXPORT defines one (hue_export_names). From that list
# the configure step writes the .def file (the Windows module definition),
# the Linux version script and the registry's export list, so every build
# exports exactly those names and the identity and PE checks expect them.
#
# With LANGUAGE the call is that language's one entry in the registry, made in
# languages/<folder>/CMakeLists.txt: huecat's extension table, the test and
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
# CLASSES: the plug-in's own classes, in class order (class 10 + i), each
# with the Id its scanner names it by (ClassBraces), the display name its
# class table gives the host and a kind (HUE_KINDS); from them the configure
# step writes the language's classes.h (its PluginClass enum and class names)
# and the registry's class rows, which the themes, the Pygments token types
# and the lexers' style tags read. FOLDS: what opens and closes a fold in the
# lexers, per class (one of the Ids, or a host class: Plain, Keyword, ...):
# +word opens and -word closes (compared without regard to ASCII case), a
# trailing * makes the word a prefix (+begin-*), and +{ or -} is one
# punctuation byte; ^word opens only as the first word of its line, and
# !word right after a closing word makes it close nothing (end function,
# where only the body's own words opened). The word right after a closing
# word names what it closes (end if) and opens nothing.
# A language that HUE_ONLY_LANGUAGES leaves out is still declared, so that its
# goldens and test rows are known, but nothing of it is built.
set(HUE_FRAMEWORK_DIR ${CMAKE_SOURCE_DIR}/framework)
# The languages' folder: one folder per language, and linked.h, how a
# language is compiled into libhue.
set(HUE_LANGUAGES_DIR ${CMAKE_SOURCE_DIR}/languages)
set(HUE_FRAMEWORK_SOURCES
    ${HUE_FRAMEWORK_DIR}/heap.cpp
    ${HUE_FRAMEWORK_DIR}/keyword_table.cpp
    ${HUE_FRAMEWORK_DIR}/plugin.cpp)
# Where the files generated from the registry land (hue_registry.h).
set(HUE_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
# The kinds a class may have, in the order of hue_kind (hue.h), whose
# numbers are fixed: a kind's number is its place here, and the registry
# checks that against hue.h when it is compiled.
set(HUE_KINDS plain comment doc-comment preprocessor string string-escape character number keyword type operator
    variable identifier custom-keyword control definition declaration attribute constant builtin command)
# The host's classes 0..9 (framework/context.h) as <name>:<kind>; "-" for a
# number no class uses, which is shown as plain text.
set(HUE_HOST_CLASSES Plain:plain Preprocessor:preprocessor - String:string Character:character Keyword:keyword
    Comment:comment Number:number - -)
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

# hue_find_languages(): every folder under languages/ that holds a
# CMakeLists.txt is a language, and so is each folder HUE_EXTRA_LANGUAGES
# names (a language kept elsewhere: the made-up language of the tests). Sets
# HUE_ALL_LANGUAGES to all of them and HUE_LANGUAGES to those this build
# makes (HUE_ONLY_LANGUAGES, when set); a name in HUE_ONLY_LANGUAGES that is
# no such folder stops the configure step. A language's folder is in the
# global property HUE_LANGUAGE_<name>_DIR.
function(hue_find_languages)
  file(GLOB entries LIST_DIRECTORIES true RELATIVE ${CMAKE_SOURCE_DIR}/languages
       ${CMAKE_SOURCE_DIR}/languages/*)
  set(all "")
  foreach(entry IN LISTS entries)
    if(EXISTS ${CMAKE_SOURCE_DIR}/languages/${entry}/CMakeLists.txt)
      list(APPEND all ${entry})
      set_property(GLOBAL PROPERTY HUE_LANGUAGE_${entry}_DIR ${CMAKE_SOURCE_DIR}/languages/${entry})
    endif()
  endforeach()
  foreach(extra IN LISTS HUE_EXTRA_LANGUAGES)
    get_filename_component(folder ${extra} ABSOLUTE BASE_DIR ${CMAKE_SOURCE_DIR})
    get_filename_component(entry ${folder} NAME)
    if(NOT EXISTS ${folder}/CMakeLists.txt)
      message(FATAL_ERROR "HUE_EXTRA_LANGUAGES: ${folder} holds no CMakeLists.txt")
    endif()
    if(entry IN_LIST all)
      message(FATAL_ERROR "HUE_EXTRA_LANGUAGES: a language called ${entry} is already in languages/")
    endif()
    list(APPEND all ${entry})
    set_property(GLOBAL PROPERTY HUE_LANGUAGE_${entry}_DIR ${folder})
  endforeach()
  if(NOT all)
    message(FATAL_ERROR "no language found: languages/*/CMakeLists.txt")
  endif()
  set(selected ${all})
  if(HUE_ONLY_LANGUAGES)
    set(selected "")
    foreach(language IN LISTS HUE_ONLY_LANGUAGES)
      if(NOT language IN_LIST all)
        string(REPLACE ";" " " known "${all}")
        message(FATAL_ERROR "HUE_ONLY_LANGUAGES names an unknown language '${language}'; "
                            "the languages are the folders under languages/: ${known}")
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
  set(binary ${CMAKE_BINARY_DIR}/languages/${language})
  get_property(folder GLOBAL PROPERTY HUE_LANGUAGE_${language}_DIR)
  add_subdirectory(${folder} ${binary})
  get_property(plugin GLOBAL PROPERTY HUE_LANGUAGE_${language}_PLUGIN)
  if(NOT plugin)
    message(FATAL_ERROR "languages/${language}/CMakeLists.txt declares no plug-in for its language: "
                        "its hue_add_plugin call needs LANGUAGE ${language}")
  endif()
  # Every target built from the language's sources, and whatever includes its
  # headers through one (the language's tests, through the static copy), finds
  # the classes.h its registry line wrote.
  if(EXISTS ${binary}/classes.h)
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(type MATCHES "^(SHARED_LIBRARY|STATIC_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
        target_include_directories(${target} PUBLIC ${binary})
      endif()
    endforeach()
  endif()
endfunction()

# The registry entry of one plug-in: checked here so that a mistake stops the
# configure step instead of leaving a list short.
function(hue_declare_plugin name language def exports title description keywords)
  set(extensions ${ARGN})
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  get_property(home GLOBAL PROPERTY HUE_LANGUAGE_${folder}_DIR)
  if(NOT home STREQUAL CMAKE_CURRENT_SOURCE_DIR)
    message(FATAL_ERROR "${name}: a plug-in with a LANGUAGE is declared in languages/<language>/")
  endif()
  if(NOT language STREQUAL folder)
    message(FATAL_ERROR "${name}: unknown language '${language}' in languages/${folder}/CMakeLists.txt; "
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
    if(NOT keywords MATCHES "^[0-9]+;[0-9]+(;[0-9]+)?$")
      message(FATAL_ERROR "${name}: KEYWORDS is the capacity, the longest word and the capacity under today's "
                          "rules (when it differs), two or three numbers")
    endif()
    if(count EQUAL 2)
      list(GET keywords 0 capacity)
      list(APPEND keywords ${capacity})
    endif()
  else()
    set(keywords 0 0 0)
  endif()
  set_property(GLOBAL PROPERTY HUE_PLUGIN_${name}_KEYWORDS ${keywords})
endfunction()

# hue_export_names(<var> <sources>...): the names of the exports defined in
# the sources, in their order: each line that begins with HUE_EXPORT defines
# the function it names after HUE_CDECL; in <var>_RULES those of the lines
# that begin with HUE_RULES_EXPORT (the constructor that takes the rules: in
# the linked table and the fuzz copies only); and in <var>_SOURCES the
# sources (absolute paths) that hold either. A source that holds one re-runs the
# configure step when it changes, so the lists never fall behind it.
function(hue_export_names var)
  set(names "")
  set(rules "")
  set(defining "")
  foreach(source IN LISTS ARGN)
    if(NOT source MATCHES "\\.(c|cpp)$")
      continue()
    endif()
    get_filename_component(path ${source} ABSOLUTE)
    file(STRINGS ${path} lines REGEX "^HUE_(RULES_)?EXPORT ")
    if(lines)
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${path})
      list(APPEND defining ${path})
    endif()
    foreach(line IN LISTS lines)
      if(NOT line MATCHES "HUE_CDECL ([A-Za-z_][A-Za-z0-9_]*)\\(")
        message(FATAL_ERROR "${path}: a HUE_EXPORT line that defines no HUE_CDECL function: ${line}")
      endif()
      set(export ${CMAKE_MATCH_1})
      if(export IN_LIST names OR export IN_LIST rules)
        message(FATAL_ERROR "${path}: ${export} is defined twice")
      endif()
      if(line MATCHES "^HUE_RULES_EXPORT ")
        list(APPEND rules ${export})
      else()
        list(APPEND names ${export})
      endif()
    endforeach()
  endforeach()
  set(${var} ${names} PARENT_SCOPE)
  set(${var}_SOURCES ${defining} PARENT_SCOPE)
  set(${var}_RULES ${rules} PARENT_SCOPE)
endfunction()

# hue_kind_constant(<var> <kind>): the kind's constant in hue.h
# (custom-keyword: HUE_KIND_CUSTOM_KEYWORD).
function(hue_kind_constant var kind)
  string(TOUPPER "${kind}" constant)
  string(REPLACE "-" "_" constant "${constant}")
  set(${var} HUE_KIND_${constant} PARENT_SCOPE)
endfunction()

# hue_plugin_classes(<name> <language> <classes> <folds>): checks the CLASSES
# and FOLDS of a registry line and keeps the registry's rows of them for
# hue_write_registry. With classes, writes the language's classes.h into the
# folder's binary folder: its PluginClass enum (Class<Id>, from
# FirstPluginClass on) and classNames, in namespace hue::<language>.
function(hue_plugin_classes name language classes folds)
  list(LENGTH classes length)
  math(EXPR rest "${length} % 3")
  if(NOT rest EQUAL 0)
    message(FATAL_ERROR "${name}: CLASSES takes triples, <Id> \"<display name>\" <kind>, in class order; "
                        "${length} words were given")
  endif()
  string(REPLACE ";" " " known_kinds "${HUE_KINDS}")
  set(ids "")
  set(names "")
  set(enumerators "")
  set(name_rows "")
  set(class_rows "")
  set(index 0)
  while(index LESS length)
    list(GET classes ${index} id)
    math(EXPR at "${index} + 1")
    list(GET classes ${at} display)
    math(EXPR at "${index} + 2")
    list(GET classes ${at} kind)
    math(EXPR index "${index} + 3")
    if(NOT id MATCHES "^[A-Za-z][A-Za-z0-9_]*$")
      message(FATAL_ERROR "${name}: class Id '${id}' is not a letter and then letters, digits or underscores "
                          "(the scanner names it Class${id})")
    endif()
    if(id IN_LIST ids)
      message(FATAL_ERROR "${name}: class Id ${id} is declared twice in CLASSES")
    endif()
    if(display STREQUAL "" OR display MATCHES "[\"\\\\@]")
      message(FATAL_ERROR "${name}: class ${id}'s display name '${display}' is empty or holds a quote, a "
                          "backslash or an @")
    endif()
    if(display IN_LIST names)
      message(FATAL_ERROR "${name}: the display name \"${display}\" is given to two classes in CLASSES")
    endif()
    if(NOT kind IN_LIST HUE_KINDS)
      message(FATAL_ERROR "${name}: class ${id} has an unknown kind '${kind}'; the kinds are: ${known_kinds}")
    endif()
    hue_kind_constant(constant ${kind})
    if(ids)
      string(APPEND enumerators "    Class${id},\n")
    else()
      string(APPEND enumerators "    Class${id} = FirstPluginClass,\n")
    endif()
    list(APPEND ids ${id})
    list(APPEND names "${display}")
    string(APPEND name_rows "    \"${display}\",\n")
    string(APPEND class_rows "    {\"${display}\", ${constant}},\n")
  endwhile()

  set(fold_rows "")
  foreach(entry IN LISTS folds)
    string(REGEX MATCHALL "[^ \t]+" words "${entry}")
    list(LENGTH words count)
    if(count LESS 2)
      message(FATAL_ERROR "${name}: FOLDS \"${entry}\" is not a class and one rule or more")
    endif()
    list(POP_FRONT words class)
    list(FIND ids "${class}" number)
    if(number GREATER -1)
      math(EXPR number "10 + ${number}")
    else()
      set(host 0)
      set(host_names "")
      foreach(entry_class IN LISTS HUE_HOST_CLASSES)
        if(entry_class MATCHES "^([A-Za-z]+):")
          list(APPEND host_names ${CMAKE_MATCH_1})
          if(CMAKE_MATCH_1 STREQUAL class)
            set(number ${host})
          endif()
        endif()
        math(EXPR host "${host} + 1")
      endforeach()
      if(number LESS 0)
        string(REPLACE ";" " " known "${ids};${host_names}")
        message(FATAL_ERROR "${name}: unknown class '${class}' in FOLDS \"${entry}\"; a fold rule's class is "
                            "one of: ${known}")
      endif()
    endif()
    foreach(rule IN LISTS words)
      if(rule MATCHES "^([+^!-])([A-Za-z0-9_-]+)(\\*?)$")
        set(text "${CMAKE_MATCH_2}")
        set(prefix false)
        if(CMAKE_MATCH_3 STREQUAL "*")
          set(prefix true)
        endif()
      elseif(rule MATCHES "^([+-])([!-~])$")
        set(text "${CMAKE_MATCH_2}")
        set(prefix false)
        if(text MATCHES "[\"\\\\]")
          set(text "\\${text}")
        endif()
      else()
        message(FATAL_ERROR "${name}: FOLDS rule '${rule}' of ${class} is none of +word, -word, ^word, !word, "
                            "+prefix*, -prefix* (letters, digits, _ and -) or + or - and one punctuation byte")
      endif()
      set(opens false)
      if(rule MATCHES "^[+^]")
        set(opens true)
      endif()
      set(first false)
      if(rule MATCHES "^\\^")
        set(first true)
      endif()
      set(cancels false)
      if(rule MATCHES "^!")
        set(cancels true)
      endif()
      string(APPEND fold_rows "    {${number}, ${opens}, ${prefix}, \"${text}\", ${first}, ${cancels}},\n")
    endforeach()
  endforeach()
  set_property(GLOBAL PROPERTY HUE_PLUGIN_${name}_CLASS_ROWS "${class_rows}")
  set_property(GLOBAL PROPERTY HUE_PLUGIN_${name}_FOLD_ROWS "${fold_rows}")

  if(NOT ids)
    return()
  endif()
  file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/classes.h @ONLY CONTENT
"// Generated by the configure step from the CLASSES of ${name}'s registry line
// (languages/${language}/CMakeLists.txt); change those, not this file.
#pragma once

#include <cstdint>

#include \"context.h\"

namespace hue::${language} {

// The plug-in's own classes, in class-table order.
enum PluginClass : int32_t {
${enumerators}};

// Their names in the class table, which the host shows and keys stored
// settings by.
inline constexpr const char* classNames[] = {
${name_rows}};

}  // namespace hue::${language}
")
endfunction()

function(hue_add_plugin)
  cmake_parse_arguments(P "OLD_LAYOUT;NO_FUZZ" "NAME;LANGUAGE;TITLE;DESCRIPTION;CARRY"
                        "SOURCES;EXTENSIONS;KEYWORDS;ALIASES;FIRST_LINES;INTERPRETERS;CLASSES;FOLDS" ${ARGN})
  if(P_UNPARSED_ARGUMENTS OR P_KEYWORDS_MISSING_VALUES)
    message(FATAL_ERROR "hue_add_plugin: unexpected arguments ${P_UNPARSED_ARGUMENTS} "
                        "or no value after ${P_KEYWORDS_MISSING_VALUES}")
  endif()
  if(DEFINED P_LANGUAGE)
    hue_plugin_classes(${P_NAME} ${P_LANGUAGE} "${P_CLASSES}" "${P_FOLDS}")
  elseif(P_CLASSES OR P_FOLDS)
    message(FATAL_ERROR "${P_NAME}: CLASSES and FOLDS belong to a LANGUAGE entry")
  endif()
  if(NOT P_NAME OR NOT P_SOURCES)
    message(FATAL_ERROR "hue_add_plugin: NAME and SOURCES are required")
  endif()
  hue_export_names(exports ${P_SOURCES})
  set_property(GLOBAL PROPERTY HUE_PLUGIN_${P_NAME}_RULES_EXPORTS "${exports_RULES}")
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
  elseif(P_EXTENSIONS OR DEFINED P_TITLE OR DEFINED P_DESCRIPTION OR P_KEYWORDS OR P_FIRST_LINES OR P_INTERPRETERS OR P_ALIASES
         OR DEFINED P_CARRY)
    message(FATAL_ERROR "${P_NAME}: EXTENSIONS, TITLE, DESCRIPTION, KEYWORDS, ALIASES, FIRST_LINES, INTERPRETERS and CARRY "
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
    list(JOIN exports_RULES ";\n    " rules_names)
    if(rules_names)
      set(rules_names "\n    ${rules_names};")
    endif()
    set(fuzz_map ${CMAKE_CURRENT_BINARY_DIR}/${P_NAME}_fuzz.map)
    file(CONFIGURE OUTPUT ${fuzz_map} CONTENT "{\n  global:\n    ${map_names};${rules_names}\n  local: *;\n};\n" @ONLY)
    target_link_options(${P_NAME}_fuzz PRIVATE -Wl,--version-script=${fuzz_map})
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
  if(HUE_HOST AND DEFINED P_LANGUAGE)
    hue_link_language(${P_NAME} ${P_LANGUAGE} "${P_SOURCES}" "${exports_SOURCES}" "${P_CARRY}" "${P_OLD_LAYOUT}")
  endif()
endfunction()

# hue_link_language(<name> <language> <sources> <export sources> <carry source>
#                   <old layout>): the language compiled once more, for libhue
# to link: the same sources with HUE_LINKED, so that its exports stay inside
# their unit and reach the host through a table written here
# (<name>_linked.cpp, which includes the <export sources>, those that define
# them: hue_export_names), and its carry, compiled as host code. The objects
# are collected in HUE_LINKED_OBJECTS for libhue.
function(hue_link_language name language sources with_exports carry old_layout)
  set(plain "")
  foreach(source IN LISTS sources)
    get_filename_component(path ${source} ABSOLUTE)
    if(NOT path IN_LIST with_exports)
      list(APPEND plain ${path})
    endif()
  endforeach()
  get_property(exports GLOBAL PROPERTY HUE_PLUGIN_${name}_EXPORTS)
  get_property(rules_exports GLOBAL PROPERTY HUE_PLUGIN_${name}_RULES_EXPORTS)
  list(APPEND exports ${rules_exports})
  set(includes "")
  foreach(path IN LISTS with_exports)
    string(APPEND includes "#include \"${path}\"\n")
  endforeach()
  set(rows "")
  foreach(export IN LISTS exports)
    string(APPEND rows "    {\"${export}\", reinterpret_cast<void (*)()>(&${export})},\n")
  endforeach()
  set(table ${CMAKE_CURRENT_BINARY_DIR}/${name}_linked.cpp)
  file(CONFIGURE OUTPUT ${table} @ONLY CONTENT
"// Generated by the configure step from ${language}'s registry line: the
// sources that define its exports, and the table the host finds them in.
${includes}
#include \"linked.h\"

namespace hue::linked {
extern const LinkedExport ${name}Exports[];
const LinkedExport ${name}Exports[] = {
${rows}    {nullptr, nullptr},
};
}  // namespace hue::linked
")
  add_library(${name}_linked OBJECT ${plain} ${table})
  hue_plugin_flags(${name}_linked "${old_layout}")
  target_include_directories(${name}_linked PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${HUE_LANGUAGES_DIR})
  target_compile_definitions(${name}_linked PRIVATE HUE_LINKED=1)
  set_target_properties(${name}_linked PROPERTIES POSITION_INDEPENDENT_CODE ON)
  set_property(GLOBAL APPEND PROPERTY HUE_LINKED_OBJECTS $<TARGET_OBJECTS:${name}_linked>)
  set(carry_function "")
  if(carry)
    add_library(${name}_carry OBJECT ${carry})
    target_include_directories(${name}_carry PRIVATE ${HUE_FRAMEWORK_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    if(old_layout)
      target_compile_definitions(${name}_carry PRIVATE HUE_OLD_LAYOUT=1)
    endif()
    set_target_properties(${name}_carry PROPERTIES POSITION_INDEPENDENT_CODE ON)
    set_property(GLOBAL APPEND PROPERTY HUE_LINKED_OBJECTS $<TARGET_OBJECTS:${name}_carry>)
    set(carry_function hue::${language}::lineCarry)
  endif()
  set_property(GLOBAL PROPERTY HUE_PLUGIN_${name}_CARRY "${carry_function}")
  set_property(GLOBAL APPEND PROPERTY HUE_LINKED_PLUGINS ${name})
endfunction()

# hue_write_linked(): the table of every language linked into libhue
# (generated/linked_languages.cpp), from their registry lines.
function(hue_write_linked)
  get_property(linked GLOBAL PROPERTY HUE_LINKED_PLUGINS)
  set(declarations "")
  set(rows "")
  foreach(name IN LISTS linked)
    get_property(carry GLOBAL PROPERTY HUE_PLUGIN_${name}_CARRY)
    string(APPEND declarations "extern const LinkedExport ${name}Exports[];\n")
    if(carry)
      string(REGEX REPLACE "::lineCarry$" "" space "${carry}")
      string(APPEND declarations "}  // namespace hue::linked\nnamespace ${space} {\nconst Carry* lineCarry();\n}\n"
                                 "namespace hue::linked {\n")
      string(APPEND rows "    {\"${name}\", ${name}Exports, &${carry}},\n")
    else()
      string(APPEND rows "    {\"${name}\", ${name}Exports, nullptr},\n")
    endif()
  endforeach()
  if(NOT rows)
    set(rows "    {nullptr, nullptr, nullptr},\n")
  endif()
  file(CONFIGURE OUTPUT ${HUE_GENERATED_DIR}/linked_languages.cpp @ONLY CONTENT
"// Generated by the configure step from the registry lines of the languages
// this build makes: the languages libhue is linked with.
#include <span>

#include \"linked.h\"

namespace hue::linked {
${declarations}
namespace {
const LinkedLanguage table[] = {
${rows}};
}  // namespace

std::span<const LinkedLanguage> languages() {
    return std::span<const LinkedLanguage>(table).first(table[0].plugin != nullptr ? std::size(table) : 0);
}
}  // namespace hue::linked
")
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
#                             built or not, exports, classes with their kinds,
#                             fold rules), the extension table, the kinds'
#                             names and the host classes' kinds, for libhue,
#                             huecat, the lexers, the tests and the benchmark;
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
  set(class_tables "")
  foreach(name IN LISTS declared)
    get_property(language GLOBAL PROPERTY HUE_PLUGIN_${name}_LANGUAGE)
    get_property(extensions GLOBAL PROPERTY HUE_PLUGIN_${name}_EXTENSIONS)
    get_property(def GLOBAL PROPERTY HUE_PLUGIN_${name}_DEF)
    get_property(built GLOBAL PROPERTY HUE_PLUGIN_${name}_BUILT)
    get_property(keywords GLOBAL PROPERTY HUE_PLUGIN_${name}_KEYWORDS)
    list(GET keywords 0 capacity)
    list(GET keywords 1 longest)
    list(GET keywords 2 current_capacity)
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
    # Its classes and fold rules as arrays of their own (none: an empty span).
    get_property(class_rows GLOBAL PROPERTY HUE_PLUGIN_${name}_CLASS_ROWS)
    get_property(fold_rows GLOBAL PROPERTY HUE_PLUGIN_${name}_FOLD_ROWS)
    set(classes "{}")
    set(folds "{}")
    if(class_rows)
      string(APPEND class_tables "inline constexpr Class ${name}Classes[] = {\n${class_rows}};\n")
      set(classes ${name}Classes)
    endif()
    if(fold_rows)
      string(APPEND class_tables "inline constexpr Fold ${name}Folds[] = {\n${fold_rows}};\n")
      set(folds ${name}Folds)
    endif()
    get_property(home GLOBAL PROPERTY HUE_LANGUAGE_${language}_DIR)
    file(RELATIVE_PATH home ${CMAKE_SOURCE_DIR} ${home})
    string(APPEND plugin_rows
           "    {\"${name}\", \"${language}\", \"${title}\", \"${first}\", ${flag}, ${capacity}, ${current_capacity}, ${longest}, "
           "\"${first_lines}\", \"${interpreters}\", \"${aliases}\",\n     \"${exports}\", ${classes}, ${folds}, "
           "\"${home}\"},\n")
    foreach(extension IN LISTS extensions)
      string(APPEND extension_rows "    {\"${extension}\", \"${name}\"},\n")
    endforeach()
  endforeach()
  # The kinds, checked against hue.h's numbers, and the host's classes.
  set(kind_names "")
  set(kind_checks "")
  set(number 0)
  foreach(kind IN LISTS HUE_KINDS)
    hue_kind_constant(constant ${kind})
    string(APPEND kind_names "    \"${kind}\",\n")
    string(APPEND kind_checks "static_assert(${constant} == ${number});\n")
    math(EXPR number "${number} + 1")
  endforeach()
  string(APPEND kind_checks "static_assert(HUE_KIND_COUNT == ${number});\n")
  set(host_rows "")
  foreach(host IN LISTS HUE_HOST_CLASSES)
    if(host MATCHES "^([A-Za-z]+):(.+)$")
      hue_kind_constant(constant ${CMAKE_MATCH_2})
      string(APPEND host_rows "    {\"${CMAKE_MATCH_1}\", ${constant}},\n")
    else()
      string(APPEND host_rows "    {nullptr, HUE_KIND_PLAIN},\n")
    endif()
  endforeach()
  file(CONFIGURE OUTPUT ${HUE_GENERATED_DIR}/hue_registry.h @ONLY CONTENT
"// Generated by the configure step from the hue_add_plugin entries in
// languages/*/CMakeLists.txt; change those, not this file.
#pragma once

#include <span>

#include <hue/hue.h>

namespace hue::registry {

// Every kind's name, by its number (hue_kind).
inline constexpr const char* kindNames[] = {
${kind_names}};
${kind_checks}
// A class: its display name and kind.
struct Class {
    const char* name;
    hue_kind kind;
};

// The host's classes 0..9 (framework/context.h); a number no class uses has
// no name and shows as plain text.
inline constexpr Class hostClasses[] = {
${host_rows}};

// What opens or closes a fold (the lexers): a word of class `tokenClass` (a
// run of letters, digits, \"_\" and \"-\" of that class), equal to `text` without
// regard to ASCII case, or starting with it when `prefix`; or, when `text`
// is one punctuation byte, that byte in that class. The word right after a
// closing word names what it closes (end if) and opens nothing.
struct Fold {
    int tokenClass;
    bool opens;  // else it closes one
    bool prefix;
    const char* text;
    bool first;    // opens only as the first word of its line
    bool cancels;  // right after a closing word: that word closes nothing
};

${class_tables}
struct Plugin {
    const char* name;       // gatehue
    const char* language;   // its folder under languages/
    const char* title;      // the language's own name: \"C#\"
    const char* extension;  // the first of its extensions, with the point
    bool built;             // false when this build leaves the language out
    int keywordCapacity;    // custom keywords its table takes (0: none)
    int currentKeywordCapacity;  // the same under today's rules, whose own words take more room or less
    int longestKeyword;     // the longest custom keyword a lookup matches
    const char* firstLines;    // first lines that start so are this language's, a blank between two
    const char* interpreters;  // programs a #! first line runs for this language, a blank between two
    const char* aliases;       // other names of the language (\"delphi\"), a blank between two
    const char* exports;    // its Parse exports, one space between two: the HUE_EXPORT definitions
    std::span<const Class> classes;  // its own, from class 10 on
    std::span<const Fold> folds;
    const char* folder;     // the language's folder, from the source tree's root: languages/vhdl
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

# `cmake --install` (Linux), in the GNU layout (GNUInstallDirs; LIBDIR is
# lib/<multiarch> on Debian when the prefix is /usr, lib/ otherwise), in five
# components, one Debian package each (scripts/debs.sh):
# - runtime (libhue1): libhue.so.1 in LIBDIR, the plug-ins in LIBDIR/hue/,
#   the licence in share/doc/hue/;
# - dev (libhue-dev): the header in include/hue/, the libhue.so link and
#   libhue.a, a pkg-config file (LIBDIR/pkgconfig/hue.pc), a CMake package
#   (LIBDIR/cmake/hue: find_package(hue CONFIG) -> hue::hue, hue::hue_static)
#   and the C interface's manual pages in share/man/man3/;
# - huecat (huecat): bin/huecat and share/man/man1/huecat.1;
# - scite (scite-hue): the lexer library and SciTE's properties (below);
# - python (python3-hue-pygments) is built from python/ by its own build.
# Nothing installed names the prefix: the pkg-config file and the CMake
# package find it from where they lie, so a moved installation still works.
if(WIN32)
  return()
endif()
include(GNUInstallDirs)

install(TARGETS huecat RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT huecat)
install(FILES ${CMAKE_SOURCE_DIR}/docs/huecat.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT huecat)
install(FILES ${CMAKE_SOURCE_DIR}/libhue/include/hue/hue.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/hue COMPONENT dev)
# libhue.so.1 (and the file it links to) for programs, the libhue.so link
# for the linker, libhue.a.
install(TARGETS hue hue_static EXPORT hueTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT dev
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
set(hue_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/hue)
install(EXPORT hueTargets NAMESPACE hue:: DESTINATION ${hue_cmake_dir} COMPONENT dev)
include(CMakePackageConfigHelpers)
file(WRITE ${CMAKE_BINARY_DIR}/hueConfig.cmake.in [=[
# The hue library: hue::hue (libhue.so) and hue::hue_static (libhue.a).
@PACKAGE_INIT@
include(CMakeFindDependencyMacro)
find_dependency(Threads)
include(${CMAKE_CURRENT_LIST_DIR}/hueTargets.cmake)
check_required_components(hue)
]=])
configure_package_config_file(${CMAKE_BINARY_DIR}/hueConfig.cmake.in ${CMAKE_BINARY_DIR}/hueConfig.cmake
                              INSTALL_DESTINATION ${hue_cmake_dir})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/hueConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/hueConfig.cmake ${CMAKE_BINARY_DIR}/hueConfigVersion.cmake
        DESTINATION ${hue_cmake_dir} COMPONENT dev)
# pkg-config: the prefix from the file's own folder (LIBDIR/pkgconfig/, as
# many levels up as it lies deep). A program linked with libhue.a also
# needs the C++ runtime, the maths library, threads and dlopen
# (Libs.private, for pkg-config --static).
set(hue_private_libs -lstdc++ -lm -lpthread)
foreach(lib IN LISTS CMAKE_DL_LIBS)
  list(APPEND hue_private_libs -l${lib})
endforeach()
list(JOIN hue_private_libs " " hue_private_libs)
file(RELATIVE_PATH hue_pc_up /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" hue_pc_up "${hue_pc_up}")
file(RELATIVE_PATH hue_pc_libdir /prefix /prefix/${CMAKE_INSTALL_LIBDIR})
file(RELATIVE_PATH hue_pc_includedir /prefix /prefix/${CMAKE_INSTALL_INCLUDEDIR})
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  message(FATAL_ERROR "hue.pc: LIBDIR and INCLUDEDIR must lie inside the prefix")
endif()
file(WRITE ${CMAKE_BINARY_DIR}/hue.pc "prefix=\${pcfiledir}/${hue_pc_up}
includedir=\${prefix}/${hue_pc_includedir}
libdir=\${prefix}/${hue_pc_libdir}

Name: hue
Description: VHDL, Pascal, PHP, SQR and C# syntax scanners behind one C interface
Version: ${PROJECT_VERSION}
Cflags: -I\${includedir}
Libs: -L\${libdir} -lhue
Libs.private: ${hue_private_libs}
")
install(FILES ${CMAKE_BINARY_DIR}/hue.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)
# The licence, with the library it covers.
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/hue COMPONENT runtime)
# A manual page per function of the C interface, and hue(3) listing them,
# written from the header's own comments.
find_package(Python3 COMPONENTS Interpreter REQUIRED)
set(hue_man3 ${CMAKE_BINARY_DIR}/man3)
add_custom_command(OUTPUT ${hue_man3}/hue.3
                   COMMAND ${CMAKE_COMMAND} -E rm -rf ${hue_man3}
                   COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/hue_man3.py
                           ${CMAKE_SOURCE_DIR}/libhue/include/hue/hue.h ${hue_man3} ${PROJECT_VERSION}
                   DEPENDS ${CMAKE_SOURCE_DIR}/tools/hue_man3.py ${CMAKE_SOURCE_DIR}/libhue/include/hue/hue.h
                   COMMENT "Manual pages of the C interface")
add_custom_target(hue_man3 ALL DEPENDS ${hue_man3}/hue.3)
install(DIRECTORY ${hue_man3}/ DESTINATION ${CMAKE_INSTALL_MANDIR}/man3 COMPONENT dev)

# The plug-ins are declared after this file is read: installed once the whole
# project is.
function(hue_install_plugins)
  get_property(plugins GLOBAL PROPERTY HUE_PLUGINS)
  list(FILTER plugins EXCLUDE REGEX "^(testhue|replayhue)")
  if(plugins)
    install(TARGETS ${plugins} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/hue COMPONENT runtime)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL hue_install_plugins)

# SciTE (component scite): the lexer library in LIBDIR/hue/scintilla/, off
# the linker's path (libhue is linked into it: it needs nothing beside it),
# and hue.properties, written at install time by hue_scite_properties (built
# where the build can run its own programs) in HUE_SCITE_PROPERTIES_DIR:
# - share/hue/scite (the default): the user's properties import it; it names
#   the library by its installed path;
# - share/scite, with the prefix SciTE was built for (Debian's SciTE: /usr):
#   SciTE's own folder, whose properties files SciTE reads with no edit by
#   the user ("import *" in SciTEGlobal.properties); it names the library
#   from $(SciteDefaultHome), that folder, so a moved prefix keeps working.
set(HUE_SCITE_PROPERTIES_DIR share/hue/scite CACHE STRING
    "Where hue.properties for SciTE is installed (share/scite: SciTE's own folder, read with no user edit)")
if(NOT CMAKE_CROSSCOMPILING)
  set(hue_scite_libdir ${CMAKE_INSTALL_LIBDIR}/hue/scintilla)
  install(TARGETS huelexers LIBRARY DESTINATION ${hue_scite_libdir} COMPONENT scite)
  install(CODE "
    # (Also given to the install script alone: cmake -DHUE_SCITE_PROPERTIES_DIR=...
    # -DCMAKE_INSTALL_COMPONENT=scite -P cmake_install.cmake.)
    set(dir \"${HUE_SCITE_PROPERTIES_DIR}\")
    if(DEFINED HUE_SCITE_PROPERTIES_DIR)
      set(dir \"\${HUE_SCITE_PROPERTIES_DIR}\")
    endif()
    set(libdir \"${hue_scite_libdir}\")
    foreach(path dir libdir)
      if(NOT IS_ABSOLUTE \"\${\${path}}\")
        set(\${path} \"\${CMAKE_INSTALL_PREFIX}/\${\${path}}\")
      endif()
    endforeach()
    set(library \"\${libdir}/$<TARGET_FILE_NAME:huelexers>\")
    if(dir MATCHES \"/share/scite/?$\")
      file(RELATIVE_PATH library \"\${dir}\" \"\${library}\")
      set(library \"$(SciteDefaultHome)/\${library}\")
    endif()
    set(properties \"\${dir}/hue.properties\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${dir}\")
    execute_process(COMMAND \"$<TARGET_FILE:hue_scite_properties>\" \"\${library}\" \"\$ENV{DESTDIR}\${properties}\"
                    RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR \"hue.properties: hue_scite_properties failed\")
    endif()
    message(STATUS \"Installing: \$ENV{DESTDIR}\${properties}\")
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${properties}\")
  " COMPONENT scite)
endif()

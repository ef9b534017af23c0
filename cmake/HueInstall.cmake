# `cmake --install` (Linux): huecat in bin/, its manual page in
# share/man/man1/ (and the C interface's in share/man/man3/), the plug-ins in lib/hue/ (where an installed huecat and an
# installed libhue look for them), and libhue for C and C++ programs: the
# header in include/hue/, libhue.so.1 and libhue.a in lib/, a pkg-config
# file (hue.pc) and a CMake package (find_package(hue CONFIG) -> hue::hue).
# Nothing installed names the prefix: the pkg-config file and the CMake
# package find it from where they lie, so a moved installation still works.
# `cpack` makes the same files into hue_<version>_amd64.deb under /usr.
if(WIN32)
  return()
endif()

install(TARGETS huecat RUNTIME DESTINATION bin)
install(FILES ${CMAKE_SOURCE_DIR}/docs/huecat.1 DESTINATION share/man/man1)
install(FILES ${CMAKE_SOURCE_DIR}/libhue/include/hue/hue.h DESTINATION include/hue)
install(TARGETS hue hue_static EXPORT hueTargets
        LIBRARY DESTINATION lib ARCHIVE DESTINATION lib RUNTIME DESTINATION bin
        INCLUDES DESTINATION include)
install(EXPORT hueTargets NAMESPACE hue:: DESTINATION lib/cmake/hue)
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
                              INSTALL_DESTINATION lib/cmake/hue)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/hueConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/hueConfig.cmake ${CMAKE_BINARY_DIR}/hueConfigVersion.cmake
        DESTINATION lib/cmake/hue)
# pkg-config: the prefix from the file's own folder (lib/pkgconfig/). A
# program linked with libhue.a also needs the C++ runtime, the maths
# library, threads and dlopen (Libs.private, for pkg-config --static).
set(hue_private_libs -lstdc++ -lm -lpthread)
foreach(lib IN LISTS CMAKE_DL_LIBS)
  list(APPEND hue_private_libs -l${lib})
endforeach()
list(JOIN hue_private_libs " " hue_private_libs)
file(WRITE ${CMAKE_BINARY_DIR}/hue.pc "prefix=\${pcfiledir}/../..
includedir=\${prefix}/include
libdir=\${prefix}/lib

Name: hue
Description: VHDL, Pascal, PHP, SQR and C# syntax scanners behind one C interface
Version: ${PROJECT_VERSION}
Cflags: -I\${includedir}
Libs: -L\${libdir} -lhue
Libs.private: ${hue_private_libs}
")
install(FILES ${CMAKE_BINARY_DIR}/hue.pc DESTINATION lib/pkgconfig)
# The licence, with the library it covers.
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION share/doc/hue)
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
install(DIRECTORY ${hue_man3}/ DESTINATION share/man/man3)

# The plug-ins are declared after this file is read: installed once the whole
# project is.
function(hue_install_plugins)
  get_property(plugins GLOBAL PROPERTY HUE_PLUGINS)
  list(FILTER plugins EXCLUDE REGEX "^(testhue|replayhue)")
  if(plugins)
    install(TARGETS ${plugins} LIBRARY DESTINATION lib/hue)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL hue_install_plugins)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME hue)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "hue developers <hue@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "VHDL, Pascal, PHP, SQR and C# syntax colouring: huecat and libhue")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.36), libstdc++6 (>= 12)")
set(CPACK_PACKAGE_FILE_NAME hue_${PROJECT_VERSION}_amd64)
include(CPack)

# The lexer library for Scintilla-based editors in lib/ (it finds the
# plug-ins in lib/hue/), and share/hue/hue.properties for SciTE, written at
# install time so that its lexilla.path names the installed library.
# (Built where the build can run its own programs, as the writer of
# hue.properties is one.)
if(NOT CMAKE_CROSSCOMPILING)
  install(TARGETS huelexers LIBRARY DESTINATION lib)
  install(CODE "
    set(properties \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/hue/hue.properties\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/hue\")
    execute_process(COMMAND \"$<TARGET_FILE:hue_scite_properties>\"
                    \"\${CMAKE_INSTALL_PREFIX}/lib/$<TARGET_FILE_NAME:huelexers>\" \"\${properties}\"
                    RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR \"hue.properties: hue_scite_properties failed\")
    endif()
    message(STATUS \"Installing: \${properties}\")
  ")
endif()

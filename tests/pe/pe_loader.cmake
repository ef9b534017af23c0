# The PE32 test loader, a third form of the host's library seam, and the
# test-only huecat that uses it (32-bit Linux build): given a .dll path, it
# maps the shipped Windows DLL itself instead of dlopen.
set(hue_pe_dir ${CMAKE_SOURCE_DIR}/tests/pe)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${hue_pe_dir}/imports.txt)

# imports.txt, the list check_pe.sh also reads, becomes the loader's table.
file(STRINGS ${hue_pe_dir}/imports.txt hue_pe_lines REGEX "^[^#]")
set(hue_pe_table "")
foreach(line IN LISTS hue_pe_lines)
  if(NOT line MATCHES "^([A-Za-z0-9_]+)\\.dll ([A-Za-z_][A-Za-z0-9_]*)$")
    message(FATAL_ERROR "tests/pe/imports.txt: not a \"DLL function\" line: '${line}'")
  endif()
  string(APPEND hue_pe_table "HUE_PE_IMPORT(${CMAKE_MATCH_1}, \"${CMAKE_MATCH_1}.dll\", ${CMAKE_MATCH_2})\n")
endforeach()
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/pe_imports.inc CONTENT "${hue_pe_table}")

add_library(hue_library_pe STATIC ${hue_pe_dir}/library_pe.cpp ${hue_pe_dir}/pe_loader.cpp ${hue_pe_dir}/win32_api.cpp)
target_include_directories(hue_library_pe PRIVATE ${hue_pe_dir} ${CMAKE_BINARY_DIR}/generated
                           ${CMAKE_SOURCE_DIR}/libhue)
target_link_libraries(hue_library_pe PUBLIC ${CMAKE_DL_LIBS})
# The DLLs call back into the host with the 4-byte stack alignment Windows
# guarantees; code they reach realigns before relying on more.
target_compile_options(hue_library_pe PRIVATE -mstackrealign)
hue_add_huecat(huecat-pe hue_library_pe)

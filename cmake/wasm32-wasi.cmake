# WebAssembly (wasm32-wasi) with Debian's clang, lld, wasi-libc and the
# wasm32 builds of libc++ and libc++abi: the module of web/ (hue.wasm).
# CMake knows no WASI platform of its own; "WASI" loads
# cmake/Platform/WASI.cmake (beside this file), which says what a WASI
# target is like.
set(CMAKE_SYSTEM_NAME WASI)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET wasm32-wasi)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
# Debian keeps wasi-libc's headers and libraries under /usr; the compiler
# finds them there without a sysroot. Nothing of the build machine's own
# libraries may be found.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# A compiler check links a program; the module is a library with no main.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
# The target has no exceptions (libc++abi for wasm32 is built without them):
# every object is compiled without, so that nothing refers to __cxa_throw.
set(CMAKE_C_FLAGS_INIT "")
set(CMAKE_CXX_FLAGS_INIT "-fno-exceptions")

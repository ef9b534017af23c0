# 32-bit Windows, posix thread model: the lexer library (std::mutex), built
# and checked as a file; nothing runs here (32-bit wine cannot).
include(${CMAKE_CURRENT_LIST_DIR}/mingw-i686.cmake)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)

# A WASI target (cmake/wasm32-wasi.cmake): programs end in .wasm, libraries
# are static archives; no dynamic loader, no threads.
set(CMAKE_EXECUTABLE_SUFFIX .wasm)
set(CMAKE_STATIC_LIBRARY_PREFIX lib)
set(CMAKE_STATIC_LIBRARY_SUFFIX .a)
set(CMAKE_SHARED_LIBRARY_PREFIX lib)
set(CMAKE_SHARED_LIBRARY_SUFFIX .so)
set(CMAKE_DL_LIBS "")
# Each language's registry line also declares its plug-in file, a shared
# library: the wasm build defines those targets and never builds them (its
# preset builds hue_wasm alone), so they stay declared as they are rather
# than turned into archives with a warning each.
set_property(GLOBAL PROPERTY TARGET_SUPPORTS_SHARED_LIBS TRUE)

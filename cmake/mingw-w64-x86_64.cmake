# Cross-build for 64-bit Windows with Debian's MinGW-w64 (posix threads), linked statically so that
# the executables need no DLL beside the system's own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# The dependencies built by scripts/setup live in one prefix outside the source tree.
set(VARNOLT_WINDOWS_DEPS "$ENV{VARNOLT_WINDOWS_DEPS}" CACHE PATH "Prefix of the cross-built dependencies")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VARNOLT_WINDOWS_DEPS)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${VARNOLT_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

if(VARNOLT_WINDOWS_DEPS)
  set(ENV{PKG_CONFIG_LIBDIR} "${VARNOLT_WINDOWS_DEPS}/lib/pkgconfig:${VARNOLT_WINDOWS_DEPS}/share/pkgconfig")
  set(ENV{PKG_CONFIG_PATH} "")
endif()

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

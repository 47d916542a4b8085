# Cross-compiling for aarch64 Linux with Debian's g++-aarch64-linux-gnu against a private sysroot
# of Debian's arm64 packages (scripts/cross-arm64 makes it). Programs that the build or the tests
# run go through qemu.
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake -DTRELIX_SYSROOT=DIR ...
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
# try_compile projects see the sysroot through the environment.
if(NOT TRELIX_SYSROOT)
  set(TRELIX_SYSROOT "$ENV{TRELIX_SYSROOT}")
endif()
if(NOT TRELIX_SYSROOT)
  message(FATAL_ERROR "aarch64-linux-gnu.cmake: pass -DTRELIX_SYSROOT=<the arm64 sysroot>")
endif()
set(ENV{TRELIX_SYSROOT} "${TRELIX_SYSROOT}")
set(CMAKE_SYSROOT "${TRELIX_SYSROOT}")
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH "${TRELIX_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The libraries' own dependencies (libSDL2's on X11, Wayland, ...) resolve inside the sysroot.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,-rpath-link,${TRELIX_SYSROOT}/usr/lib/aarch64-linux-gnu -Wl,-rpath-link,${TRELIX_SYSROOT}/lib/aarch64-linux-gnu")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${CMAKE_EXE_LINKER_FLAGS_INIT}")
set(ENV{PKG_CONFIG_LIBDIR} "${TRELIX_SYSROOT}/usr/lib/aarch64-linux-gnu/pkgconfig:${TRELIX_SYSROOT}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${TRELIX_SYSROOT}")
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static -L "${TRELIX_SYSROOT}")

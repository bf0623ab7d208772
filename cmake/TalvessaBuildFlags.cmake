# How every target is compiled and linked, whatever the build type: hardened as Debian hardens its
# packages, reproducible from the same tree in any build folder, and linked with the fastest linker
# the machine has. Include it once, before the first target.

# --- Hardening: the flags `dpkg-buildflags` gives with DEB_BUILD_MAINT_OPTIONS=hardening=+all on
# Debian 12 (the stack protector, _FORTIFY_SOURCE, format checks, full RELRO and immediate
# binding; position-independent executables are the compiler's default there), and the two that
# later Debian releases add and hardening-check asks for: stack-clash protection and control-flow
# protection, where the compiler and processor have them. The sanitizer builds drop
# _FORTIFY_SOURCE, whose checked string functions the sanitizers' own interceptors stand in for,
# and which would hide overflows from AddressSanitizer.
add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security -Wdate-time)
include(CheckCXXCompilerFlag)
foreach(flag IN ITEMS -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "TALVESSA_HAS${flag}" known)
    check_cxx_compiler_flag(${flag} ${known})
    if(${known})
        add_compile_options(${flag})
    endif()
endforeach()
if(NOT TALVESSA_SANITIZERS)
    # _FORTIFY_SOURCE needs the optimiser; a Debug build (-O0) would only be warned.
    add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
endif()
add_link_options(LINKER:-z,relro LINKER:-z,now)

# --- No folder's path in an object: two builds of one tree, in whatever folders, make the same
# objects (the package's build is reproducible), and the compiler cache serves a checkout of the
# tree at another path from the objects of the first. The build folder is named last: the compiler
# takes the last mapping that matches, and the default build folders lie inside the tree. Debug
# information names the sources relative to the build folder: gdb finds them when started there,
# or with `directory <build folder>`. The compiler cache makes the paths of the tree relative on
# the command line too (its base_dir is the tree; see CMakeLists.txt), and hashes the mapped
# folder in place of the real one.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${PROJECT_BINARY_DIR}=.)

# --- The linker: mold, else lld, else the compiler's default (TALVESSA_LINKER=default keeps the
# default). The test programs link the whole client with its debug information, some forty
# times; a faster linker takes most of that time away.
set(TALVESSA_LINKER "" CACHE STRING "The linker: mold, lld, gold or default (empty: the fastest found)")
if(NOT TALVESSA_LINKER)
    include(CheckLinkerFlag)
    foreach(linker IN ITEMS mold lld)
        check_linker_flag(CXX -fuse-ld=${linker} TALVESSA_HAS_LINKER_${linker})
        if(TALVESSA_HAS_LINKER_${linker})
            set(TALVESSA_LINKER ${linker} CACHE STRING "The linker: mold, lld, gold or default" FORCE)
            break()
        endif()
    endforeach()
endif()
if(TALVESSA_LINKER AND NOT TALVESSA_LINKER STREQUAL "default")
    add_link_options(-fuse-ld=${TALVESSA_LINKER})
endif()
message(STATUS "Linking with ${TALVESSA_LINKER}")

# --- Debug information: with TALVESSA_DEBUG_INFO "lines", -g1 follows the build type's -g (the
# compiler takes the last level it is given); the tests' folder asks for -g1 itself.
if(TALVESSA_DEBUG_INFO STREQUAL "lines")
    add_compile_options($<$<CONFIG:RelWithDebInfo>:-g1>)
elseif(NOT TALVESSA_DEBUG_INFO STREQUAL "full")
    message(FATAL_ERROR "TALVESSA_DEBUG_INFO is lines or full, not '${TALVESSA_DEBUG_INFO}'")
endif()

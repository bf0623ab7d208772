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

# --- Reproducible (TALVESSA_REPRODUCIBLE, which the package's build sets): no path of the source
# or build folder reaches an object, so that two builds of one tree, in whatever folders, make the
# same program. The build folder is named last: the compiler takes the last mapping that matches,
# and the default build folders lie inside the tree. Off by default, as the compiler cache hashes
# these options with the work tree's path in them and would no longer share its objects between
# work trees.
option(TALVESSA_REPRODUCIBLE "Keep the source and build folders' paths out of the objects" OFF)
if(TALVESSA_REPRODUCIBLE)
    add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${PROJECT_BINARY_DIR}=.)
endif()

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

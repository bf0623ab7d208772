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

# --- No folder's path in an object: two builds of one tree, in whatever folders and with or
# without the compiler cache, make the same objects (the package's build is reproducible), and the
# cache serves a checkout of the tree at another path from the objects of the first. A path reaches
# an object through __FILE__ and the debug information in whatever form the compile was given it,
# so every form is mapped to the path from the root of the tree or of the build folder
# ("library/network/networksettings.cpp", "library/schema/user3.pb.h"), and the compile's own
# folder to ".":
#   - the absolute paths CMake gives (the tree's sources and -iquote/-I folders, the build
#     folder's generated sources and folders);
#   - the relative ones the compiler cache writes in their place (its base_dir is the tree; see
#     CMakeLists.txt): the tree's paths relative to the build folder ("../library/…", or
#     "../../a/tree/library/…" for a build folder outside the tree), the build folder's own
#     sources without a folder ("library/schema/user3.pb.cc", already as wanted) and the build
#     folder itself as "." (a header found through -iquote. reads "./library/…").
# The compiler takes the last mapping that matches, so the build folder's come after the tree's,
# which hold them when the build folder lies inside the tree. gdb finds the tree's sources when
# started at the root of the tree and the generated ones when started in the build folder, or
# with `directory <tree>` and `directory <build folder>`.
#
# The compiler cache hashes only the option and the new side of a mapping, so the mappings cost no
# cache hits at another path; but an object compiled under mappings that missed a form is then
# found again under mappings with the same new sides. These are given as -fdebug-prefix-map and
# -fmacro-prefix-map (together what -ffile-prefix-map sets), never found under the names of the
# mappings of earlier builds, whose objects kept "../library/…" from the cache.
set(talvessa_path_maps "./=")
file(RELATIVE_PATH tree_from_build ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR})
# CMake may end the path with a slash ("../"), which the mapping must not double.
string(REGEX REPLACE "/+$" "" tree_from_build "${tree_from_build}")
if(tree_from_build)
    list(APPEND talvessa_path_maps "${tree_from_build}/=")
endif()
list(APPEND talvessa_path_maps "${PROJECT_SOURCE_DIR}/=" "${PROJECT_BINARY_DIR}=." "${PROJECT_BINARY_DIR}/=")
foreach(map IN LISTS talvessa_path_maps)
    add_compile_options(-fdebug-prefix-map=${map} -fmacro-prefix-map=${map})
endforeach()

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

# Warnings for our own code only; generated code gets none of these.
function(talvessa_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# talvessa_build_tool(<target>)
# A program that runs on the build machine while the build makes the resources and keys. It is
# built without the sanitizers of an instrumented build: it is no part of the client, and under
# ThreadSanitizer the uninstrumented Qt thread pool it uses would stop the build with reports
# about Qt's own code. It links no instrumented library of the project.
function(talvessa_build_tool target)
    foreach(property COMPILE_OPTIONS LINK_OPTIONS)
        get_target_property(options ${target} ${property})
        if(options)
            list(FILTER options EXCLUDE REGEX "^-f(no-)?sanitize")
            set_property(TARGET ${target} PROPERTY ${property} ${options})
        endif()
    endforeach()
endfunction()

# talvessa_add_library(<name> SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# One static library per layout folder; the folder's parent directory is the include root,
# so code includes "network/messagedispatcher.h", "core/lib/registry.h" and the like.
function(talvessa_add_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/library ${PROJECT_SOURCE_DIR}/product)
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
    talvessa_warnings(${name})
    talvessa_unity_groups(${name})
endfunction()

# talvessa_unity_groups(<target>)
# The sources of one folder compile together, TALVESSA_UNITY_SIZE at a time in the order of their
# names: a window's source parses the same Qt, protobuf and project headers as its neighbours, and
# instantiates the same templates, which one unit does once. That is most of the time a build
# takes. Sources that repeat each other's file-local names are named with talvessa_unity_apart and
# go into different units; talvessa_compile_together names groups of its own, and a source marked
# SKIP_UNITY_BUILD_INCLUSION, or with compile options, definitions or include folders of its own,
# compiles alone. The groups are made once the folder's CMakeLists.txt has been read, so those calls
# may follow the target. TALVESSA_UNITY_BUILD=OFF compiles every source alone, which shows a source
# that misses an include its group's neighbours bring.
#
# The units are written here rather than by CMake's UNITY_BUILD, which includes every source by
# its absolute path: a unit names its sources from the root of the tree, so the units of two
# checkouts of one commit are the same text, the compiler cache serves the second from the first,
# and no folder's path reaches the program through a source's name (__FILE__).
function(talvessa_unity_groups target)
    if(NOT TALVESSA_UNITY_BUILD)
        return()
    endif()
    set_property(TARGET ${target} PROPERTY TALVESSA_UNITY_AUTO ON)
    talvessa_unity_defer(${target})
endfunction()

# Packs the target's units once its folder has been read.
function(talvessa_unity_defer target)
    get_target_property(deferred ${target} TALVESSA_UNITY_DEFERRED)
    if(NOT deferred)
        set_property(TARGET ${target} PROPERTY TALVESSA_UNITY_DEFERRED ON)
        cmake_language(EVAL CODE "cmake_language(DEFER CALL talvessa_unity_pack [[${target}]])")
    endif()
endfunction()

# talvessa_unity_apart(<target> <source>...)
# The named sources of <target> define file-local names (a helper, a table's case type) that
# repeat each other's: no two of them share a unit. A source that clashes with a neighbour fails
# the build with "redefinition of" or an ambiguous call; name it here with the sources it clashes
# with.
function(talvessa_unity_apart target)
    set(sources)
    foreach(source IN LISTS ARGN)
        get_filename_component(source "${source}" ABSOLUTE)
        list(APPEND sources "${source}")
    endforeach()
    string(JOIN "|" clash ${sources})
    set_property(TARGET ${target} APPEND PROPERTY TALVESSA_UNITY_APART "${clash}")
endfunction()

# talvessa_compile_together(<target> <group> <source>...)
# Sources of one class split by concern for their readers compile as one unit: they parse the same
# headers, which one unit parses once. Call it where the target is made.
function(talvessa_compile_together target group)
    foreach(source IN LISTS ARGN)
        get_filename_component(source "${source}" ABSOLUTE)
        set_property(TARGET ${target} APPEND PROPERTY TALVESSA_UNITY_NAMED "${group}|${source}")
    endforeach()
    talvessa_unity_defer(${target})
endfunction()

# Writes the target's units. The sources of a group named by talvessa_compile_together make one
# unit; when the target compiles in groups (talvessa_unity_groups), every other source goes, folder
# by folder in the order of the names, into the first unit of its folder that has room and holds
# none of the sources it must stay apart from. A unit is a source of the build folder that includes
# its members by their paths from the root of the tree (or of the build folder, for generated
# ones); the members stay among the target's sources, marked as included elsewhere, so that the
# code generators (moc) still read them.
function(talvessa_unity_pack target)
    get_target_property(sources ${target} SOURCES)
    get_target_property(clashes ${target} TALVESSA_UNITY_APART)
    get_target_property(named ${target} TALVESSA_UNITY_NAMED)
    get_target_property(auto ${target} TALVESSA_UNITY_AUTO)
    get_target_property(target_folder ${target} SOURCE_DIR)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    list(SORT sources)

    # Named groups first: each gets its members in the order given.
    set(groups)
    set(taken)
    if(named)
        foreach(entry IN LISTS named)
            string(REPLACE "|" ";" entry "${entry}")
            list(GET entry 0 group)
            list(GET entry 1 path)
            if(NOT group IN_LIST groups)
                list(APPEND groups ${group})
                set(members_${group})
            endif()
            list(APPEND members_${group} "${path}")
            list(APPEND taken "${path}")
        endforeach()
    endif()

    if(auto)
        set(count 0)
        foreach(source IN LISTS sources)
            get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${target_folder}")
            if(path IN_LIST taken)
                continue()
            endif()
            set(alone FALSE)
            foreach(property IN ITEMS SKIP_UNITY_BUILD_INCLUSION HEADER_FILE_ONLY COMPILE_OPTIONS
                    COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES)
                get_source_file_property(value ${source} ${property})
                if(value)
                    set(alone TRUE)
                endif()
            endforeach()
            if(alone)
                continue()
            endif()
            get_filename_component(folder "${path}" DIRECTORY)
            set(apart)
            if(clashes)
                foreach(clash IN LISTS clashes)
                    string(REPLACE "|" ";" clash "${clash}")
                    if(path IN_LIST clash)
                        list(APPEND apart ${clash})
                    endif()
                endforeach()
            endif()
            set(chosen "")
            foreach(group IN LISTS groups)
                if(NOT DEFINED folder_${group})
                    continue()
                endif()
                list(LENGTH members_${group} size)
                if(NOT folder_${group} STREQUAL folder OR size GREATER_EQUAL TALVESSA_UNITY_SIZE)
                    continue()
                endif()
                set(fits TRUE)
                foreach(member IN LISTS members_${group})
                    if(member IN_LIST apart)
                        set(fits FALSE)
                        break()
                    endif()
                endforeach()
                if(fits)
                    set(chosen ${group})
                    break()
                endif()
            endforeach()
            if(chosen STREQUAL "")
                math(EXPR count "${count} + 1")
                set(chosen ${count})
                list(APPEND groups ${chosen})
                set(folder_${chosen} "${folder}")
                set(members_${chosen})
            endif()
            list(APPEND members_${chosen} "${path}")
        endforeach()
    endif()

    set(unit_folder ${CMAKE_CURRENT_BINARY_DIR}/${target}_unity)
    set(units)
    set(roots)
    foreach(group IN LISTS groups)
        list(LENGTH members_${group} size)
        # A group of one compiles as the source it is.
        if(size LESS 2 AND DEFINED folder_${group})
            continue()
        endif()
        set(text "// Made by talvessa_unity_pack: sources of ${target} compiled as one unit.\n")
        foreach(member IN LISTS members_${group})
            # A member is named from the root of the build folder or of the tree, which the unit's
            # compile searches (-iquote): the same text wherever the two lie.
            file(RELATIVE_PATH name ${PROJECT_BINARY_DIR} ${member})
            set(root ${PROJECT_BINARY_DIR})
            if(name MATCHES "^\\.\\./")
                file(RELATIVE_PATH name ${PROJECT_SOURCE_DIR} ${member})
                set(root ${PROJECT_SOURCE_DIR})
            endif()
            if(name MATCHES "^\\.\\./")
                message(FATAL_ERROR "${target}: ${member} lies outside the tree and the build folder")
            endif()
            list(APPEND roots ${root})
            string(APPEND text "#include \"${name}\"\n")
        endforeach()
        set(unit ${unit_folder}/unit_${group}.cpp)
        file(CONFIGURE OUTPUT ${unit} CONTENT "${text}")
        set_source_files_properties(${members_${group}} PROPERTIES HEADER_FILE_ONLY ON)
        list(APPEND units ${unit})
    endforeach()
    if(units)
        target_sources(${target} PRIVATE ${units})
        list(REMOVE_DUPLICATES roots)
        foreach(root IN LISTS roots)
            set_property(SOURCE ${units} APPEND PROPERTY COMPILE_OPTIONS "-iquote${root}")
        endforeach()
    endif()
endfunction()

# talvessa_add_test(<name> SOURCES ... [LIBS ...] [GUI] [TIMEOUT s] [SHARDS n]
#                   [ENVIRONMENT VAR=value ...])
# One executable per test area, one ctest entry per executable. GUI tests get a QApplication,
# the others a QCoreApplication; all run offscreen with isolated settings. With SHARDS, every run
# of the executable (this one and those talvessa_add_test_run adds without ARGS) is n entries
# <run>_<i>of<n>, each with its share of the cases (GoogleTest's sharding deals them out in turn)
# and TIMEOUT seconds of its own: a long program then runs in parallel, in pieces that each end
# well inside their time-out on a loaded machine. A TIMEOUT is at least twice what the entry takes
# beside a load of three times the cores (tools/loadsuite.sh), where a test gets a quarter of a
# core: room for the load, while a hang still ends the entry.
function(talvessa_add_test name)
    cmake_parse_arguments(ARG "GUI" "TIMEOUT;SHARDS" "SOURCES;LIBS;ENVIRONMENT;ARGS" ${ARGN})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    add_executable(${name} ${ARG_SOURCES})
    if(ARG_SHARDS)
        set_target_properties(${name} PROPERTIES TALVESSA_TEST_SHARDS ${ARG_SHARDS})
    endif()
    if(ARG_GUI)
        target_link_libraries(${name} PRIVATE talvessa_test_main_gui)
    else()
        target_link_libraries(${name} PRIVATE talvessa_test_main)
    endif()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} talvessa_test_support GTest::gmock GTest::gtest)
    talvessa_warnings(${name})
    talvessa_unity_groups(${name})
    if(TALVESSA_UNITY_BUILD)
        # GCC takes a unit's included sources for headers and warns of every fixture that uses a
        # type of its file's anonymous namespace, which is sound in a source of its own.
        target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    endif()
    talvessa_add_test_run(${name} ${name} TIMEOUT ${ARG_TIMEOUT} ARGS ${ARG_ARGS} ENVIRONMENT ${ARG_ENVIRONMENT})
endfunction()

# talvessa_add_test_run(<test name> <executable> [TIMEOUT s] [ARGS ...] [ENVIRONMENT VAR=value ...])
# A further ctest entry over an existing test executable, for cases that need their own process
# environment (TZ for local-time cases, key files for the handshake), selected with --gtest_filter.
# A run of an executable made with SHARDS n is n entries (talvessa_add_test), unless it picks its
# own cases with ARGS.
function(talvessa_add_test_run name executable)
    cmake_parse_arguments(ARG "" "TIMEOUT" "ARGS;ENVIRONMENT" ${ARGN})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    set(shards 1)
    if(TARGET ${executable})
        get_target_property(shards ${executable} TALVESSA_TEST_SHARDS)
        if(NOT shards)
            set(shards 1)
        endif()
    endif()
    if(shards GREATER 1 AND NOT ARG_ARGS)
        foreach(shard RANGE 1 ${shards})
            math(EXPR index "${shard} - 1")
            talvessa_add_one_test_run(${name}_${shard}of${shards} ${executable} ${ARG_TIMEOUT}
                ARGS ${ARG_ARGS}
                ENVIRONMENT ${ARG_ENVIRONMENT} GTEST_TOTAL_SHARDS=${shards} GTEST_SHARD_INDEX=${index})
        endforeach()
    else()
        talvessa_add_one_test_run(${name} ${executable} ${ARG_TIMEOUT}
            ARGS ${ARG_ARGS} ENVIRONMENT ${ARG_ENVIRONMENT})
    endif()
endfunction()

function(talvessa_add_one_test_run name executable timeout)
    cmake_parse_arguments(ARG "" "" "ARGS;ENVIRONMENT" ${ARGN})
    math(EXPR timeout "${timeout} * ${TALVESSA_TEST_TIMEOUT_FACTOR}")
    add_test(NAME ${name} COMMAND ${executable} ${ARG_ARGS})
    # The tests stretch their own time limits by the same factor as ctest's (support/timeoutfactor.h),
    # and write their temporary files into the run's own folder, which must be left empty. The
    # client of every entry logs on with the build's local key pair, whose server halves the test
    # server takes by default; an entry's own ENVIRONMENT comes last and may name other files, or
    # none (an empty value).
    set(keys ${TALVESSA_TEST_KEY_DIR})
    set_tests_properties(${name} PROPERTIES
        TIMEOUT ${timeout}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TALVESSA_TEST_TIMEOUT_FACTOR=${TALVESSA_TEST_TIMEOUT_FACTOR};TMPDIR=${TALVESSA_TEST_TEMPORARY_FOLDER};XDG_RUNTIME_DIR=${TALVESSA_TEST_RUNTIME_FOLDER};TALVESSA_CLIENT_PRIVATE_KEY_FILE=${keys}/client_private.pem;TALVESSA_SERVER_PUBLIC_KEY_FILE=${keys}/server_public.pem;${ARG_ENVIRONMENT}"
        FIXTURES_REQUIRED talvessa_temporary_folder)
endfunction()

# The ctest entries that give every test run a temporary folder of its own: the first makes it
# empty before any test starts and records what the system's temporary folder holds of ours, the
# last fails the run when a test left anything in its folder or put something of ours into the
# system's. Call it once, after enable_testing().
function(talvessa_add_temporary_folder_check)
    set(script ${PROJECT_SOURCE_DIR}/cmake/TalvessaTemporaryFolder.cmake)
    set(folders -DFOLDER=${TALVESSA_TEST_TEMPORARY_FOLDER} -DRUNTIME=${TALVESSA_TEST_RUNTIME_FOLDER}
        -DRECORD=${CMAKE_BINARY_DIR}/Testing/system-temporary-folder.txt)
    add_test(NAME temporary_folder_start COMMAND ${CMAKE_COMMAND} ${folders} -DSTEP=start -P ${script})
    add_test(NAME temporary_folder_left_as_found COMMAND ${CMAKE_COMMAND} ${folders} -DSTEP=check -P ${script})
    set_tests_properties(temporary_folder_start PROPERTIES
        FIXTURES_SETUP talvessa_temporary_folder TIMEOUT 60)
    set_tests_properties(temporary_folder_left_as_found PROPERTIES
        FIXTURES_CLEANUP talvessa_temporary_folder TIMEOUT 60)
endfunction()

# talvessa_add_far_zone_runs(<executable> [TIMEOUT s] [ARGS ...])
# Three further ctest entries of a test executable whose cases show or judge dates. Two run under
# the zones farthest west and east of UTC: <executable>_pago_pago (UTC-11) and
# <executable>_kiritimati (UTC+14). There the machine's date differs from UTC's for most of the
# day, and the two differ from each other by a day or two at every hour, so a case that takes "now"
# from the wrong clock fails there whenever the test run happens. The third,
# <executable>_year_ahead, runs with every clock of its processes but the monotonic one a year
# ahead (talvessa_add_year_ahead_run), so a case that picks a calendar date on the real clock fails
# the day it is written rather than the day that date comes.
function(talvessa_add_far_zone_runs executable)
    cmake_parse_arguments(ARG "" "TIMEOUT" "ARGS" ${ARGN})
    foreach(zone IN ITEMS Pago_Pago Kiritimati)
        string(TOLOWER ${zone} suffix)
        talvessa_add_test_run(${executable}_${suffix} ${executable}
            TIMEOUT ${ARG_TIMEOUT} ARGS ${ARG_ARGS} ENVIRONMENT TZ=Pacific/${zone})
    endforeach()
    talvessa_add_year_ahead_run(${executable} TIMEOUT ${ARG_TIMEOUT} ARGS ${ARG_ARGS})
endfunction()

# talvessa_add_year_ahead_run(<executable> [TIMEOUT s] [ARGS ...])
# The ctest entry <executable>_year_ahead: the executable with libfaketime preloaded, its
# wall clock (and that of every process it starts, the test server included) 365 days ahead of the
# real one and moving with it. The monotonic clock is left alone, so that waits, timers and
# time-outs keep their pace. Without libfaketime the entry fails and says what to install.
# A sanitizer build has none: its runtime must come first among the libraries a process loads,
# and the dates it would test are those of the build without sanitizers.
function(talvessa_add_year_ahead_run executable)
    cmake_parse_arguments(ARG "" "TIMEOUT" "ARGS" ${ARGN})
    if(TALVESSA_SANITIZERS)
        return()
    endif()
    if(TALVESSA_FAKETIME_LIBRARY)
        talvessa_add_test_run(${executable}_year_ahead ${executable}
            TIMEOUT ${ARG_TIMEOUT} ARGS ${ARG_ARGS}
            ENVIRONMENT LD_PRELOAD=${TALVESSA_FAKETIME_LIBRARY} FAKETIME=+365d FAKETIME_DONT_FAKE_MONOTONIC=1)
    else()
        talvessa_add_test_run(${executable}_year_ahead sh
            ARGS -c "echo 'libfaketime is missing: install the Debian package faketime (./setup.sh does)' >&2; exit 1"
            TIMEOUT 10)
    endif()
endfunction()

# Draws the pictures a mapping table names from the icon set into `root`, one file per line of the
# table ("<output> <source> ..."; lines starting with # are comments), and sets `out_var` to the
# files drawn. The build runs again when the table or the icon set changes.
function(talvessa_render_icons map root comment out_var)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${map})
    file(STRINGS ${map} map_lines REGEX "^[^#]")
    set(files)
    foreach(line IN LISTS map_lines)
        string(STRIP "${line}" line)
        if(line STREQUAL "")
            continue()
        endif()
        string(REGEX MATCH "^[^ \t]+" output "${line}")
        list(APPEND files ${root}/${output})
    endforeach()
    add_custom_command(
        OUTPUT ${files}
        COMMAND talvessa_iconrender ${map} ${TALVESSA_ICON_SET_DIR} ${root}
        DEPENDS talvessa_iconrender ${map} ${TALVESSA_ICON_SET_DIR}/package.json
        COMMENT "${comment}"
        VERBATIM)
    set(${out_var} ${files} PARENT_SCOPE)
endfunction()

# The temporary folder of one ctest run, which every test entry gets as TMPDIR, and its runtime
# folder (XDG_RUNTIME_DIR), which Qt would otherwise make inside the temporary folder.
#   cmake -DFOLDER=<path> -DRUNTIME=<path> -DRECORD=<file> -DSTEP=start -P TalvessaTemporaryFolder.cmake
#       makes both anew, empty, before the first test, and records in RECORD what the system's
#       temporary folder holds of ours;
#   cmake -DFOLDER=<path> -DRUNTIME=<path> -DRECORD=<file> -DSTEP=check -P TalvessaTemporaryFolder.cmake
#       after the last one, fails when a test left anything in the temporary folder (named in the
#       output, and kept for a look until the next run starts), or when something of ours appeared
#       in the system's temporary folder since the start; otherwise removes the temporary folder.
#       The runtime folder and the record go either way.
#
# The system's temporary folder is the one a program that ignores TMPDIR writes into: /tmp, and
# the TMPDIR of whoever runs ctest where that is another (the entries' own TMPDIR is not theirs).
# SYSTEM_TEMPORARY=<path>[;<path>...] names other folders instead, for a test of this script. Ours
# are the entries named "talvessa-*" or "TalvessaClient*": the client's resource copies
# ("TalvessaClient.<pid>.*") and the temporary files Qt names after the programs
# ("TalvessaClientTests.*", "TalvessaClientBench.*").
#
# That folder is shared: older runs may have left such entries, and other runs go on at the same
# time. The start records the entries there are and the check takes only those that came since,
# belong to the user running ctest and no live process holds open or works in: every process of
# this run has ended by the check, so an entry in use is another run's. What an older run left is
# never counted against this one. Where another run of the tests under the same account went on
# meanwhile (a ctest working in another build folder, or a test entry with another temporary
# folder: TalvessaOtherRuns.sh looks at the start, every second in the background until the check,
# and at the check), it may be the maker of what came: the check then names the entries in a
# warning and passes. OTHER_RUNS=<description>[;...] stands for the other runs found, with no
# watcher, for a test of this script ("" for none).
cmake_minimum_required(VERSION 3.25)

if(NOT FOLDER OR NOT RUNTIME OR NOT RECORD OR NOT STEP)
    message(FATAL_ERROR "usage: cmake -DFOLDER=<path> -DRUNTIME=<path> -DRECORD=<file> -DSTEP=start|check"
                        " [-DSYSTEM_TEMPORARY=<path>...] -P ${CMAKE_CURRENT_LIST_FILE}")
endif()

# The shared-memory folder, where libfaketime (the entries that run a year ahead preload it) keeps
# a segment and a semaphore per process, "faketime_shm_<pid>" and "sem.faketime_sem_<pid>", which
# the process removes as it ends, unless it is killed (an entry past its time-out). The check
# removes those that came during the run and whose process is gone, and fails naming them.
# SHARED_MEMORY=<path> names another folder, for a test of this script.
if(NOT DEFINED SHARED_MEMORY)
    set(SHARED_MEMORY /dev/shm)
endif()

if(NOT DEFINED SYSTEM_TEMPORARY)
    set(SYSTEM_TEMPORARY /tmp)
    if(DEFINED ENV{TMPDIR} AND NOT "$ENV{TMPDIR}" STREQUAL "")
        list(APPEND SYSTEM_TEMPORARY "$ENV{TMPDIR}")
    endif()
endif()

# Appends to the list named <out_var> the entries of the list named <in_var> that belong to the
# user running this.
function(talvessa_append_own in_var out_var)
    execute_process(COMMAND id -u OUTPUT_VARIABLE user OUTPUT_STRIP_TRAILING_WHITESPACE)
    set(kept ${${out_var}})
    foreach(entry IN LISTS ${in_var})
        execute_process(COMMAND stat -c %u "${entry}" OUTPUT_VARIABLE owner
            OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status ERROR_QUIET)
        if(status EQUAL 0 AND owner STREQUAL user)
            list(APPEND kept "${entry}")
        endif()
    endforeach()
    set(${out_var} "${kept}" PARENT_SCOPE)
endfunction()

# The entries of ours in the system's temporary folders that belong to the user running this, each
# as "<path>" (the folder of this run itself is never one).
function(talvessa_system_entries result)
    get_filename_component(own "${FOLDER}" REALPATH)
    set(found)
    set(seen)
    foreach(folder IN LISTS SYSTEM_TEMPORARY)
        get_filename_component(folder "${folder}" REALPATH)
        if(NOT IS_DIRECTORY "${folder}" OR folder IN_LIST seen)
            continue()
        endif()
        list(APPEND seen "${folder}")
        file(GLOB entries LIST_DIRECTORIES true "${folder}/talvessa-*" "${folder}/TalvessaClient*")
        list(REMOVE_ITEM entries "${own}")
        talvessa_append_own(entries found)
    endforeach()
    list(SORT found)
    set(${result} "${found}" PARENT_SCOPE)
endfunction()

# libfaketime's entries in the shared-memory folder that belong to the user running this.
function(talvessa_shared_memory_entries result)
    file(GLOB entries "${SHARED_MEMORY}/faketime_shm_*" "${SHARED_MEMORY}/sem.faketime_sem_*")
    set(found)
    talvessa_append_own(entries found)
    list(SORT found)
    set(${result} "${found}" PARENT_SCOPE)
endfunction()

# Takes out of the list the entries that a live process holds open, or works in, or in a folder
# within.
function(talvessa_drop_entries_in_use entries)
    execute_process(
        COMMAND sh -c "find /proc/[0-9]*/fd /proc/[0-9]*/cwd -maxdepth 1 -type l -printf '%l\\n' 2>/dev/null"
        OUTPUT_VARIABLE targets ERROR_QUIET)
    string(REPLACE "\n" ";" targets "${targets}")
    set(kept)
    foreach(entry IN LISTS ${entries})
        set(used FALSE)
        foreach(target IN LISTS targets)
            string(FIND "${target}" "${entry}/" within)
            if(target STREQUAL entry OR within EQUAL 0)
                set(used TRUE)
                break()
            endif()
        endforeach()
        if(NOT used)
            list(APPEND kept "${entry}")
        endif()
    endforeach()
    set(${entries} "${kept}" PARENT_SCOPE)
endfunction()

# The other runs of the tests going on now under this user, each described in a line
# (TalvessaOtherRuns.sh).
set(watcher "${CMAKE_CURRENT_LIST_DIR}/TalvessaOtherRuns.sh")
get_filename_component(testing "${FOLDER}" DIRECTORY)
get_filename_component(build "${testing}" DIRECTORY)
set(sightings "${RECORD}.others")

function(talvessa_other_runs result)
    if(DEFINED OTHER_RUNS)
        set(${result} "${OTHER_RUNS}" PARENT_SCOPE)
        return()
    endif()
    execute_process(COMMAND sh "${watcher}" "${build}" "${FOLDER}" OUTPUT_VARIABLE lines ERROR_QUIET)
    string(REPLACE "\n" ";" lines "${lines}")
    list(FILTER lines EXCLUDE REGEX "^$")
    set(${result} "${lines}" PARENT_SCOPE)
endfunction()

if(STEP STREQUAL "start")
    file(REMOVE_RECURSE "${FOLDER}" "${RUNTIME}")
    file(MAKE_DIRECTORY "${FOLDER}" "${RUNTIME}")
    # Qt takes a runtime folder only when nobody else may enter it.
    file(CHMOD "${RUNTIME}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
    # One line per entry of ours there is ("entry <path>"). The other runs going on now, and those
    # that a watcher in the background sees until the check ends it, go into a file beside.
    talvessa_system_entries(before)
    talvessa_shared_memory_entries(shared_before)
    set(lines)
    foreach(entry IN LISTS before shared_before)
        list(APPEND lines "entry ${entry}")
    endforeach()
    talvessa_other_runs(others)
    list(JOIN others "\n" others)
    file(WRITE "${sightings}" "${others}\n")
    if(NOT DEFINED OTHER_RUNS)
        # The watcher lives as long as the ctest that runs this (the parent of this cmake).
        execute_process(
            COMMAND sh -c [=[ctest=$(awk '{print $4}' "/proc/$PPID/stat")
sh "$1" "$2" "$3" --watch "$4" "$ctest" </dev/null >/dev/null 2>&1 &
echo $!]=] sh "${watcher}" "${build}" "${FOLDER}" "${sightings}"
            OUTPUT_VARIABLE pid OUTPUT_STRIP_TRAILING_WHITESPACE)
        list(APPEND lines "watcher ${pid}")
    endif()
    list(JOIN lines "\n" lines)
    file(WRITE "${RECORD}" "${lines}\n")
elseif(STEP STREQUAL "check")
    file(REMOVE_RECURSE "${RUNTIME}")
    set(failures)
    if(NOT IS_DIRECTORY "${FOLDER}")
        list(APPEND failures "The tests' temporary folder ${FOLDER} is gone.")
    else()
        # Hidden files too: the pattern matches names that start with a dot.
        file(GLOB_RECURSE left LIST_DIRECTORIES true RELATIVE "${FOLDER}" "${FOLDER}/*")
        if(left)
            list(SORT left)
            list(JOIN left "\n    " listing)
            list(APPEND failures "The tests left in their temporary folder ${FOLDER}:\n    ${listing}")
        endif()
    endif()

    if(EXISTS "${RECORD}")
        file(STRINGS "${RECORD}" recorded)
        file(REMOVE "${RECORD}")
        set(before)
        foreach(line IN LISTS recorded)
            if(line MATCHES "^entry (.+)$")
                list(APPEND before "${CMAKE_MATCH_1}")
            elseif(line MATCHES "^watcher ([0-9]+)$")
                # Ended before its findings are read; only if it is still the watcher.
                set(pid ${CMAKE_MATCH_1})
                if(EXISTS "/proc/${pid}/cmdline")
                    file(READ "/proc/${pid}/cmdline" command HEX)
                    string(HEX "TalvessaOtherRuns.sh" name)
                    string(FIND "${command}" "${name}" isWatcher)
                    if(NOT isWatcher EQUAL -1)
                        execute_process(COMMAND sh -c
                            "kill ${pid}; i=0; while kill -0 ${pid} 2>/dev/null && [ $i -lt 50 ]; do sleep 0.1; i=$((i+1)); done"
                            ERROR_QUIET)
                    endif()
                endif()
            endif()
        endforeach()
        set(others)
        if(EXISTS "${sightings}")
            file(STRINGS "${sightings}" others)
            file(REMOVE "${sightings}")
        endif()
        # libfaketime's segments and semaphores that came, whose process is gone: removed, as
        # nothing else ever would, and named.
        talvessa_shared_memory_entries(shared_after)
        set(stale)
        foreach(entry IN LISTS shared_after)
            string(REGEX MATCH "[0-9]+$" pid "${entry}")
            if(NOT entry IN_LIST before AND NOT EXISTS "/proc/${pid}")
                file(REMOVE "${entry}")
                list(APPEND stale "${entry}")
            endif()
        endforeach()
        if(stale)
            list(JOIN stale "\n    " listing)
            string(CONCAT stale "A process ended without removing its libfaketime shared memory (a test entry"
                " killed past its time-out?); removed:\n    ${listing}")
            list(APPEND failures "${stale}")
        endif()
        talvessa_system_entries(after)
        set(came)
        foreach(entry IN LISTS after)
            if(NOT entry IN_LIST before)
                list(APPEND came "${entry}")
            endif()
        endforeach()
        talvessa_drop_entries_in_use(came)
        if(came)
            talvessa_other_runs(now)
            list(APPEND others ${now})
            list(FILTER others EXCLUDE REGEX "^$")
            list(REMOVE_DUPLICATES others)
            list(JOIN came "\n    " listing)
            if(others)
                list(JOIN others "\n    " runs)
                message(WARNING "Entries came into the system's temporary folder during this run:\n    ${listing}\n"
                                "Other runs of the tests were going on meanwhile, which may have made them:\n"
                                "    ${runs}")
            else()
                string(CONCAT came
                    "Something wrote into the system's temporary folder, outside the tests' own, during this run:"
                    "\n    ${listing}\n(made since the run started, by this user, while no other run of the tests"
                    " was seen: by a test or a program it started that ignores TMPDIR)")
                list(APPEND failures "${came}")
            endif()
        endif()
    else()
        list(APPEND failures
            "The record of the system's temporary folder ${RECORD} is gone: the run did not start with temporary_folder_start.")
    endif()

    if(failures)
        list(JOIN failures "\n" message)
        message(FATAL_ERROR "${message}")
    endif()
    file(REMOVE_RECURSE "${FOLDER}")
else()
    message(FATAL_ERROR "unknown step ${STEP}")
endif()

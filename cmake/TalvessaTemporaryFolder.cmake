# The temporary folder of one ctest run, which every test entry gets as TMPDIR, and its runtime
# folder (XDG_RUNTIME_DIR), which Qt would otherwise make inside the temporary folder.
#   cmake -DFOLDER=<path> -DRUNTIME=<path> -DSTEP=start -P TalvessaTemporaryFolder.cmake
#       makes both anew, empty, before the first test;
#   cmake -DFOLDER=<path> -DRUNTIME=<path> -DSTEP=check -P TalvessaTemporaryFolder.cmake
#       after the last one, fails when a test left anything in the temporary folder (named in the
#       output, and kept for a look until the next run starts), and otherwise removes it; the
#       runtime folder goes either way.
if(NOT FOLDER OR NOT RUNTIME OR NOT STEP)
    message(FATAL_ERROR
        "usage: cmake -DFOLDER=<path> -DRUNTIME=<path> -DSTEP=start|check -P ${CMAKE_CURRENT_LIST_FILE}")
endif()

if(STEP STREQUAL "start")
    file(REMOVE_RECURSE "${FOLDER}" "${RUNTIME}")
    file(MAKE_DIRECTORY "${FOLDER}" "${RUNTIME}")
    # Qt takes a runtime folder only when nobody else may enter it.
    file(CHMOD "${RUNTIME}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
elseif(STEP STREQUAL "check")
    file(REMOVE_RECURSE "${RUNTIME}")
    if(NOT IS_DIRECTORY "${FOLDER}")
        message(FATAL_ERROR "The tests' temporary folder ${FOLDER} is gone.")
    endif()
    # Hidden files too: the pattern matches names that start with a dot.
    file(GLOB_RECURSE left LIST_DIRECTORIES true RELATIVE "${FOLDER}" "${FOLDER}/*")
    if(left)
        list(SORT left)
        list(JOIN left "\n    " listing)
        message(FATAL_ERROR "The tests left in their temporary folder ${FOLDER}:\n    ${listing}")
    endif()
    file(REMOVE_RECURSE "${FOLDER}")
else()
    message(FATAL_ERROR "unknown step ${STEP}")
endif()

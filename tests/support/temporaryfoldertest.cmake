# The check of the tests' temporary folders (cmake/TalvessaTemporaryFolder.cmake), run on folders
# of its own under TMPDIR that stand for a run's folder and for the system's temporary folder:
# what a run put into the system's folder fails it, what an older run left there does not, nor
# another program's, nor what another run still uses, and what came while another run was going on
# is only warned of; a file left in the run's own folder fails it too, and so does libfaketime's shared
# memory left by a process that is gone, which the check removes.
#   cmake -DSCRIPT=<TalvessaTemporaryFolder.cmake> -P temporaryfoldertest.cmake
cmake_minimum_required(VERSION 3.25)

if(NOT SCRIPT)
    message(FATAL_ERROR "usage: cmake -DSCRIPT=<path> -P ${CMAKE_CURRENT_LIST_FILE}")
endif()
if(NOT DEFINED ENV{TMPDIR} OR "$ENV{TMPDIR}" STREQUAL "")
    message(FATAL_ERROR "TMPDIR is not set")
endif()

string(RANDOM LENGTH 8 suffix)
set(base "$ENV{TMPDIR}/temporary-folder-check-${suffix}")
set(system "${base}/system")
set(folder "${base}/run/tmp")
set(runtime "${base}/run/runtime")
set(record "${base}/run/record.txt")
set(shared "${base}/shm")
file(MAKE_DIRECTORY "${system}" "${shared}")

set(failures)

# The other runs of the tests that the steps are told of: none, unless a case says otherwise, so
# that runs going on on this machine meanwhile change nothing here.
set(others "")

# Runs one step with the extra definitions given after <output>; sets <result> to TRUE when it
# succeeded and <output> to what it said.
function(run_step name result output)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -DFOLDER=${folder} -DRUNTIME=${runtime} -DRECORD=${record}
            -DSYSTEM_TEMPORARY=${system} -DSHARED_MEMORY=${shared} ${ARGN} -DSTEP=${name} -P ${SCRIPT}
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(status EQUAL 0)
        set(${result} TRUE PARENT_SCOPE)
    else()
        set(${result} FALSE PARENT_SCOPE)
    endif()
    set(${output} "${out}${err}" PARENT_SCOPE)
endfunction()

# Runs one step, told of the other runs in `others`.
function(step name result output)
    run_step(${name} ok said "-DOTHER_RUNS=${others}")
    set(${result} ${ok} PARENT_SCOPE)
    set(${output} "${said}" PARENT_SCOPE)
endfunction()

# The same, with the other runs found as a run finds them, its watcher included.
function(step_seeing name result output)
    run_step(${name} ok said)
    set(${result} ${ok} PARENT_SCOPE)
    set(${output} "${said}" PARENT_SCOPE)
endfunction()

function(expect condition what)
    if(NOT ${condition})
        set(failures ${failures} "${what}" PARENT_SCOPE)
    endif()
endfunction()

# An older run left a folder and a resource copy; another program keeps its own files there.
file(MAKE_DIRECTORY "${system}/talvessa-startup-older")
file(WRITE "${system}/TalvessaClient.1.older" "")
file(MAKE_DIRECTORY "${system}/otherprogram-x")

# 1. This run puts a folder of ours into the system's temporary folder: the check fails and names
#    it, and only it.
step(start ok said)
expect(ok "the start failed: ${said}")
file(MAKE_DIRECTORY "${system}/talvessa-startup-thisrun/run")
file(MAKE_DIRECTORY "${system}/otherprogram-y")
step(check ok said)
if(ok)
    list(APPEND failures "a talvessa-* folder made during the run passed the check")
endif()
string(FIND "${said}" "talvessa-startup-thisrun" named)
if(named EQUAL -1)
    list(APPEND failures "the check did not name the folder made during the run: ${said}")
endif()
foreach(other IN ITEMS talvessa-startup-older TalvessaClient.1.older otherprogram-y)
    string(FIND "${said}" "${other}" named)
    if(NOT named EQUAL -1)
        list(APPEND failures "the check named ${other}, which this run did not make: ${said}")
    endif()
endforeach()
file(REMOVE_RECURSE "${system}/talvessa-startup-thisrun")

# 2. So does a resource copy of the client, or a temporary file Qt named after a test program.
foreach(name IN ITEMS TalvessaClient.4242.a1b2c3 TalvessaClientTests.a1b2c3)
    step(start ok said)
    file(WRITE "${system}/${name}" "")
    step(check ok said)
    if(ok)
        list(APPEND failures "${name}, made during the run, passed the check")
    endif()
    file(REMOVE "${system}/${name}")
endforeach()

# 3. What another run makes meanwhile and still holds open, or works in, is not this run's.
step(start ok said)
file(WRITE "${system}/TalvessaClientTests.otherrun" "")
file(MAKE_DIRECTORY "${system}/talvessa-startup-otherrun")
execute_process(
    COMMAND sh -c "cd '${system}/talvessa-startup-otherrun' && sleep 60 < '${system}/TalvessaClientTests.otherrun' > /dev/null 2>&1 & echo $!"
    OUTPUT_VARIABLE holder OUTPUT_STRIP_TRAILING_WHITESPACE)
step(check ok said)
expect(ok "entries another run holds failed the check: ${said}")
execute_process(COMMAND kill ${holder})
file(REMOVE_RECURSE "${system}/TalvessaClientTests.otherrun" "${system}/talvessa-startup-otherrun")

# 4. What came while another run of the tests was going on may be that run's: the check names it
#    in a warning and passes.
set(others "ctest in /elsewhere/build")
step(start ok said)
file(MAKE_DIRECTORY "${system}/talvessa-startup-meanwhile")
set(others "")
step(check ok said)
expect(ok "an entry made while another run was going on failed the check: ${said}")
string(FIND "${said}" "talvessa-startup-meanwhile" named)
string(FIND "${said}" "/elsewhere/build" told)
if(named EQUAL -1 OR told EQUAL -1)
    list(APPEND failures "the warning did not name the entry and the other run: ${said}")
endif()
file(REMOVE_RECURSE "${system}/talvessa-startup-meanwhile")

# 5. So it is with a run that only went on between the start and the check: the watcher the start
#    leaves in the background sees it.
unset(others)
file(MAKE_DIRECTORY "${base}/elsewhere")
step_seeing(start ok said)
expect(ok "the start failed: ${said}")
execute_process(
    COMMAND sh -c "TALVESSA_TEST_TIMEOUT_FACTOR=1 TMPDIR='${base}/elsewhere' exec sleep 60 > /dev/null 2>&1 & echo $!"
    OUTPUT_VARIABLE meanwhile OUTPUT_STRIP_TRAILING_WHITESPACE)
set(sighted FALSE)
foreach(attempt RANGE 100)
    if(EXISTS "${record}.others")
        file(READ "${record}.others" sightings)
        string(FIND "${sightings}" "${base}/elsewhere" found)
        if(NOT found EQUAL -1)
            set(sighted TRUE)
            break()
        endif()
    endif()
    execute_process(COMMAND sleep 0.1)
endforeach()
execute_process(COMMAND kill ${meanwhile})
expect(sighted "the watcher did not see the run that went on meanwhile")
file(MAKE_DIRECTORY "${system}/talvessa-startup-between")
step_seeing(check ok said)
expect(ok "an entry made while another run went on between start and check failed the check: ${said}")
string(FIND "${said}" "${base}/elsewhere" told)
if(told EQUAL -1)
    list(APPEND failures "the warning did not name the run that went on meanwhile: ${said}")
endif()
if(EXISTS "${record}.others")
    list(APPEND failures "the check kept what the watcher saw")
endif()
file(REMOVE_RECURSE "${system}/talvessa-startup-between")
set(others "")

# 6. A run that leaves nothing passes, whatever older runs left; its folder goes.
step(start ok said)
expect(ok "the start failed: ${said}")
step(check ok said)
expect(ok "a run that left nothing failed the check: ${said}")
if(EXISTS "${folder}" OR EXISTS "${runtime}" OR EXISTS "${record}")
    list(APPEND failures "the check kept the run's folders or its record")
endif()

# 7. A file left in the run's own folder fails it.
step(start ok said)
file(WRITE "${folder}/left.txt" "")
step(check ok said)
if(ok)
    list(APPEND failures "a file left in the run's folder passed the check")
endif()
string(FIND "${said}" "left.txt" named)
if(named EQUAL -1)
    list(APPEND failures "the check did not name the file left in the run's folder: ${said}")
endif()

# 8. libfaketime's shared memory left by a process that is gone (a killed entry) fails the run and
#    is removed; that of a live process, or of an older run, stays.
file(WRITE "${shared}/faketime_shm_999999999" "")
step(start ok said)
foreach(name IN ITEMS faketime_shm_999999998 sem.faketime_sem_999999998)
    file(WRITE "${shared}/${name}" "")
endforeach()
execute_process(COMMAND sh -c "sleep 60 > /dev/null 2>&1 & echo $!" OUTPUT_VARIABLE live OUTPUT_STRIP_TRAILING_WHITESPACE)
file(WRITE "${shared}/faketime_shm_${live}" "")
step(check ok said)
execute_process(COMMAND kill ${live})
if(ok)
    list(APPEND failures "shared memory left by a process that is gone passed the check")
endif()
foreach(name IN ITEMS faketime_shm_999999998 sem.faketime_sem_999999998)
    string(FIND "${said}" "${name}" named)
    if(named EQUAL -1 OR EXISTS "${shared}/${name}")
        list(APPEND failures "the check did not name and remove ${name}: ${said}")
    endif()
endforeach()
foreach(name IN ITEMS faketime_shm_999999999 faketime_shm_${live})
    if(NOT EXISTS "${shared}/${name}")
        list(APPEND failures "the check removed ${name}, of an older run or a live process")
    endif()
endforeach()

file(REMOVE_RECURSE "${base}")
if(failures)
    list(JOIN failures "\n" message)
    message(FATAL_ERROR "${message}")
endif()

# Routing of the desktop tests: each suite says what it needs of its
# environment, each run says what its environment offers, and a run runs the
# suites whose needs its environment meets. Read with tests/CMakeLists.txt,
# where the two tables are; tests/README.md says how to add to them.

# tavrin_suite(BINARY SUITE [NEED...]): the GoogleTest suite SUITE of BINARY
# runs wherever every NEED is offered. SUITE may also name one test
# (Suite.Test) whose needs differ from its suite's.
function(tavrin_suite binary suite)
    set_property(GLOBAL APPEND PROPERTY TAVRIN_SUITES_${binary} ${suite})
    set_property(GLOBAL PROPERTY TAVRIN_NEEDS_${binary}_${suite} "${ARGN}")
    set_property(GLOBAL APPEND PROPERTY TAVRIN_ROUTED_BINARIES ${binary})
endfunction()

# What a run offers unless it names another value: what the launchers give
# unless told otherwise.
set(TAVRIN_RUN_DEFAULTS scale=1 depth=24 screen=full bus=none wm-setup=stock desktop-font=none scales=one)

# tavrin_runs_of(BINARY): the runs that follow run BINARY.
macro(tavrin_runs_of binary)
    set(TAVRIN_RUNS_OF ${binary})
endmacro()

# tavrin_run(NAME TIMEOUT OFFERS LAUNCHER...): the CTest entry NAME, labelled
# window, runs the binary named by tavrin_runs_of under LAUNCHER, with the
# suites whose needs OFFERS (one string of words, with the defaults above)
# meets. Leading VAR=value words of LAUNCHER set its environment; a launcher
# named with-... is the one in tools/. The filter is made here: a run that
# would select nothing is an error now, and one in which no test passed
# fails when run (the tests' main sees to that).
function(tavrin_run name timeout offers)
    set(binary ${TAVRIN_RUNS_OF})
    separate_arguments(offers)
    foreach(default IN LISTS TAVRIN_RUN_DEFAULTS)
        string(REGEX REPLACE "=.*" "=" key ${default})
        if(NOT offers MATCHES "(^|;)${key}")
            list(APPEND offers ${default})
        endif()
    endforeach()
    set(launcher ${ARGN})
    set(environment)
    while(launcher)
        list(GET launcher 0 word)
        if(NOT word MATCHES "^[A-Z_][A-Z0-9_]*=")
            break()
        endif()
        list(APPEND environment ${word})
        list(REMOVE_AT launcher 0)
    endwhile()
    list(GET launcher 0 tool)
    if(tool MATCHES "^with-")
        list(REMOVE_AT launcher 0)
        list(PREPEND launcher ${PROJECT_SOURCE_DIR}/tools/${tool})
    endif()
    if(environment)
        list(PREPEND launcher ${CMAKE_COMMAND} -E env ${environment})
    endif()

    get_property(entries GLOBAL PROPERTY TAVRIN_SUITES_${binary})
    set(met)
    foreach(entry IN LISTS entries)
        get_property(needs GLOBAL PROPERTY TAVRIN_NEEDS_${binary}_${entry})
        set(meets TRUE)
        foreach(need IN LISTS needs)
            # A need written a|b is met by either.
            string(REPLACE "|" ";" either "${need}")
            set(offered FALSE)
            foreach(alternative IN LISTS either)
                if(alternative IN_LIST offers)
                    set(offered TRUE)
                endif()
            endforeach()
            if(NOT offered)
                set(meets FALSE)
            endif()
        endforeach()
        if(meets)
            list(APPEND met ${entry})
            set_property(GLOBAL APPEND PROPERTY TAVRIN_RUN_SOMEWHERE_${binary} ${entry})
        endif()
    endforeach()
    # Whole suites where a suite's needs are met, single tests where only
    # theirs are, and the single tests left out of a suite that runs.
    set(include)
    set(exclude)
    foreach(entry IN LISTS entries)
        string(REGEX REPLACE "\\..*" "" suite ${entry})
        if(entry STREQUAL suite)
            if(entry IN_LIST met)
                list(APPEND include ${suite}.*)
            endif()
        elseif(entry IN_LIST met AND NOT suite IN_LIST met)
            list(APPEND include ${entry})
        elseif(NOT entry IN_LIST met AND suite IN_LIST met)
            list(APPEND exclude ${entry})
        endif()
    endforeach()
    if(NOT include)
        message(FATAL_ERROR "The run ${name} (${offers}) meets the needs of no suite of ${binary}")
    endif()
    list(JOIN include ":" filter)
    if(exclude)
        list(JOIN exclude ":" left_out)
        string(APPEND filter "-${left_out}")
    endif()
    add_test(NAME ${name} COMMAND ${launcher} $<TARGET_FILE:${binary}> --gtest_filter=${filter})
    set_tests_properties(${name} PROPERTIES LABELS window TIMEOUT ${timeout})
endfunction()

# Every suite in the tables runs somewhere: one that no run offers enough
# for is an error, not a suite that silently never runs.
function(tavrin_check_routes)
    get_property(binaries GLOBAL PROPERTY TAVRIN_ROUTED_BINARIES)
    list(REMOVE_DUPLICATES binaries)
    foreach(binary IN LISTS binaries)
        get_property(entries GLOBAL PROPERTY TAVRIN_SUITES_${binary})
        get_property(somewhere GLOBAL PROPERTY TAVRIN_RUN_SOMEWHERE_${binary})
        foreach(entry IN LISTS entries)
            if(NOT entry IN_LIST somewhere)
                get_property(needs GLOBAL PROPERTY TAVRIN_NEEDS_${binary}_${entry})
                message(FATAL_ERROR "No run of ${binary} offers what ${entry} needs (${needs})")
            endif()
        endforeach()
    endforeach()
endfunction()

# The AppStream metainfo carries a home page, a bug tracker and a screenshot
# only when an address is configured, each on its own, and refuses what is
# not an http(s) address. Every file made is valid AppStream (checked
# without the network: the addresses here are not served).
#   cmake -DSOURCE=<source dir> -DWORK=<scratch dir> -DAPPSTREAMCLI=<path> -P metainfo_addresses_test.cmake
cmake_minimum_required(VERSION 3.25)

set(passes 0)
set(failures 0)
macro(pass)
    math(EXPR passes "${passes} + 1")
endmacro()
macro(fail what)
    math(EXPR failures "${failures} + 1")
    message("FAIL: ${what}")
endmacro()

# write_metainfo(<case> <homepage> <bugtracker> <screenshot>): runs the
# build's own step in a fresh CMake, as the build does at configure time.
function(write_metainfo case homepage bugtracker screenshot)
    file(WRITE ${WORK}/${case}.cmake
        "include(${SOURCE}/cmake/Metainfo.cmake)\n"
        "tavrin_write_metainfo(TEMPLATE ${SOURCE}/data/org.tavrin.Tavrin.metainfo.xml.in\n"
        "    OUTPUT ${WORK}/${case}/org.tavrin.Tavrin.metainfo.xml NEWS ${SOURCE}/NEWS.yaml\n"
        "    HOMEPAGE [[${homepage}]] BUGTRACKER [[${bugtracker}]] SCREENSHOT [[${screenshot}]])\n")
    execute_process(COMMAND ${CMAKE_COMMAND} -P ${WORK}/${case}.cmake
        RESULT_VARIABLE status ERROR_VARIABLE message OUTPUT_QUIET)
    set(status ${status} PARENT_SCOPE)
    string(REGEX REPLACE "[ \n]+" " " message "${message}")
    set(message "${message}" PARENT_SCOPE)
endfunction()

# (case | homepage | bug tracker | screenshot | elements expected, "/" between
# them; "{amp}" for "&amp;", whose ";" would split the table)
set(cases
    "none||||"
    "homepage only|https://tavrin.org/||| <url type=\"homepage\">https://tavrin.org/</url>"
    "bug tracker only||https://bugs.tavrin.org/new||<url type=\"bugtracker\">https://bugs.tavrin.org/new</url>"
    "screenshot only|||https://tavrin.org/shot.png|>https://tavrin.org/shot.png</image>/<screenshot type=\"default\">"
    "all three, an ampersand escaped|http://tavrin.org/?a=1&b=2|https://bugs.tavrin.org|https://tavrin.org/s.png|<url type=\"homepage\">http://tavrin.org/?a=1{amp}b=2</url>/<url type=\"bugtracker\">https://bugs.tavrin.org</url>/>https://tavrin.org/s.png</image>")
set(number 0)
foreach(case IN LISTS cases)
    math(EXPR number "${number} + 1")
    string(REPLACE "|" ";" case "${case}")
    list(GET case 0 name)
    list(GET case 1 homepage)
    list(GET case 2 bugtracker)
    list(GET case 3 screenshot)
    list(GET case 4 expected)
    string(REPLACE "/<" ";<" expected "${expected}")
    string(REPLACE "/>" ";>" expected "${expected}")
    write_metainfo(case${number} "${homepage}" "${bugtracker}" "${screenshot}")
    if(NOT status EQUAL 0)
        fail("${name}: not written: ${message}")
        continue()
    endif()
    file(READ ${WORK}/case${number}/org.tavrin.Tavrin.metainfo.xml xml)
    foreach(element IN LISTS expected)
        string(STRIP "${element}" element)
        string(REPLACE "{amp}" "&amp;" element "${element}")
        string(FIND "${xml}" "${element}" at)
        if(at EQUAL -1)
            fail("${name}: no ${element}")
        else()
            pass()
        endif()
    endforeach()
    # Nothing more than expected: count what is there.
    string(REGEX MATCHALL "<url type=" urls "${xml}")
    string(REGEX MATCHALL "<image[ >]" images "${xml}")
    list(LENGTH urls url_count)
    list(LENGTH images image_count)
    string(REGEX MATCHALL "<url type=" wanted_urls "${expected}")
    string(REGEX MATCHALL "</image>" wanted_images "${expected}")
    list(LENGTH wanted_urls wanted_url_count)
    list(LENGTH wanted_images wanted_image_count)
    if(url_count EQUAL wanted_url_count AND image_count EQUAL wanted_image_count)
        pass()
    else()
        fail("${name}: ${url_count} addresses and ${image_count} screenshots, wanted ${wanted_url_count} and ${wanted_image_count}")
    endif()
    string(FIND "${xml}" "<screenshots>" screenshots)
    if(screenshot STREQUAL "" AND NOT screenshots EQUAL -1)
        fail("${name}: a <screenshots> block with no screenshot")
    endif()
    execute_process(COMMAND ${APPSTREAMCLI} validate --no-net ${WORK}/case${number}/org.tavrin.Tavrin.metainfo.xml
        RESULT_VARIABLE valid OUTPUT_VARIABLE report ERROR_VARIABLE report)
    # AppStream 1.0 also warns when a file names no home page, which the
    # project has none to give unless one is configured: a file without one
    # is valid when that is the validator's only warning or error.
    string(REGEX MATCHALL "(^|\n)[EW]: [^\n]*" findings "${report}")
    list(FILTER findings EXCLUDE REGEX ": url-homepage-missing$")
    if(valid EQUAL 0 OR (homepage STREQUAL "" AND findings STREQUAL "" AND report MATCHES "url-homepage-missing"))
        pass()
    else()
        fail("${name}: appstreamcli validate --no-net:\n${report}")
    endif()
endforeach()

# (case | homepage | bug tracker | screenshot | words of the message)
set(refused
    "a bare host name|tavrin.org|||homepage address \"tavrin.org\" is not an http or https URL"
    "ftp|||ftp://tavrin.org/s.png|screenshot address"
    "no host|https://|||homepage address")
foreach(case IN LISTS refused)
    math(EXPR number "${number} + 1")
    string(REPLACE "|" ";" case "${case}")
    list(GET case 0 name)
    list(GET case 1 homepage)
    list(GET case 2 bugtracker)
    list(GET case 3 screenshot)
    list(GET case 4 words)
    write_metainfo(case${number} "${homepage}" "${bugtracker}" "${screenshot}")
    string(FIND "${message}" "${words}" at)
    if(status EQUAL 0)
        fail("${name}: accepted")
    elseif(at EQUAL -1)
        fail("${name}: the message lacks \"${words}\": ${message}")
    else()
        pass()
    endif()
endforeach()

message("${passes} passed, ${failures} failed")
if(failures GREATER 0)
    message(FATAL_ERROR "${failures} failed")
endif()

# Writes the AppStream metainfo from its template: the release list from the
# release record, NEWS.yaml, through `appstreamcli news-to-metainfo`, and the
# home page, bug tracker and screenshot only where a real address is
# configured. An address that nobody serves is worse than none: software
# centres show a dead link, and catalogue builders that cannot fetch the
# screenshot drop it.
#
#   tavrin_write_metainfo(TEMPLATE <in> OUTPUT <out> NEWS <NEWS.yaml>
#                         [HOMEPAGE <url>] [BUGTRACKER <url>] [SCREENSHOT <url>])
include_guard(GLOBAL)
cmake_policy(VERSION 3.25...3.31)
find_program(APPSTREAMCLI appstreamcli REQUIRED)

function(_tavrin_xml_escape text out)
    string(REPLACE "&" "&amp;" text "${text}")
    string(REPLACE "<" "&lt;" text "${text}")
    string(REPLACE ">" "&gt;" text "${text}")
    string(REPLACE "\"" "&quot;" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(_tavrin_metainfo_url kind url out)
    if(NOT url MATCHES "^https?://[^/ ]+")
        message(FATAL_ERROR "The ${kind} address \"${url}\" is not an http or https URL")
    endif()
    _tavrin_xml_escape("${url}" escaped)
    set(${out} "${escaped}" PARENT_SCOPE)
endfunction()

function(tavrin_write_metainfo)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "TEMPLATE;OUTPUT;NEWS;HOMEPAGE;BUGTRACKER;SCREENSHOT" "")
    set(urls "")
    if(NOT "${arg_HOMEPAGE}" STREQUAL "")
        _tavrin_metainfo_url(homepage "${arg_HOMEPAGE}" url)
        string(APPEND urls "\n  <url type=\"homepage\">${url}</url>")
    endif()
    if(NOT "${arg_BUGTRACKER}" STREQUAL "")
        _tavrin_metainfo_url(bug-tracker "${arg_BUGTRACKER}" url)
        string(APPEND urls "\n  <url type=\"bugtracker\">${url}</url>")
    endif()
    set(screenshots "")
    if(NOT "${arg_SCREENSHOT}" STREQUAL "")
        _tavrin_metainfo_url(screenshot "${arg_SCREENSHOT}" url)
        string(APPEND screenshots "\n  <screenshots>"
            "\n    <screenshot type=\"default\">"
            "\n      <caption>A battle under way: the marker stands beside the row whose turn it is</caption>"
            "\n      <image>${url}</image>"
            "\n    </screenshot>"
            "\n  </screenshots>")
    endif()
    set(TAVRIN_METAINFO_URLS "${urls}")
    set(TAVRIN_METAINFO_SCREENSHOTS "${screenshots}")
    configure_file("${arg_TEMPLATE}" "${arg_OUTPUT}.in" @ONLY)
    # appstreamcli writes the file anew in the form its AppStream version
    # knows, with the releases in it.
    execute_process(COMMAND ${APPSTREAMCLI} news-to-metainfo --format yaml "${arg_NEWS}" "${arg_OUTPUT}.in" "${arg_OUTPUT}"
        RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${arg_NEWS}: appstreamcli news-to-metainfo: ${output}")
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${arg_NEWS}" "${arg_TEMPLATE}")
endfunction()

# tavrin_release_date(<metainfo> <version> <date-var>): the day
# (YYYY-MM-DD) of the newest release in the metainfo (news-to-metainfo
# writes them newest first), which must be <version>, the one being built: a
# version raised in CMakeLists.txt wants its entry in NEWS.yaml, and the other
# way round. A record without a release, or whose newest release is another
# version or has no date, stops the build.
function(tavrin_release_date metainfo version date_var)
    file(READ "${metainfo}" xml)
    if(NOT xml MATCHES "<release [^>]*>")
        message(FATAL_ERROR "NEWS.yaml holds no release")
    endif()
    set(release "${CMAKE_MATCH_0}")
    if(NOT release MATCHES " version=\"([^\"]*)\"" OR NOT CMAKE_MATCH_1 STREQUAL version)
        message(FATAL_ERROR "NEWS.yaml: the newest release is \"${CMAKE_MATCH_1}\", but the project's version "
            "(CMakeLists.txt) is ${version}: each new version is written in both")
    endif()
    if(NOT release MATCHES " date=\"([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])")
        message(FATAL_ERROR "NEWS.yaml: release ${version}, the newest, has no date")
    endif()
    set(${date_var} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

# Writes the AppStream metainfo from its template: the release list from the
# release record, and the home page, bug tracker and screenshot only where
# a real address is configured. An address that nobody serves is worse than
# none: software centres show a dead link, and catalogue builders that
# cannot fetch the screenshot drop it.
#
#   tavrin_write_metainfo(TEMPLATE <in> OUTPUT <out> CHANGELOG <debian/changelog>
#                         [HOMEPAGE <url>] [BUGTRACKER <url>] [SCREENSHOT <url>])
include_guard(GLOBAL)
cmake_policy(VERSION 3.25...3.31)
include(${CMAKE_CURRENT_LIST_DIR}/Releases.cmake)

function(_tavrin_metainfo_url kind url out)
    if(NOT url MATCHES "^https?://[^/ ]+")
        message(FATAL_ERROR "The ${kind} address \"${url}\" is not an http or https URL")
    endif()
    _tavrin_xml_escape("${url}" escaped)
    set(${out} "${escaped}" PARENT_SCOPE)
endfunction()

function(tavrin_write_metainfo)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "TEMPLATE;OUTPUT;CHANGELOG;HOMEPAGE;BUGTRACKER;SCREENSHOT" "")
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
    tavrin_appstream_releases(${arg_CHANGELOG} "    " releases)
    set(TAVRIN_METAINFO_URLS "${urls}")
    set(TAVRIN_METAINFO_SCREENSHOTS "${screenshots}")
    set(TAVRIN_METAINFO_RELEASES "${releases}")
    configure_file("${arg_TEMPLATE}" "${arg_OUTPUT}" @ONLY)
endfunction()

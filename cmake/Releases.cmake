# The release record is debian/changelog, read with dpkg-parsechangelog. The
# Debian package carries it as its changelog; the build takes the program's
# version and the date of its manual page from its newest entry (included
# before project(), which takes the version from here) and the AppStream
# release list from all of them. Editing it configures the build again.
include_guard(GLOBAL)
cmake_policy(VERSION 3.25)
find_program(DPKG_PARSECHANGELOG dpkg-parsechangelog REQUIRED)

function(_tavrin_xml_escape text out)
    string(REPLACE "&" "&amp;" text "${text}")
    string(REPLACE "<" "&lt;" text "${text}")
    string(REPLACE ">" "&gt;" text "${text}")
    string(REPLACE "\"" "&quot;" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# tavrin_changelog_entry(<changelog> <index> <prefix>): the entry at <index>
# (0 the newest) as <prefix>_VERSION, <prefix>_DATE (YYYY-MM-DD, UTC) and
# <prefix>_CHANGES; <prefix>_VERSION is empty past the oldest. Whatever
# dpkg-parsechangelog finds wrong with the file stops the build.
function(tavrin_changelog_entry changelog index prefix)
    foreach(field IN ITEMS Version Timestamp Changes)
        execute_process(COMMAND ${DPKG_PARSECHANGELOG} -l ${changelog} --offset ${index} --count 1 -S ${field}
            RESULT_VARIABLE status OUTPUT_VARIABLE value ERROR_VARIABLE problem)
        if(NOT status EQUAL 0 OR NOT problem STREQUAL "")
            message(FATAL_ERROR "${changelog}: ${problem}")
        endif()
        string(STRIP "${value}" ${field})
    endforeach()
    set(date "")
    if(NOT Version STREQUAL "")
        # string(TIMESTAMP) tells the time of SOURCE_DATE_EPOCH where it is set.
        set(saved "$ENV{SOURCE_DATE_EPOCH}")
        set(ENV{SOURCE_DATE_EPOCH} "${Timestamp}")
        string(TIMESTAMP date "%Y-%m-%d" UTC)
        if(saved STREQUAL "")
            unset(ENV{SOURCE_DATE_EPOCH})
        else()
            set(ENV{SOURCE_DATE_EPOCH} "${saved}")
        endif()
    endif()
    set(${prefix}_VERSION "${Version}" PARENT_SCOPE)
    set(${prefix}_DATE "${date}" PARENT_SCOPE)
    set(${prefix}_CHANGES "${Changes}" PARENT_SCOPE)
endfunction()

# tavrin_appstream_releases(<changelog> <indent> <out>): every entry, newest
# first, as AppStream <release> elements, each note ("  * " and its text,
# wrapped onto lines indented further) an item of its description.
function(tavrin_appstream_releases changelog indent out)
    set(xml "")
    set(index 0)
    while(TRUE)
        tavrin_changelog_entry(${changelog} ${index} entry)
        if(entry_VERSION STREQUAL "")
            break()
        endif()
        # Past the heading line and the "." that stands for a blank line.
        string(REGEX REPLACE "^[^\n]*\n\\.\n" "" notes "${entry_CHANGES}")
        string(REGEX REPLACE "\n   +" " " notes "\n${notes}")
        string(REGEX REPLACE "\n\\.(\n|$)" "\\1" notes "${notes}")
        _tavrin_xml_escape("${notes}" notes)
        string(REGEX REPLACE "\n  \\* ([^\n]*)" "\n${indent}      <li>\\1</li>" notes "${notes}")
        if(NOT notes MATCHES "^(\n${indent}      <li>[^\n]*</li>)+$")
            message(FATAL_ERROR "${changelog}: release ${entry_VERSION} has a line that is no \"  * \" note:${notes}")
        endif()
        string(APPEND xml "${indent}<release version=\"${entry_VERSION}\" date=\"${entry_DATE}\">\n"
            "${indent}  <description>\n${indent}    <ul>${notes}\n${indent}    </ul>\n"
            "${indent}  </description>\n${indent}</release>\n")
        math(EXPR index "${index} + 1")
    endwhile()
    if(xml STREQUAL "")
        message(FATAL_ERROR "${changelog}: no release")
    endif()
    string(REGEX REPLACE "\n$" "" xml "${xml}")
    set(${out} "${xml}" PARENT_SCOPE)
endfunction()

set(TAVRIN_CHANGELOG ${CMAKE_CURRENT_LIST_DIR}/../debian/changelog)
cmake_path(NORMAL_PATH TAVRIN_CHANGELOG)
tavrin_changelog_entry(${TAVRIN_CHANGELOG} 0 TAVRIN_RELEASE)
set(TAVRIN_VERSION ${TAVRIN_RELEASE_VERSION})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TAVRIN_CHANGELOG})

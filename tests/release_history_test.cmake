# What the build makes of the release record, NEWS.yaml: the AppStream
# release list that appstreamcli writes of it and the date of the release
# being built, against texts worked out by hand; and the records that must
# stop the build with a message saying what is wrong.
#   cmake -DSOURCE=<source dir> -DWORK=<scratch dir> -P release_history_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${SOURCE}/cmake/Metainfo.cmake)

set(passes 0)
set(failures 0)
macro(pass)
    math(EXPR passes "${passes} + 1")
endmacro()
macro(fail what)
    math(EXPR failures "${failures} + 1")
    message("FAIL: ${what}")
endmacro()
function(expect_match name text pattern)
    if(text MATCHES "${pattern}")
        pass()
    else()
        fail("${name}: no match for ${pattern} in\n${text}")
    endif()
    set(passes ${passes} PARENT_SCOPE)
    set(failures ${failures} PARENT_SCOPE)
endfunction()

# write(<case> <record>): the build's own step in a fresh CMake, as the build
# runs it at configure time, with the project at version 0.10.0; sets status,
# message, the metainfo written and the date found.
function(write case record)
    file(WRITE ${WORK}/${case}/NEWS.yaml "${record}")
    file(WRITE ${WORK}/${case}/run.cmake
        "include(${SOURCE}/cmake/Metainfo.cmake)\n"
        "tavrin_write_metainfo(TEMPLATE ${SOURCE}/data/org.tavrin.Tavrin.metainfo.xml.in\n"
        "    OUTPUT ${WORK}/${case}/org.tavrin.Tavrin.metainfo.xml NEWS ${WORK}/${case}/NEWS.yaml)\n"
        "tavrin_release_date(${WORK}/${case}/org.tavrin.Tavrin.metainfo.xml 0.10.0 date)\n"
        "message(\"date=\${date}\")\n")
    execute_process(COMMAND ${CMAKE_COMMAND} -P ${WORK}/${case}/run.cmake
        RESULT_VARIABLE status ERROR_VARIABLE output OUTPUT_QUIET)
    set(status ${status} PARENT_SCOPE)
    string(REGEX REPLACE "[ \n]+" " " flat "${output}")
    set(message "${flat}" PARENT_SCOPE)
    set(date "")
    if(output MATCHES "date=([^\n]*)")
        set(date "${CMAKE_MATCH_1}")
    endif()
    set(date "${date}" PARENT_SCOPE)
    set(xml "")
    if(EXISTS ${WORK}/${case}/org.tavrin.Tavrin.metainfo.xml)
        file(READ ${WORK}/${case}/org.tavrin.Tavrin.metainfo.xml xml)
    endif()
    set(xml "${xml}" PARENT_SCOPE)
endfunction()

# --- a record and what is made of it -----------------------------------------
# Two releases, newest first, one on a leap day; notes wrapped over lines,
# with characters that XML, YAML and CMake lists treat specially.
write(good [=[
# A comment before the first release.
---
Version: 0.10.0
Date: 2027-03-02
Type: stable
Description:
- "Rows can be renamed during a battle; the turn order stays [as it was]."
- "Costs & benefits: <none> that \"matter\"."
---
Version: 0.9.1
Date: 2024-02-29
Type: stable
Description:
- "First release, with a note long enough that it wraps
  twice over, at word boundaries,
  never past column 79."
- "Second note."
]=])
if(status EQUAL 0)
    pass()
else()
    fail("a good record: ${message}")
endif()
string(REGEX REPLACE "[ \n]+" " " flat "${xml}")
expect_match("the newest release first" "${flat}"
    "<releases> <release [^>]*version=\"0\\.10\\.0\" [^>]*> .*<release [^>]*version=\"0\\.9\\.1\"")
expect_match("the date of the newest" "${flat}" "<release [^>]*version=\"0\\.10\\.0\" date=\"2027-03-02")
expect_match("the leap day" "${flat}" "<release [^>]*version=\"0\\.9\\.1\" date=\"2024-02-29")
expect_match("notes escaped" "${flat}" [=[<description> <ul> <li>Rows can be renamed during a battle; the turn order stays \[as it was\]\.</li> <li>Costs &amp; benefits: &lt;none&gt; that ("|&quot;)matter("|&quot;)\.</li> </ul> </description>]=])
expect_match("a wrapped note joined" "${flat}"
    "<li>First release, with a note long enough that it wraps twice over, at word boundaries, never past column 79\\.</li> <li>Second note\\.</li>")
string(REGEX MATCHALL "<release " releases "${xml}")
list(LENGTH releases count)
if(count EQUAL 2)
    pass()
else()
    fail("${count} releases, not 2")
endif()
if(date STREQUAL "2027-03-02")
    pass()
else()
    fail("the date of the release built: \"${date}\"")
endif()
# The rest of the template is kept.
expect_match("the template's own content" "${flat}" "<id>org.tavrin.Tavrin</id>.*<binary>tavrin</binary>")

# --- records that must stop the build ---------------------------------------
# (name | the record | words the message must hold); "\n" in the record is
# written as "/" so that each case stays on one line, and ";" as "{semicolon}".
set(entry "---/Version: 0.10.0/Date: 2027-03-02/Type: stable/Description:/- \"A note.\"/")
set(broken
    "an empty record||holds no release"
    "not YAML|---/Version: 0.10.0/Description: \"unclosed/|NEWS.yaml: appstreamcli news-to-metainfo: "
    "a plain note with a colon|---/Version: 0.10.0/Date: 2027-03-02/Description:/- A note: with a colon/|NEWS.yaml: appstreamcli news-to-metainfo: "
    "another version first|---/Version: 0.11.0/Date: 2027-04-01/Description:/- \"A note.\"/${entry}|the newest release is \"0.11.0\", but the project's version .CMakeLists.txt. is 0.10.0"
    "the version left behind|---/Version: 0.9.1/Date: 2024-02-29/Description:/- \"A note.\"/|the newest release is \"0.9.1\""
    "no date|---/Version: 0.10.0/Description:/- \"A note.\"/|release 0.10.0, the newest, has no date")
set(number 0)
foreach(case IN LISTS broken)
    math(EXPR number "${number} + 1")
    string(REPLACE "|" ";" case "${case}")
    list(GET case 0 name)
    list(GET case 1 text)
    list(GET case 2 words)
    string(REPLACE "/" "\n" text "${text}")
    string(REPLACE "{semicolon}" ";" text "${text}")
    write(broken${number} "${text}")
    if(status EQUAL 0)
        fail("${name}: accepted")
    elseif(NOT message MATCHES "${words}")
        fail("${name}: the message lacks \"${words}\": ${message}")
    else()
        pass()
    endif()
endforeach()

message("${passes} passed, ${failures} failed")
if(failures GREATER 0)
    message(FATAL_ERROR "${failures} failed")
endif()

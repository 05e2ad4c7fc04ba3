# What the build makes of the release record, a Debian changelog read by
# dpkg-parsechangelog: the newest release's version and date, and the
# AppStream release list, against texts worked out by hand; and the records
# that must stop the build with a message saying what is wrong.
#   cmake -DMODULES=<cmake dir> -DWORK=<scratch dir> -P release_history_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${MODULES}/Releases.cmake)

set(passes 0)
set(failures 0)
macro(pass)
    math(EXPR passes "${passes} + 1")
endmacro()
macro(fail what)
    math(EXPR failures "${failures} + 1")
    message("FAIL: ${what}")
endmacro()
function(expect_equal name actual expected)
    if(actual STREQUAL expected)
        pass()
    else()
        fail("${name}\n--- expected:\n${expected}\n--- actual:\n${actual}")
    endif()
    set(passes ${passes} PARENT_SCOPE)
    set(failures ${failures} PARENT_SCOPE)
endfunction()

# --- a record and what is made of it -----------------------------------------
# Dates given in other zones than UTC, one on a leap day; notes wrapped over
# lines, with characters XML and CMake lists treat specially.
file(WRITE ${WORK}/changelog [=[
tavrin (0.10.0) unstable; urgency=medium

  * Rows can be renamed during a battle; the turn order stays [as it was].
  * Costs & benefits: <none> that "matter".

 -- A Maintainer <a@example.org>  Mon, 01 Mar 2027 23:30:00 -0200

tavrin (0.9.1) unstable; urgency=low

  * First release, with a note long enough that the Debian changelog wraps
    it twice over, at word boundaries,
    never past column 79.

  * Second note, after a blank line.

 -- A Maintainer <a@example.org>  Fri, 01 Mar 2024 01:00:00 +0200
]=])
tavrin_changelog_entry(${WORK}/changelog 0 newest)
expect_equal("version of the newest" "${newest_VERSION}" "0.10.0")
expect_equal("date of the newest, in UTC" "${newest_DATE}" "2027-03-02")
tavrin_changelog_entry(${WORK}/changelog 1 older)
expect_equal("date of the older, in UTC" "${older_DATE}" "2024-02-29")
tavrin_changelog_entry(${WORK}/changelog 2 none)
expect_equal("past the oldest" "${none_VERSION}" "")
expect_equal("SOURCE_DATE_EPOCH left unset" "$ENV{SOURCE_DATE_EPOCH}" "")

tavrin_appstream_releases(${WORK}/changelog "  " appstream)
expect_equal("AppStream releases" "${appstream}" [=[
  <release version="0.10.0" date="2027-03-02">
    <description>
      <ul>
        <li>Rows can be renamed during a battle; the turn order stays [as it was].</li>
        <li>Costs &amp; benefits: &lt;none&gt; that &quot;matter&quot;.</li>
      </ul>
    </description>
  </release>
  <release version="0.9.1" date="2024-02-29">
    <description>
      <ul>
        <li>First release, with a note long enough that the Debian changelog wraps it twice over, at word boundaries, never past column 79.</li>
        <li>Second note, after a blank line.</li>
      </ul>
    </description>
  </release>]=])

# --- records that must stop the build ---------------------------------------
# (name | the record | words the message must hold); "\n" in the record is
# written as "/" so that each case stays on one line, and ";" as "{semicolon}".
set(heading "tavrin (0.1.0) unstable{semicolon} urgency=medium")
set(trailer " -- A <a@example.org>  Thu, 29 Feb 2024 00:00:00 +0000")
set(broken
    "an empty record||found end of file where expected first heading"
    "a heading without parentheses|tavrin 0.1.0 unstable{semicolon} urgency=medium//  * a note//${trailer}/|badly formatted heading line"
    "no trailer|${heading}//  * a note/|found end of file where expected more change data or trailer"
    "a line that is no note|${heading}//  * a note/  stray text//${trailer}/|release 0.1.0 has a line that is no \" \\* \" note: .*stray text"
    "an entry without notes|${heading}//${trailer}/|found trailer where expected start of change data")
foreach(case IN LISTS broken)
    string(REPLACE "|" ";" case "${case}")
    list(GET case 0 name)
    list(GET case 1 text)
    list(GET case 2 words)
    string(REPLACE "/" "\n" text "${text}")
    string(REPLACE "{semicolon}" ";" text "${text}")
    file(WRITE ${WORK}/broken "${text}")
    file(WRITE ${WORK}/read.cmake "include(${MODULES}/Releases.cmake)\n"
        "tavrin_appstream_releases(${WORK}/broken \"  \" out)\n")
    execute_process(COMMAND ${CMAKE_COMMAND} -P ${WORK}/read.cmake
        RESULT_VARIABLE status ERROR_VARIABLE message OUTPUT_QUIET)
    string(REPLACE "\n" " " message "${message}")
    string(REGEX REPLACE "  +" " " message "${message}")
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

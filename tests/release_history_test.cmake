# What CHANGELOG.md turns into: the Debian changelog, the AppStream release
# list and the dates, against texts and numbers worked out by hand (dates and
# weekdays as `date -u` gives them); and the mistakes in a history that must
# stop the build with a message naming the line.
#   cmake -DMODULES=<cmake dir> -DWORK=<scratch dir> -P release_history_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${MODULES}/ReleaseHistory.cmake)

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

# --- dates: (date, seconds since 1970, RFC 2822) ----------------------------
set(dates
    "1970-01-01|0|Thu, 01 Jan 1970 00:00:00 +0000"
    "1999-12-31|946598400|Fri, 31 Dec 1999 00:00:00 +0000"
    "2000-02-29|951782400|Tue, 29 Feb 2000 00:00:00 +0000"
    "2000-03-01|951868800|Wed, 01 Mar 2000 00:00:00 +0000"
    "2024-02-29|1709164800|Thu, 29 Feb 2024 00:00:00 +0000"
    "2026-12-18|1797552000|Fri, 18 Dec 2026 00:00:00 +0000"
    "2038-01-19|2147472000|Tue, 19 Jan 2038 00:00:00 +0000"
    "2100-03-01|4107542400|Mon, 01 Mar 2100 00:00:00 +0000")
foreach(case IN LISTS dates)
    string(REPLACE "|" ";" case "${case}")
    list(GET case 0 date)
    list(GET case 1 seconds)
    list(GET case 2 rfc2822)
    tavrin_date_epoch(${date} actual)
    expect_equal("epoch of ${date}" "${actual}" "${seconds}")
    tavrin_rfc2822_date(${date} actual)
    expect_equal("RFC 2822 form of ${date}" "${actual}" "${rfc2822}")
endforeach()

# --- a history and what is made of it ---------------------------------------
set(history [=[
# History

Anything before the first release is the file's own introduction; it may
even mention ## in a line.

## 0.2.0 (2027-03-01)

- Rows can be renamed during a battle; the turn order stays [as it was].
- Costs & benefits: <none> that "matter".

## 0.1.0 (2024-02-29)
- First release, with a note long enough that the Debian changelog has to wrap it twice over, at word boundaries, never past column 79.
- Second note
  continued on an indented line.
]=])
file(WRITE ${WORK}/history.md "${history}")
tavrin_read_release_history(FILE ${WORK}/history.md PREFIX H)
expect_equal("versions, newest first" "${H_VERSIONS}" "0.2.0;0.1.0")
expect_equal("date of 0.1.0" "${H_0.1.0_DATE}" "2024-02-29")

tavrin_debian_changelog(PREFIX H PACKAGE tavrin MAINTAINER "A Maintainer <a@example.org>" OUTPUT debian)
expect_equal("Debian changelog" "${debian}" [=[
tavrin (0.2.0) unstable; urgency=medium

  * Rows can be renamed during a battle; the turn order stays [as it was].
  * Costs & benefits: <none> that "matter".

 -- A Maintainer <a@example.org>  Mon, 01 Mar 2027 00:00:00 +0000

tavrin (0.1.0) unstable; urgency=medium

  * First release, with a note long enough that the Debian changelog has to
    wrap it twice over, at word boundaries, never past column 79.
  * Second note continued on an indented line.

 -- A Maintainer <a@example.org>  Thu, 29 Feb 2024 00:00:00 +0000
]=])

tavrin_appstream_releases(PREFIX H INDENT "  " OUTPUT appstream)
expect_equal("AppStream releases" "${appstream}" [=[
  <release version="0.2.0" date="2027-03-01">
    <description>
      <ul>
        <li>Rows can be renamed during a battle; the turn order stays [as it was].</li>
        <li>Costs &amp; benefits: &lt;none&gt; that &quot;matter&quot;.</li>
      </ul>
    </description>
  </release>
  <release version="0.1.0" date="2024-02-29">
    <description>
      <ul>
        <li>First release, with a note long enough that the Debian changelog has to wrap it twice over, at word boundaries, never past column 79.</li>
        <li>Second note continued on an indented line.</li>
      </ul>
    </description>
  </release>]=])

# --- histories that must stop the build -------------------------------------
# (name | the history | words the message must hold); "\n" in the history is
# written as "/" so that each case stays on one line.
set(broken
    "no release|# History/nothing yet/|no release heading"
    "a heading without a date|## 0.1.0/- a note/|a release heading reads"
    "a two-part version|## 0.1 (2026-01-01)/- a note/|history.md:1: a release heading reads"
    "29 February of a common year|## 0.1.0 (2026-02-29)/- a note/|2026-02-29 has no day 29"
    "month 13|## 0.1.0 (2026-13-01)/- a note/|has no month 13"
    "a date before 1970|## 0.1.0 (1969-12-31)/- a note/|lies before 1970"
    "oldest first|## 0.1.0 (2026-01-01)/- a/## 0.2.0 (2026-02-01)/- b/|history.md:3: release 0.2.0 follows 0.1.0"
    "a version twice|## 0.1.0 (2026-01-01)/- a/## 0.1.0 (2025-01-01)/- b/|listed twice"
    "an older release dated later|## 0.2.0 (2026-01-01)/- a/## 0.1.0 (2026-06-01)/- b/|is dated after the newer 0.2.0"
    "a release without notes|## 0.2.0 (2026-01-01)//## 0.1.0 (2025-01-01)/- b/|release 0.2.0 has no notes"
    "a stray line|## 0.1.0 (2026-01-01)/- a/* b/|history.md:3: under a release, a line is a note")
foreach(case IN LISTS broken)
    string(REPLACE "|" ";" case "${case}")
    list(GET case 0 name)
    list(GET case 1 text)
    list(GET case 2 words)
    string(REPLACE "/" "\n" text "${text}")
    file(WRITE ${WORK}/history.md "${text}")
    file(WRITE ${WORK}/read.cmake "include(${MODULES}/ReleaseHistory.cmake)\n"
        "tavrin_read_release_history(FILE ${WORK}/history.md PREFIX B)\n")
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

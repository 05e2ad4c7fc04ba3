# Run by CPack after it has written the .deb (CPACK_POST_BUILD_SCRIPTS).
# CPack gives the members of the package's outer ar archive (debian-binary,
# control.tar.*, data.tar.*) the modes of its scratch files, which follow the
# builder's umask: 644 for one, 664 for another. Everything inside them is
# already the same; this sets the three member headers to mode 644, as
# dpkg-deb writes them, so that the same commit makes the same .deb under any
# umask. The headers are plain text at fixed places and are rewritten in
# place; the members' contents are not touched.
cmake_minimum_required(VERSION 3.25)

find_program(DD dd REQUIRED)

# put(<file> <offset> <text>): writes text over the bytes at offset.
function(_tavrin_put file offset text)
    set(piece ${file}.field)
    file(WRITE ${piece} "${text}")
    execute_process(COMMAND ${DD} if=${piece} of=${file} bs=1 seek=${offset} conv=notrunc status=none
        COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE ${piece})
endfunction()

function(_tavrin_pad text width out)
    string(LENGTH "${text}" length)
    math(EXPR blanks "${width} - ${length}")
    if(blanks LESS 0)
        message(FATAL_ERROR "\"${text}\" does not fit an ar field of ${width}")
    endif()
    string(REPEAT " " ${blanks} padding)
    set(${out} "${text}${padding}" PARENT_SCOPE)
endfunction()

foreach(deb IN LISTS CPACK_PACKAGE_FILES)
    if(NOT deb MATCHES "\\.deb$")
        continue()
    endif()
    file(READ ${deb} magic LIMIT 8)
    if(NOT magic STREQUAL "!<arch>\n")
        message(FATAL_ERROR "${deb} is not an ar archive")
    endif()
    file(SIZE ${deb} total)
    _tavrin_pad("100644" 8 mode)
    # Header: name 16, mtime 12, uid 6, gid 6, mode 8, size 10, "`\n" 2;
    # members start on even offsets.
    set(offset 8)
    set(members 0)
    while(offset LESS total)
        math(EXPR size_at "${offset} + 48")
        file(READ ${deb} size OFFSET ${size_at} LIMIT 10)
        string(STRIP "${size}" size)
        if(NOT size MATCHES "^[0-9]+$")
            message(FATAL_ERROR "${deb}: no ar member header at ${offset}")
        endif()
        math(EXPR at "${offset} + 40")
        _tavrin_put(${deb} ${at} "${mode}")
        math(EXPR offset "${offset} + 60 + ${size} + ${size} % 2")
        math(EXPR members "${members} + 1")
    endwhile()
    if(NOT members EQUAL 3)
        message(FATAL_ERROR "${deb} has ${members} members, not debian-binary, control and data")
    endif()
endforeach()

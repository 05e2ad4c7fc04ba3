# tavrin_harden(<executable>): the hardening Debian expects of a program it
# ships. Stack protector (strong) and stack clash protection, _FORTIFY_SOURCE=2
# where the build optimises (it has no effect without optimisation, and warns),
# control-flow protection where the processor has it, a position-independent
# executable, and RELRO with immediate binding.
#
# The program's own source is one file; nearly all of its code comes from the
# project's static libraries linked into it. Those are compiled with the same
# flags, or the binary would only be hardened in main(). Tests, benchmarks and
# the fuzz target link the same libraries but are not shipped; they are left
# as they are.
include_guard(GLOBAL)
include(CheckCXXCompilerFlag)
include(CheckPIESupported)

check_pie_supported(OUTPUT_VARIABLE _tavrin_pie_problem LANGUAGES CXX)
check_cxx_compiler_flag(-fstack-protector-strong TAVRIN_HAVE_STACK_PROTECTOR_STRONG)
check_cxx_compiler_flag(-fstack-clash-protection TAVRIN_HAVE_STACK_CLASH_PROTECTION)
check_cxx_compiler_flag(-fcf-protection TAVRIN_HAVE_CF_PROTECTION)

# The project's own static and object libraries that <target> links, directly
# or through other such libraries; imported ones (Qt, xcb) are not ours to build.
function(_tavrin_own_libraries target out)
    set(found)
    set(pending ${target})
    while(pending)
        list(POP_FRONT pending current)
        get_target_property(direct ${current} LINK_LIBRARIES)
        get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
        foreach(library IN LISTS direct interface)
            if(NOT TARGET ${library} OR library IN_LIST found)
                continue()
            endif()
            get_target_property(imported ${library} IMPORTED)
            get_target_property(type ${library} TYPE)
            if(NOT imported AND type MATCHES "^(STATIC|OBJECT)_LIBRARY$")
                list(APPEND found ${library})
                list(APPEND pending ${library})
            endif()
        endforeach()
    endwhile()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

function(tavrin_harden target)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
        message(WARNING "tavrin_harden: no hardening flags known for ${CMAKE_CXX_COMPILER_ID}")
        return()
    endif()
    set(options)
    if(TAVRIN_HAVE_STACK_PROTECTOR_STRONG)
        list(APPEND options -fstack-protector-strong)
    endif()
    if(TAVRIN_HAVE_STACK_CLASH_PROTECTION)
        list(APPEND options -fstack-clash-protection)
    endif()
    if(TAVRIN_HAVE_CF_PROTECTION)
        list(APPEND options -fcf-protection)
    endif()
    # A toolchain may already define another level; ours is the one in force.
    list(APPEND options "$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE>" "$<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>")

    _tavrin_own_libraries(${target} libraries)
    foreach(compiled IN ITEMS ${target} ${libraries})
        target_compile_options(${compiled} PRIVATE ${options})
        # The compile commands let the tests confirm, source by source, what
        # the binary alone cannot show (fortification where no call needs it).
        set_target_properties(${compiled} PROPERTIES
            POSITION_INDEPENDENT_CODE ON EXPORT_COMPILE_COMMANDS ON)
    endforeach()
    string(JOIN "\n" hardened ${target} ${libraries})
    file(WRITE ${PROJECT_BINARY_DIR}/hardened-targets.txt "${hardened}\n")
    if(NOT _tavrin_pie_problem STREQUAL "")
        message(WARNING "tavrin_harden: the linker makes no position-independent executable: ${_tavrin_pie_problem}")
    endif()
    target_link_options(${target} PRIVATE LINKER:-z,relro LINKER:-z,now)
endfunction()

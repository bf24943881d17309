# The manual page, morvek.6 in the build folder: written by tools/dist/manpage.sh from the built
# engine's --help and its UCI option list with help2man, so that it follows every change of
# either. Only where the engine runs on the building machine, and not in the sanitizer builds,
# which nobody installs.
option(MORVEK_MANPAGE "Write the manual page with help2man where it is found" ON)
set(MORVEK_MANPAGE_FILE "")
if(MORVEK_MANPAGE AND NOT CMAKE_CROSSCOMPILING AND NOT WIN32 AND NOT EMSCRIPTEN
   AND NOT MORVEK_SANITIZE AND NOT MORVEK_TSAN AND NOT MORVEK_FUZZ)
    find_program(MORVEK_HELP2MAN help2man)
    if(MORVEK_HELP2MAN)
        set(MORVEK_MANPAGE_FILE ${CMAKE_BINARY_DIR}/morvek.6)
        add_custom_command(OUTPUT ${MORVEK_MANPAGE_FILE}
            COMMAND ${CMAKE_SOURCE_DIR}/tools/dist/manpage.sh $<TARGET_FILE:morvek>
                ${MORVEK_MANPAGE_FILE}
            DEPENDS morvek ${CMAKE_SOURCE_DIR}/tools/dist/manpage.sh
            COMMENT "The manual page morvek.6 (help2man)"
            VERBATIM)
        add_custom_target(manpage ALL DEPENDS ${MORVEK_MANPAGE_FILE})
    else()
        message(STATUS "help2man not found: no manual page")
    endif()
endif()

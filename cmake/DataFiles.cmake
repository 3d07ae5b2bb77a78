# The files that an installation needs. They lie beside the program, in the build tree and when installed.

find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(dataFiles ${CMAKE_BINARY_DIR}/chb)
add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/chb
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/scripts/make-error-file
            ${PROJECT_SOURCE_DIR}/src/runtime/error_list.inc ${CMAKE_BINARY_DIR}/chb
    DEPENDS scripts/make-error-file src/runtime/error_list.inc
    COMMENT "Making the error-text file")

file(GLOB plainFiles CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/data ${PROJECT_SOURCE_DIR}/data/*)
foreach(name IN LISTS plainFiles)
    configure_file(data/${name} ${CMAKE_BINARY_DIR}/${name} COPYONLY)
    list(APPEND dataFiles ${CMAKE_BINARY_DIR}/${name})
endforeach()

add_custom_target(tuvak_data DEPENDS ${dataFiles})
add_dependencies(tuvak tuvak_data)

set(home ${CMAKE_INSTALL_LIBEXECDIR}/tuvak)
install(TARGETS tuvak DESTINATION ${home})
install(FILES ${dataFiles} DESTINATION ${home})
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/link)
file(CREATE_LINK ../${home}/tuvak ${CMAKE_BINARY_DIR}/link/tuvak SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/link/tuvak DESTINATION ${CMAKE_INSTALL_BINDIR})

# The manual page, and the documentation with the README that leads into it.
install(FILES docs/tuvak.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs PATTERN tuvak.1 EXCLUDE)

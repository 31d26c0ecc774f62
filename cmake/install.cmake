# cmake --install: the two programs in bin/, their man pages in share/man/man1/ (compressed,
# as man reads them and Debian wants them), the manual and the file formats in
# share/doc/furlonix/. CPack makes a Debian package of the same (cpack -G DEB in the build
# folder); dpkg-shlibdeps works out the libraries it depends on.
include(GNUInstallDirs)

install(TARGETS furlonix furlonix-manual RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

find_program(FURLONIX_GZIP gzip)
foreach(page furlonix.1 furlonix-manual.1)
  set(source ${PROJECT_SOURCE_DIR}/docs/${page})
  if(FURLONIX_GZIP)
    # -n: no name or time stamp inside, so the same page always gives the same bytes.
    set(compressed ${PROJECT_BINARY_DIR}/man/${page}.gz)
    add_custom_command(
      OUTPUT ${compressed}
      COMMAND ${CMAKE_COMMAND} -E copy ${source} ${PROJECT_BINARY_DIR}/man/${page}
      COMMAND ${FURLONIX_GZIP} -9nf ${PROJECT_BINARY_DIR}/man/${page}
      DEPENDS ${source}
      COMMENT "Compressing the man page ${page}")
    list(APPEND man_pages ${compressed})
  else()
    list(APPEND man_pages ${source})
  endif()
endforeach()
add_custom_target(furlonix_man_pages ALL DEPENDS ${man_pages})
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/docs/manual.md ${PROJECT_SOURCE_DIR}/docs/files.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The licence as Debian reads it: a machine-readable copyright file (docs/copyright, the
# terms of LICENSE) at share/doc/furlonix/copyright.
install(FILES ${PROJECT_SOURCE_DIR}/docs/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The package is native (made here, not from someone else's release), so its changelog is
# changelog.gz beside the manual.
if(FURLONIX_GZIP)
  set(changelog ${PROJECT_BINARY_DIR}/changelog.gz)
  add_custom_command(
    OUTPUT ${changelog}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/docs/changelog ${PROJECT_BINARY_DIR}/changelog
    COMMAND ${FURLONIX_GZIP} -9nf ${PROJECT_BINARY_DIR}/changelog
    DEPENDS ${PROJECT_SOURCE_DIR}/docs/changelog)
  add_custom_target(furlonix_changelog ALL DEPENDS ${changelog})
  install(FILES ${changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

set(FURLONIX_PACKAGE_MAINTAINER "Furlonix maintainers <maintainers@furlonix.invalid>"
    CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME furlonix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${FURLONIX_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "rates the runners of a horse race from their recent form")
# CPack puts the summary first and indents the rest as Debian wants it; an empty line
# becomes the paragraph mark.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Furlonix is a full-screen terminal program (an 80 x 25 text screen of pop-up
windows, a pull-down menu, data-entry forms) for the racing fan. Type in the
race, up to 40 runners and each runner's last three races; Analysis gives every
runner a rating from its form and shows the top-rated horses and the whole
field in order, with how each rating was made.

The package holds furlonix, the furlonix-manual viewer that Info > Manual
starts, their man pages and the manual.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)

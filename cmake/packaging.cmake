# The Debian package (cpack -G DEB from the release build): the installed tree
# (program/ with every library and program, share/ with the rule packages and
# their names tables) under /opt/qx, and /usr/bin/proofread, a relative link to
# the program there, so that proofread is on the PATH.  proofread finds its
# libraries through $ORIGIN and its rules in the tree above program/, so the
# tree works wherever it is unpacked (dpkg -x ROOT puts it in ROOT/opt/qx).

set(QX_PACKAGE_PREFIX /opt/qx)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qx-proofread)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Grammar checker with its command-line front end and editor server")
set(CPACK_PACKAGE_CONTACT "qx developers <qx@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX ${QX_PACKAGE_PREFIX})
set(CPACK_INSTALL_PREFIX ${QX_PACKAGE_PREFIX})
# The link lies outside the prefix, so the package is staged with DESTDIR.
set(CPACK_SET_DESTDIR ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
# Dependencies on system libraries come from dpkg-shlibdeps; the project's own
# libraries are in the package itself.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${QX_PROGRAM_DIR})

# Made only when installing into the package's own prefix (the package, or an
# install to /opt/qx itself); an install elsewhere (cmake --install --prefix
# DIR) stays inside DIR.
install(CODE "
  if(CMAKE_INSTALL_PREFIX STREQUAL \"${QX_PACKAGE_PREFIX}\")
    set(qx_bin \"\$ENV{DESTDIR}/usr/bin\")
    message(STATUS \"Installing: \${qx_bin}/proofread\")
    file(MAKE_DIRECTORY \"\${qx_bin}\")
    file(CREATE_LINK ../..${QX_PACKAGE_PREFIX}/program/proofread \"\${qx_bin}/proofread\" SYMBOLIC)
  endif()
")

include(CPack)

# The package test builds the package and runs it unpacked; it needs the
# optimised tree (cpack from the release build).
if(CMAKE_BUILD_TYPE STREQUAL "Release")
  add_test(NAME debian_package COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/package_test.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(debian_package PROPERTIES LABELS package TIMEOUT 600)
endif()

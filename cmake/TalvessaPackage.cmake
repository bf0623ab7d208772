# The Debian package of the client, made by CPack: `cmake --build build --target package` (or
# `./setup.sh package`) writes talvessa-client_<version>_<architecture>.deb into the build folder.
# It takes the install component "client" alone: the program, stripped, its desktop entry, icon
# and metainfo, and under share/doc the licence as Debian's copyright file and the changelog.
# Nothing of the tests, the benchmarks or the test server is installed. Its dependencies are the
# packages of the shared libraries the program links (dpkg-shlibdeps). Include it once, after the
# folders that install.

set(TALVESSA_PACKAGE_NAME talvessa-client)
set(TALVESSA_PACKAGE_MAINTAINER "Talvessa Project <packages@talvessa.example>")
set(package_root ${CMAKE_BINARY_DIR}/package)

# --- The licence as the copyright file: its text, with the version filled in as the client's
# about box shows it, is the paragraph of the one licence, every line indented and a blank line
# written as " .".
set(license_source ${PROJECT_SOURCE_DIR}/resources/license.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${license_source})
file(READ ${license_source} license_text)
string(CONFIGURE "${license_text}" license_text @ONLY)
string(STRIP "${license_text}" license_text)
string(REGEX REPLACE "[ \t]+\n" "\n" license_text "${license_text}")
while(license_text MATCHES "\n\n")
    string(REPLACE "\n\n" "\n.\n" license_text "${license_text}")
endwhile()
string(REPLACE "\n" "\n " license_text " ${license_text}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/copyright.in ${package_root}/copyright @ONLY)

# --- The changelog of a native package, compressed as Debian wants it (no name, no time stamp),
# dated by the release.
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C date -u -R -d ${TALVESSA_RELEASE_DATE}
    OUTPUT_VARIABLE release_date_rfc2822
    OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in ${package_root}/changelog @ONLY)
execute_process(
    COMMAND gzip -9nc ${package_root}/changelog
    OUTPUT_FILE ${package_root}/changelog.gz
    COMMAND_ERROR_IS_FATAL ANY)

install(FILES ${package_root}/copyright ${package_root}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${TALVESSA_PACKAGE_NAME}
    COMPONENT client)

# --- CPack.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${TALVESSA_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Talvessa Project")
set(CPACK_PACKAGE_CONTACT ${TALVESSA_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop client for confidential documents and messages")
set(CPACK_PACKAGE_DESCRIPTION
    "The Talvessa Client is the desktop program for the confidential\n"
    "documents and internal messages that a Talvessa Server keeps. It browses\n"
    "folders of documents, edits them and their revisions, lends a document or\n"
    "folder to another user with a key whose permissions and hours it\n"
    "enforces, sends and reads messages and keeps an audit trail of what the\n"
    "user did. Everything it exchanges with the server travels encrypted.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The build folder's project, component "client" only, into one package.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};client;/")
# The program is built with debug information (141 MB); the package carries the code alone.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the program loads without linking it: the SVG image plugin that draws the editors' icon
# tool bar, which dpkg-shlibdeps cannot see; it adds the linked libraries after it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6 (>= ${Qt6_VERSION_MAJOR}.${Qt6_VERSION_MINOR})")
include(CPack)

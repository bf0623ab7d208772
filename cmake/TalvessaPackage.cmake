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

# --- The copyright file, machine-readable (DEP-5), its files named as the package installs them:
# everything the client's under its licence, the program with the parts of others it embeds (the
# icon set, the word list and the zone data) under theirs as well, and the application icon, drawn
# from the icon set. A licence text goes in as a paragraph's body, every
# line indented and a blank line written as " .".
function(talvessa_copyright_body text out_var)
    string(STRIP "${text}" text)
    string(REGEX REPLACE "[ \t]+\n" "\n" text "${text}")
    while(text MATCHES "\n\n")
        string(REPLACE "\n\n" "\n.\n" text "${text}")
    endwhile()
    string(REPLACE "\n" "\n " text " ${text}")
    set(${out_var} "${text}" PARENT_SCOPE)
endfunction()
# The client's licence, with the version filled in as its about box shows it.
set(license_source ${PROJECT_SOURCE_DIR}/resources/license.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${license_source})
file(READ ${license_source} license_text)
string(CONFIGURE "${license_text}" license_text @ONLY)
talvessa_copyright_body("${license_text}" license_text)
# The word list's notice, as the Debian package that the dictionary comes from carries it.
set(word_list_notice /usr/share/doc/hunspell-en-us/copyright CACHE FILEPATH
    "The copyright notice of the embedded Hunspell dictionary")
if(NOT EXISTS ${word_list_notice})
    message(FATAL_ERROR "${word_list_notice} is missing. Run ./setup.sh, which installs hunspell-en-us.")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${word_list_notice})
file(READ ${word_list_notice} word_list_text)
talvessa_copyright_body("${word_list_text}" word_list_text)
# The client's copyright runs to the year of its release.
string(SUBSTRING ${TALVESSA_RELEASE_DATE} 0 4 release_year)
# The zone data's runs from 2011, when the IANA took the time-zone database over, to the year of
# the tzdata release the build converts ("# version 2025b" heads tzdata.zi); the release year of
# the client where that file is missing.
set(zone_data_year ${release_year})
if(EXISTS ${TALVESSA_ZONEINFO_DIR}/tzdata.zi)
    file(STRINGS ${TALVESSA_ZONEINFO_DIR}/tzdata.zi zone_data_version LIMIT_COUNT 1 REGEX "^# version [0-9]{4}")
    if(zone_data_version MATCHES "^# version ([0-9][0-9][0-9][0-9])")
        set(zone_data_year ${CMAKE_MATCH_1})
    endif()
endif()
# The icon set's version, as its npm package names it.
file(READ ${TALVESSA_ICON_SET_DIR}/package.json icon_set_package)
string(JSON icon_set_version GET "${icon_set_package}" version)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/copyright.in ${package_root}/copyright @ONLY)

# --- The changelog of a native package, compressed as Debian wants it (no name, no time stamp),
# dated by the release.
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C date -u -R -d ${TALVESSA_RELEASE_DATE}
    OUTPUT_VARIABLE release_date_rfc2822
    OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
execute_process(
    COMMAND date -u -d ${TALVESSA_RELEASE_DATE} +%s
    OUTPUT_VARIABLE release_epoch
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
# The program is built with debug information; the package carries the code alone, and the debug
# information goes into a package of its own beside it, talvessa-client-dbgsym_<version>_<arch>.ddeb,
# under /usr/lib/debug/.build-id/, where gdb finds it by the program's build id. CPack strips the
# program itself once it has taken the debug information out (it takes it only from a program not
# yet stripped, so CPACK_STRIP_FILES stays off).
set(CPACK_STRIP_FILES OFF)
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
# CPack splits and strips with objcopy; through this one as dh_strip does it (see the script).
set(CPACK_OBJCOPY_EXECUTABLE ${CMAKE_CURRENT_LIST_DIR}/debian/objcopy.sh)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The debug package as CPack writes it needs mending (see the script).
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian/debugpackage.cmake)
set(CPACK_TALVESSA_RELEASE_EPOCH ${release_epoch})
# The section Debian gives programs that write documents, as the menu entry's category is Office.
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The dependencies are the packages of the libraries the program links, one each, as
# dpkg-shlibdeps finds them. The SVG image plugin, which the program loads without linking it (it
# draws the editors' icon tool bar), comes in libqt6svg6, the package of the Qt Svg library the
# program links, so it needs no dependency of its own: a second one would name that package twice.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)

# Run by CPack once it has written the packages (CPACK_POST_BUILD_SCRIPTS). CPack's debug package
# lists its file in md5sums by the absolute path it had in the build folder, so debsums and lintian
# find no such file and the package's bytes depend on the folder it was built in; its symbols file
# is executable, and it has no documentation folder. The package is made again by dpkg-deb from
# its own files: the sums of the paths it installs, the symbols file readable only, and
# usr/share/doc/<name>-dbgsym a link to the program package's folder, as Debian's debug packages
# have it (the debug package depends on that exact version).
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(NOT package MATCHES "\\.ddeb$")
        continue()
    endif()
    set(root ${package}.root)
    file(REMOVE_RECURSE ${root})
    execute_process(COMMAND dpkg-deb --raw-extract ${package} ${root} COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND dpkg-deb --field ${package} Package
        OUTPUT_VARIABLE name OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX REPLACE "-dbgsym$" "" program_package "${name}")

    file(GLOB_RECURSE symbols LIST_DIRECTORIES false ${root}/usr/lib/debug/*)
    if(symbols)
        file(CHMOD ${symbols} FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    endif()
    file(MAKE_DIRECTORY ${root}/usr/share/doc)
    file(CREATE_LINK ${program_package} ${root}/usr/share/doc/${name} SYMBOLIC)

    file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${root} ${root}/usr/*)
    list(SORT files)
    set(sums "")
    foreach(file IN LISTS files)
        if(NOT IS_SYMLINK ${root}/${file})
            file(MD5 ${root}/${file} sum)
            string(APPEND sums "${sum}  ${file}\n")
        endif()
    endforeach()
    file(WRITE ${root}/DEBIAN/md5sums "${sums}")

    # The dates of the package are the release's, as in the rest of it.
    if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
        set(ENV{SOURCE_DATE_EPOCH} ${CPACK_TALVESSA_RELEASE_EPOCH})
    endif()
    file(REMOVE ${package})
    execute_process(
        COMMAND dpkg-deb --root-owner-group -Zgzip --build ${root} ${package}
        OUTPUT_QUIET
        COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE ${root})
endforeach()

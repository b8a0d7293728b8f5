# The release files, all named by the project's version. Linux: the install rules of what an
# install holds beside the programs (the Debian package, debian/, is made from this install).
# Windows: the installer and the zip (the windows-release target). scripts/package makes them
# all; packaging/release.env (cmake/Release.cmake) holds the metadata they name.
set(packaging_dir ${CMAKE_SOURCE_DIR}/packaging)

if(WIN32)
    # Who the installer names as publisher, and its copyright: LICENSE's holders and line.
    file(STRINGS ${CMAKE_SOURCE_DIR}/LICENSE copyright REGEX "^Copyright \\(c\\) " LIMIT_COUNT 1)
    if(NOT copyright MATCHES "^Copyright \\(c\\) [0-9, -]+ ([^\"$`\\\\]+)$")
        message(FATAL_ERROR "LICENSE: no \"Copyright (c) YEARS HOLDERS\" line NSIS can quote")
    endif()
    set(publisher ${CMAKE_MATCH_1})
    # The read-me's links, after a blank line: only those the release names (none in a test
    # build).
    set(readme_links)
    if(GYRELLE_HOMEPAGE)
        string(APPEND readme_links "\nGyrelle's home page: ${GYRELLE_HOMEPAGE}")
    endif()
    if(GYRELLE_BUGS)
        string(APPEND readme_links "\nReport a problem: ${GYRELLE_BUGS}")
    endif()
    if(readme_links)
        set(readme_links "\n${readme_links}")
    endif()
    configure_file(${packaging_dir}/windows/README.txt.in ${CMAKE_BINARY_DIR}/README.txt @ONLY
                   NEWLINE_STYLE CRLF)
    # Released without its symbols: about half the size.
    set(stripped ${CMAKE_BINARY_DIR}/release/gyrelle.scr)
    add_custom_target(windows-release
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/release
        COMMAND ${CMAKE_STRIP} -o ${stripped} $<TARGET_FILE:gyrelle>
        COMMAND ${CMAKE_COMMAND} -E env GYRELLE_PUBLISHER=${publisher}
                GYRELLE_COPYRIGHT=${copyright} GYRELLE_HOMEPAGE=${GYRELLE_HOMEPAGE}
                GYRELLE_BUGS=${GYRELLE_BUGS}
                ${packaging_dir}/windows/release.sh ${stripped} ${CMAKE_BINARY_DIR}/README.txt
                ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/data/icons/gyrelle.ico
                ${packaging_dir}/windows/gyrelle.nsi ${PROJECT_VERSION} ${CMAKE_BINARY_DIR}/dist
        DEPENDS gyrelle VERBATIM)
    return()
endif()

include(GNUInstallDirs)

# Man pages compressed as Debian keeps them: gzip -9, with no name or time in the header.
set(compressed)
function(add_compressed source output)
    add_custom_command(OUTPUT ${output} COMMAND gzip -9n -c ${source} > ${output}
                       DEPENDS ${source} VERBATIM)
    set(compressed ${compressed} ${output} PARENT_SCOPE)
endfunction()
foreach(page gyrelle.6 gyrelle-render.1)
    configure_file(${packaging_dir}/linux/${page} ${CMAKE_BINARY_DIR}/man/${page} @ONLY)
    add_compressed(${CMAKE_BINARY_DIR}/man/${page} ${CMAKE_BINARY_DIR}/man/${page}.gz)
endforeach()
add_custom_target(gyrelle-documents ALL DEPENDS ${compressed})
# A build of the program alone (the program preset) installs them too.
add_dependencies(gyrelle gyrelle-documents)

install(FILES ${CMAKE_BINARY_DIR}/man/gyrelle.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_BINARY_DIR}/man/gyrelle-render.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The licence goes with every copy; the Debian package has it in its copyright file instead.
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The MATE and Xfce screen savers list the savers of this folder, and run only programs
# they find in their own folders or the X screen-saver daemon's (libexec/xscreensaver):
# gyrelle is linked there.
install(FILES ${packaging_dir}/linux/gyrelle-screensaver.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications/screensavers RENAME gyrelle.desktop)

# The settings entry as software centres show it (AppStream), under the id the release
# metadata gives; a build of no release gets the test builds' id, under a domain that cannot
# exist. The date is the source's (SOURCE_DATE_EPOCH, as Debian's builds set it).
if(NOT WIN32)
    set(GYRELLE_APP_ID_OR_TEST "${GYRELLE_APP_ID}")
    if("${GYRELLE_APP_ID_OR_TEST}" STREQUAL "")
        set(GYRELLE_APP_ID_OR_TEST invalid.gyrelle.Gyrelle)
    endif()
    set(METAINFO_URLS "")
    if(NOT "${GYRELLE_HOMEPAGE}" STREQUAL "")
        string(APPEND METAINFO_URLS "  <url type=\"homepage\">${GYRELLE_HOMEPAGE}</url>\n")
    endif()
    if("${GYRELLE_BUGS}" MATCHES "^https://")
        string(APPEND METAINFO_URLS "  <url type=\"bugtracker\">${GYRELLE_BUGS}</url>\n")
    endif()
    string(TIMESTAMP METAINFO_DATE "%Y-%m-%d" UTC)
    set(metainfo ${CMAKE_BINARY_DIR}/${GYRELLE_APP_ID_OR_TEST}.metainfo.xml)
    configure_file(${packaging_dir}/linux/gyrelle.metainfo.xml.in ${metainfo} @ONLY)
    install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()
install(CODE "
    set(folder \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver\")
    file(MAKE_DIRECTORY \"\${folder}\")
    file(CREATE_LINK ../../${CMAKE_INSTALL_BINDIR}/gyrelle \"\${folder}/gyrelle\" SYMBOLIC)
    # Listed in install_manifest.txt with the files, so that an uninstall by it removes it.
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${folder}/gyrelle\")
")

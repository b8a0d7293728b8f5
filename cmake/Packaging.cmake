# The release files, all named by the project's version. Linux: the install rules of what
# the Debian package holds beside the programs, and the package itself (cpack, DEB). Windows:
# the installer and the zip (the windows-release target). scripts/package makes them all.
set(packaging_dir ${CMAKE_SOURCE_DIR}/packaging)
set(GYRELLE_MAINTAINER "Gyrelle maintainers <maintainers@users.noreply.c-seed-384bc39e.example>")

if(WIN32)
    configure_file(${packaging_dir}/windows/README.txt.in ${CMAKE_BINARY_DIR}/README.txt @ONLY
                   NEWLINE_STYLE CRLF)
    # Released without its symbols: about half the size.
    set(stripped ${CMAKE_BINARY_DIR}/release/gyrelle.scr)
    add_custom_target(windows-release
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/release
        COMMAND ${CMAKE_STRIP} -o ${stripped} $<TARGET_FILE:gyrelle>
        COMMAND ${packaging_dir}/windows/release.sh ${stripped}
                ${CMAKE_BINARY_DIR}/README.txt ${CMAKE_SOURCE_DIR}/data/icons/gyrelle.ico
                ${packaging_dir}/windows/gyrelle.nsi ${PROJECT_VERSION} ${CMAKE_BINARY_DIR}/dist
        DEPENDS gyrelle VERBATIM)
    return()
endif()

include(GNUInstallDirs)

# Man pages and changelog compressed as Debian keeps them: gzip -9, with no name or time in
# the header.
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
configure_file(${packaging_dir}/debian/changelog.in ${CMAKE_BINARY_DIR}/doc/changelog @ONLY)
add_compressed(${CMAKE_BINARY_DIR}/doc/changelog ${CMAKE_BINARY_DIR}/doc/changelog.gz)
add_custom_target(gyrelle-documents ALL DEPENDS ${compressed})
# A build of the program alone (the program preset) installs them too.
add_dependencies(gyrelle gyrelle-documents)

install(FILES ${CMAKE_BINARY_DIR}/man/gyrelle.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_BINARY_DIR}/man/gyrelle-render.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${packaging_dir}/debian/copyright ${CMAKE_BINARY_DIR}/doc/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The MATE and Xfce screen savers list the savers of this folder, and run only programs
# they find in their own folders or the X screen-saver daemon's (libexec/xscreensaver):
# gyrelle is linked there.
install(FILES ${packaging_dir}/linux/gyrelle-screensaver.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications/screensavers RENAME gyrelle.desktop)
install(CODE "
    set(folder \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver\")
    file(MAKE_DIRECTORY \"\${folder}\")
    file(CREATE_LINK ../../${CMAKE_INSTALL_BINDIR}/gyrelle \"\${folder}/gyrelle\" SYMBOLIC)
")

# The Debian package: gyrelle_<version>_amd64.deb, its dependencies found by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME gyrelle)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${GYRELLE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The programs without their symbols and debug information, as Debian ships them.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Qt's Wayland plugin runs both windows on Wayland; Nimbus Sans sets the dialog's captions
# as designed where no Liberation Sans is installed.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, fonts-urw-base35 | fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "mate-screensaver | xscreensaver, xautolock")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "screen saver drawing the patterns of a ring-and-wheel toy")
# The long description; CPack puts the summary above it and indents it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"At every tick Gyrelle invents one random pattern of a wheel rolling outside or
inside a toothed ring, and draws the whole curve as one line on a black
screen; patterns pile up until a chosen number, then the screen clears.

gyrelle /s runs the saver (full screen, or in the window a screen-saver
daemon hands over), gyrelle /c its settings. The MATE and Xfce screen savers
list it; idle daemons such as xautolock can start it. gyrelle-render draws
the same pictures into PNG or SVG files without a display.")
include(CPack)

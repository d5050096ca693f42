# The Debian package: `cmake --build build --target package` makes build/tarnwick_<version>_<arch>.deb from the
# same install rules as `cmake --install`, for the prefix /usr, without the installation's own uninstall log and
# final step: a package's files are the package manager's. Its dependencies come from the programs themselves
# (dpkg-shlibdeps), with the Qt platform plugins that no program links.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarnwick)
set(CPACK_PACKAGE_VENDOR "Vontrel Software")
set(CPACK_PACKAGE_CONTACT "Vontrel Software <packages@tarnwick.example>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop file shredder")
# The control file's lines are kept short, as Debian asks.
set(CPACK_PACKAGE_DESCRIPTION "Tarnwick overwrites files, folders, the Trash and the free space of drives
in place, pass by pass, with the bytes a shredding template prescribes, and
then deletes them. It comes with a window (ravelin) and a program for
scripts (tarnwick-shred).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Everything but the uninstall log and the final step (the default component holds every other rule).
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};Unspecified;/")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://tarnwick.example")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# On a Wayland desktop the windows open natively with Qt's Wayland plugin; without it Qt falls back to X11.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

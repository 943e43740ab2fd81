# The Debian package, built by CPack from the install rules (hub/desktop/CMakeLists.txt):
#   cpack --config BUILD/CPackConfig.cmake -B BUILD/package      (tools/make-package.sh does it all)
# Its dependencies are worked out by dpkg-shlibdeps from the libraries the program links. It carries no
# maintainer scripts: on Debian the launcher database and the icon caches are refreshed by dpkg triggers
# that desktop-file-utils and hicolor-icon-theme hold on their folders, which fire when this package puts
# files there or takes them away.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ulvanor-hub)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Ulvanor)
set(CPACK_PACKAGE_CONTACT "${HUB_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "start window of the Ulvanor office suite")
# CPack indents these lines as the control file wants; lintian asks for less than 80 characters a line.
set(CPACK_PACKAGE_DESCRIPTION
    "Ulvanor Hub shows the Ulvanor applications installed on the computer and
starts them, lists the documents recently opened in any of them (to reopen,
star or forget), and shows the person's Ulvanor account once they have signed
in through their web browser.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ULVANOR_SITE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Links are opened in the person's browser through xdg-open; without it the Hub still runs. The page is
# drawn in Inter; without it WebKit looks for a fallback face for every weight and size of the first frame,
# which makes the window take markedly longer to show its lists.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, fonts-inter")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

# Only the package generator: a source package would be made from the build tree's folder.
set(CPACK_SOURCE_GENERATOR "")
include(CPack)

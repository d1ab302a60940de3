# Debian packages from the install rules (TetherorbInstall.cmake), one per component:
#   tetherorb           the game and its tools (component game)
#   tetherorb-services  the data service under systemd (component services)
# scripts/package.sh builds them: `cpack --config build/CPackConfig.cmake` after a build.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tetherorb)
set(CPACK_PACKAGE_VENDOR "Tetherorb developers")
set(CPACK_PACKAGE_CONTACT "${TETHERORB_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
# The install scripts see the final prefix (/usr), so the service's configuration lands in /etc.
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL game services)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TETHERORB_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_GAME_PACKAGE_NAME tetherorb)
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
# The one font the game draws all text with; OpenGL drivers and the sound device are looked up at run time.
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "fonts-wqy-microhei")
set(CPACK_DEBIAN_GAME_PACKAGE_RECOMMENDS "libgl1, libegl1, libgl1-mesa-dri")
set(tools "a diagnostic probe for the game's TCP gateways")
if(TARGET tetherorb-maptool)
    set(tools "the map authoring tool and\n${tools}")
endif()
set(CPACK_COMPONENT_GAME_DESCRIPTION
    "one-finger game: swing a ball from pillar to pillar\nA ball swings on a line from pillar to pillar while a follower sphere collects\npickups and dies on the walls. Press and hold to hold the line, release to fly,\npress again to throw a new line.\n.\nIncludes ${tools}.")

set(CPACK_DEBIAN_SERVICES_PACKAGE_NAME tetherorb-services)
set(CPACK_DEBIAN_SERVICES_PACKAGE_SECTION net)
set(CPACK_DEBIAN_SERVICES_PACKAGE_DEPENDS "adduser")
set(CPACK_DEBIAN_SERVICES_PACKAGE_SUGGESTS "postgresql")
set(CPACK_DEBIAN_SERVICES_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/packaging/debian/tetherorb-services/conffiles
    ${PROJECT_SOURCE_DIR}/packaging/debian/tetherorb-services/postinst
    ${PROJECT_SOURCE_DIR}/packaging/debian/tetherorb-services/prerm
    ${PROJECT_SOURCE_DIR}/packaging/debian/tetherorb-services/postrm)
set(CPACK_COMPONENT_SERVICES_DESCRIPTION
    "data service of the Tetherorb game\nAnswers the game over HTTP: the leaderboard, the statistics and analytics\nrecords and the ad rule file. It runs under systemd as its own system user,\nwith its SQLite database in /var/lib/tetherorb-services, or on a PostgreSQL\ndatabase shared by several service processes behind a load balancer.")

include(CPack)

# Install rules. `cmake --install build --prefix P` lays out two components, from which the Debian
# packages are also made (TetherorbPackaging.cmake):
#   game       games/tetherorb, games/tetherorb-maptool and games/tetherorb-netprobe (Debian's place for games),
#              share/tetherorb/assets (the game finds them from games/ with no option), the desktop entry,
#              the hicolor icons and the man pages
#   services   bin/tetherorb-services, its systemd unit, its configuration and man page
# Installed to /usr (the packages), the service's configuration goes to /etc/tetherorb-services, where its
# unit reads it; to any other prefix, to P/etc/tetherorb-services.
include(GNUInstallDirs)

set(TETHERORB_PACKAGE_MAINTAINER "Tetherorb developers <maintainers@users.noreply.c-seed-e98dee0f.example>"
    CACHE STRING "Maintainer named in the packages' control files and changelogs")

set(packaging ${PROJECT_SOURCE_DIR}/packaging)
set(staged ${PROJECT_BINARY_DIR}/packaging)

# --- the game and its tools ------------------------------------------------------------------------------
install(TARGETS tetherorb RUNTIME DESTINATION games COMPONENT game)
install(TARGETS tetherorb-netprobe RUNTIME DESTINATION games COMPONENT game)
set(game_man tetherorb.6 tetherorb-netprobe.1)
if(TARGET tetherorb-maptool)
    install(TARGETS tetherorb-maptool RUNTIME DESTINATION games COMPONENT game)
    list(APPEND game_man tetherorb-maptool.6)
endif()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tetherorb/assets
    COMPONENT game)
install(FILES ${packaging}/tetherorb.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT game)
install(DIRECTORY ${packaging}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons COMPONENT game)

# --- the data service ------------------------------------------------------------------------------------
install(TARGETS tetherorb-services RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT services)
set(services_man tetherorb-services.8)
install(CODE "
    if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
        set(TETHERORB_CONF_DIR \"/etc/tetherorb-services\")
    else()
        set(TETHERORB_CONF_DIR \"\${CMAKE_INSTALL_PREFIX}/etc/tetherorb-services\")
    endif()
    set(TETHERORB_BIN_DIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    foreach(file tetherorb-services.service tetherorb-services.conf)
        configure_file(\"${packaging}/systemd/\${file}.in\" \"${staged}/systemd/\${file}\" @ONLY)
    endforeach()
    file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/lib/systemd/system\" TYPE FILE
        FILES \"${staged}/systemd/tetherorb-services.service\")
    # The database URI may carry a password: only root reads the configuration (systemd passes it on).
    file(INSTALL DESTINATION \"\${TETHERORB_CONF_DIR}\" TYPE FILE
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ
        FILES \"${staged}/systemd/tetherorb-services.conf\")
    file(INSTALL DESTINATION \"\${TETHERORB_CONF_DIR}\" TYPE FILE
        FILES \"${PROJECT_SOURCE_DIR}/assets/Resources/ADRuleCfg_Android.json\")
" COMPONENT services)

# --- man pages and each package's documents, compressed as Debian wants them --------------------------------
set(compressed)
foreach(component game services)
    foreach(page IN LISTS ${component}_man)
        string(REGEX MATCH "[0-9]$" section ${page})
        add_custom_command(OUTPUT ${staged}/man/${page}.gz
            COMMAND ${CMAKE_COMMAND} -E copy ${packaging}/man/${page} ${staged}/man/${page}
            COMMAND gzip -9nf ${staged}/man/${page}
            DEPENDS ${packaging}/man/${page} VERBATIM)
        list(APPEND compressed ${staged}/man/${page}.gz)
        install(FILES ${staged}/man/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section}
            COMPONENT ${component})
    endforeach()
endforeach()

foreach(package tetherorb tetherorb-services)
    set(component game)
    if(package STREQUAL "tetherorb-services")
        set(component services)
    endif()
    set(PACKAGE ${package})
    configure_file(${packaging}/changelog.in ${staged}/doc/${package}/changelog @ONLY)
    add_custom_command(OUTPUT ${staged}/doc/${package}/changelog.gz
        COMMAND ${CMAKE_COMMAND} -E copy ${staged}/doc/${package}/changelog ${staged}/doc/${package}/changelog.tmp
        COMMAND gzip -9nf ${staged}/doc/${package}/changelog.tmp
        COMMAND ${CMAKE_COMMAND} -E rename ${staged}/doc/${package}/changelog.tmp.gz ${staged}/doc/${package}/changelog.gz
        DEPENDS ${staged}/doc/${package}/changelog VERBATIM)
    list(APPEND compressed ${staged}/doc/${package}/changelog.gz)
    install(FILES ${staged}/doc/${package}/changelog.gz ${packaging}/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endforeach()
add_custom_target(tetherorb_install_files ALL DEPENDS ${compressed})

# Everything the install rules take from the build, for scripts/package.sh and the packaging test.
add_custom_target(tetherorb_install_inputs)
add_dependencies(tetherorb_install_inputs tetherorb tetherorb-netprobe tetherorb-services tetherorb_install_files)
if(TARGET tetherorb-maptool)
    add_dependencies(tetherorb_install_inputs tetherorb-maptool)
endif()

# The version the programs show, what `cmake --install` puts where, and the Debian package that
# scripts/package builds from it (CPack, DEB generator).

# One version for everything: project(... VERSION ...) in CMakeLists.txt. Only the code that
# shows it sees the generated header, so a new version rebuilds those few files alone.
configure_file(${CMAKE_SOURCE_DIR}/common/Version.h.in ${CMAKE_BINARY_DIR}/gerado/common/Version.h @ONLY)
target_include_directories(ostrevo_batch PUBLIC ${CMAKE_BINARY_DIR}/gerado)
if(OSTREVO_GUI)
  target_include_directories(ostrevo_gui PUBLIC ${CMAKE_BINARY_DIR}/gerado)
endif()

set(OSTREVO_PACOTE conversor-farmacia-ostrevo)
set(OSTREVO_MANTENEDOR "Equipe do Conversor Farmácia Ostrevo <conversor@ostrevo.example>")
set(pacote_fontes ${CMAKE_SOURCE_DIR}/packaging)
set(pacote_gerado ${CMAKE_BINARY_DIR}/pacote)
file(MAKE_DIRECTORY ${pacote_gerado})

# Manual pages: the sections of a program's own --help become the page's sections, so the page
# and --help cannot drift apart; its version is the program's --version and its date that of the
# version in NEWS.
function(ostrevo_manual programa)
  set(saida ${pacote_gerado}/${programa}.1)
  add_custom_command(
    OUTPUT ${saida} ${saida}.gz
    COMMAND sh ${pacote_fontes}/gera-manual $<TARGET_FILE:${programa}> ${pacote_fontes}/${programa}.1.in
            ${CMAKE_SOURCE_DIR}/NEWS ${saida}
    DEPENDS ${programa} ${pacote_fontes}/gera-manual ${pacote_fontes}/${programa}.1.in ${CMAKE_SOURCE_DIR}/NEWS
    COMMENT "Manual page of ${programa}"
    VERBATIM)
  add_custom_target(manual_${programa} ALL DEPENDS ${saida} ${saida}.gz)
  install(FILES ${saida}.gz DESTINATION share/man/man1)
endfunction()

# NEWS, written for the operator, is also the package's changelog (Debian's format, gzip -9n).
add_custom_command(
  OUTPUT ${pacote_gerado}/changelog.gz
  COMMAND sh ${pacote_fontes}/gera-changelog ${CMAKE_SOURCE_DIR}/NEWS ${OSTREVO_PACOTE} ${PROJECT_VERSION}
          ${OSTREVO_MANTENEDOR} ${pacote_gerado}/changelog.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/NEWS ${pacote_fontes}/gera-changelog
  COMMENT "Package changelog from NEWS"
  VERBATIM)
add_custom_target(changelog_pacote ALL DEPENDS ${pacote_gerado}/changelog.gz)

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# Relocations read-only before the program starts, as Debian builds its own programs.
set(pacote_ligacao -Wl,-z,relro,-z,now)
target_link_options(FarmaciaOstrevoLote PRIVATE ${pacote_ligacao})
install(TARGETS FarmaciaOstrevoLote RUNTIME DESTINATION bin)
ostrevo_manual(FarmaciaOstrevoLote)
# The test that reads the runner's page reads the one of this build.
if(TARGET batch_test_manual)
  add_dependencies(batch_test_manual manual_FarmaciaOstrevoLote)
endif()
if(OSTREVO_GUI)
  target_link_options(FarmaciaOstrevo PRIVATE ${pacote_ligacao})
  install(TARGETS FarmaciaOstrevo RUNTIME DESTINATION bin)
  ostrevo_manual(FarmaciaOstrevo)
  # The applications menu's entry and the program's icon in the sizes the icon theme expects.
  install(FILES ${pacote_fontes}/${OSTREVO_PACOTE}.desktop DESTINATION share/applications)
  # The type of a Firebird file (*.fdb, *.fb in any case) the entry's MimeType= names; dpkg's
  # trigger of shared-mime-info adds it to the database.
  install(FILES ${pacote_fontes}/${OSTREVO_PACOTE}.xml DESTINATION share/mime/packages)
  foreach(lado 16 22 24 32 48 64 128 256)
    install(FILES ${pacote_fontes}/icones/${lado}.png DESTINATION share/icons/hicolor/${lado}x${lado}/apps
            RENAME ${OSTREVO_PACOTE}.png)
  endforeach()
  install(FILES ${pacote_fontes}/icones/icone.svg DESTINATION share/icons/hicolor/scalable/apps
          RENAME ${OSTREVO_PACOTE}.svg)
  # The operator's guide, as the window's help shows it.
  install(FILES ${guia_gerado}/guia-do-operador.html DESTINATION share/doc/${OSTREVO_PACOTE})
  install(FILES ${GUIA_IMAGENS} DESTINATION share/doc/${OSTREVO_PACOTE}/imagens)
  # Registered with doc-base, so documentation browsers list it.
  install(FILES ${pacote_fontes}/${OSTREVO_PACOTE}-guia.doc-base DESTINATION share/doc-base
          RENAME ${OSTREVO_PACOTE}-guia)
endif()
install(FILES ${pacote_fontes}/copyright ${pacote_gerado}/changelog.gz DESTINATION share/doc/${OSTREVO_PACOTE})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${OSTREVO_PACOTE})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${OSTREVO_MANTENEDOR})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "pharmacy master data converter to a Quelvar database file")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Moves a pharmacy's customers, suppliers, product groups, fiscal\n"
    "classifications and products from its legacy MySQL/MariaDB database into an\n"
    "existing Quelvar database file (Firebird, SQL dialect 1), opened locally\n"
    "through the embedded engine.\n"
    "\n"
    "FarmaciaOstrevo is the window (in the applications menu); FarmaciaOstrevoLote\n"
    "runs the same conversion from the command line, with a pre-flight check, a\n"
    "copy of the target taken before every run and a summary for scripts. Texts\n"
    "are in Brazilian Portuguese.")
# The libraries the programs link come from dpkg-shlibdeps (Firebird client, MariaDB client, Qt 6
# Core, Gui and Widgets with its X11 platform plugin). What they load without linking it is
# named here: the embedded Firebird engine the client opens a local file with, Qt's Brazilian
# Portuguese catalogue, the font the window's layout falls back to, and the icon theme its icon
# is found in. No MariaDB server: the source is a server elsewhere or on the machine already.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "firebird3.0-server-core, qt6-translations-l10n, fonts-dejavu-extra, hicolor-icon-theme")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "firebird3.0-utils")
include(CPack)

# Installation (cmake --install BUILD --prefix PREFIX) and the Debian package (cpack -G DEB):
# the program, its desktop entry, icons, AppStream metainfo, MIME type for *.zsr files, the
# manual page and the copyright file. The data files are configured from data/*.in with the
# version and the release date of the project.
include(GNUInstallDirs)

set(ZINSORA_MIME_TYPE "application/x-zinsora-calculation")
string(SUBSTRING "${ZINSORA_RELEASE_DATE}" 0 4 ZINSORA_RELEASE_YEAR)

set(_data ${PROJECT_SOURCE_DIR}/data)
set(_gen ${PROJECT_BINARY_DIR}/data)
configure_file(${_data}/zinsora.desktop.in ${_gen}/${ZINSORA_APP_ID}.desktop @ONLY)
configure_file(${_data}/zinsora.metainfo.xml.in ${_gen}/${ZINSORA_APP_ID}.metainfo.xml @ONLY)
configure_file(${_data}/zinsora-mime.xml.in ${_gen}/zinsora.xml @ONLY)
configure_file(${_data}/zinsora.1.in ${_gen}/zinsora.1 @ONLY)
configure_file(${_data}/copyright.in ${_gen}/copyright @ONLY)

# Debian wants manual pages compressed (reproducibly: no name, no time stamp).
find_program(GZIP_EXECUTABLE gzip REQUIRED)
add_custom_command(OUTPUT ${_gen}/zinsora.1.gz
                   COMMAND ${GZIP_EXECUTABLE} -9 -n -c ${_gen}/zinsora.1 > ${_gen}/zinsora.1.gz
                   DEPENDS ${_gen}/zinsora.1 ${_data}/zinsora.1.in
                   COMMENT "Compressing the manual page")
add_custom_target(zinsora_manpage ALL DEPENDS ${_gen}/zinsora.1.gz)

install(TARGETS zinsora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${_gen}/${ZINSORA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_gen}/${ZINSORA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${_gen}/zinsora.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(DIRECTORY ${_data}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${_gen}/zinsora.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${_gen}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package. Its dependencies are found from the libraries the program links
# (dpkg-shlibdeps); the desktop, icon and MIME caches are refreshed by the dpkg triggers of
# the packages that own them.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zinsora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "${ZINSORA_AUTHOR_NAME}")
set(CPACK_PACKAGE_CONTACT "${ZINSORA_AUTHOR_NAME} <${ZINSORA_AUTHOR_EMAIL1}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "вычисление процентов по банковским вкладам (кредитам)")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "вычисление процентов по банковским вкладам (кредитам)
 Калькулятор процентов по вкладам и кредитам: проходит историю вклада день
 за днем, капитализирует проценты в даты начисления, учитывает изменения
 ставки и пролонгации и объясняет каждую формулу. Есть расчет аннуитетного
 платежа и графика платежей по кредиту, формула процентов за период и вывод
 отчетов из командной строки (текст или JSON).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZINSORA_AUTHOR_NAME} <${ZINSORA_AUTHOR_EMAIL1}>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ZINSORA_PROGRAM_PAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The toolkit's own texts in Russian (file dialogs, standard buttons).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
include(CPack)

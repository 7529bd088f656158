# Install rules and the Debian package (CPack), included from the top
# CMakeLists.txt. Installed as
#   bin/ilvara, bin/ilvara-demo-server
#   lib/ilvara/libapp.so            found by the program through its RPATH
#   share/applications, share/metainfo, share/icons/hicolor
# The QML module Ilvara, its screens and the translations are resources inside
# libapp.so, so nothing of them lies beside it.
# Only the parts below are packaged (their component), and installing builds
# no more than they need: not the tests and benchmarks.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(ILVARA_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
set(ILVARA_APP_ID lk.ilvara.Ilvara)
set(ILVARA_ICON_SIZES 16 24 32 48 64 128 256)

set_target_properties(ilvara PROPERTIES INSTALL_RPATH "$ORIGIN/../lib/ilvara")
install(TARGETS ilvara app ilvara-demo-server COMPONENT ilvara
    RUNTIME DESTINATION bin
    LIBRARY DESTINATION lib/ilvara)

if(NOT WIN32)
  install(FILES ${ILVARA_PACKAGING_DIR}/${ILVARA_APP_ID}.desktop DESTINATION share/applications
          COMPONENT ilvara)
  install(FILES ${ILVARA_PACKAGING_DIR}/${ILVARA_APP_ID}.metainfo.xml DESTINATION share/metainfo
          COMPONENT ilvara)
  foreach(size ${ILVARA_ICON_SIZES})
    install(FILES ${ILVARA_PACKAGING_DIR}/icons/ilvara-${size}.png
            DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME ${ILVARA_APP_ID}.png
            COMPONENT ilvara)
  endforeach()
  install(FILES ${ILVARA_PACKAGING_DIR}/ilvara.svg DESTINATION share/icons/hicolor/scalable/apps
          RENAME ${ILVARA_APP_ID}.svg COMPONENT ilvara)
endif()

set(CPACK_PACKAGE_NAME ilvara)
set(CPACK_PACKAGE_VENDOR "Ilvara")
set(CPACK_PACKAGE_CONTACT "The Ilvara developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Till for small shops that keeps selling offline")
set(CPACK_PACKAGE_DESCRIPTION
    "Ilvara sells from a catalogue kept on the till, takes cash, card or account payment and prints the receipt. Every sale is stored on the till first and delivered to the business server once, whenever there is a connection.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Ilvara)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};Ilvara;ilvara;/")
set(CPACK_STRIP_FILES ON)

# The Windows installer (cpack -G NSIS or -G WIX, on Windows after windeployqt):
# a Start-menu shortcut to the program, and the icon on the installer.
set(CPACK_PACKAGE_EXECUTABLES ilvara Ilvara)
set(CPACK_NSIS_MUI_ICON ${ILVARA_PACKAGING_DIR}/ilvara.ico)
set(CPACK_NSIS_MUI_UNIICON ${ILVARA_PACKAGING_DIR}/ilvara.ico)
set(CPACK_NSIS_INSTALLED_ICON_NAME bin/ilvara.exe)
set(CPACK_WIX_PRODUCT_ICON ${ILVARA_PACKAGING_DIR}/ilvara.ico)

if(WIN32)
  set(CPACK_GENERATOR NSIS)
else()
  set(CPACK_GENERATOR DEB)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The libraries the programs link come from dpkg-shlibdeps; what is loaded at
# run time is named here: the QML modules the screens import, the SVG image
# plugin for their icons, and fonts with Sinhala and Tamil.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qml6-module-qtqml, qml6-module-qtqml-models, qml6-module-qtqml-workerscript, qml6-module-qtquick, qml6-module-qtquick-controls, qml6-module-qtquick-templates, qml6-module-qtquick-layouts, qml6-module-qtquick-window, libqt6svg6, fonts-noto-core")
# The keychain that keeps the session and the backup passphrase.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS gnome-keyring)

include(CPack)

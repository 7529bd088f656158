# The application shell: start-up, frame, gate, background work, theme, and the
# setup, sign-in and home screens.
target_sources(app PRIVATE
    app/background_work.cpp app/background_work.h
    app/command_line.cpp app/command_line.h
    app/data_lock.cpp app/data_lock.h
    app/app_services.cpp app/app_services.h
    app/app_icon.cpp app/app_icon.h
    platform/desktop_platform.cpp platform/desktop_platform.h
    platform/system_theme.cpp platform/system_theme.h
    app/ilvara_theme.cpp app/ilvara_theme.h
    features/setup/setup_model.cpp features/setup/setup_model.h
    features/login/login_model.cpp features/login/login_model.h
    features/home/home_model.cpp features/home/home_model.h
    features/home/sync_bar_model.cpp features/home/sync_bar_model.h
)
# The desktop portal's colour scheme, over the session bus (Windows reads its
# own setting in the host).
if(NOT WIN32)
  find_package(Qt6 6.4 REQUIRED COMPONENTS DBus)
  target_sources(app PRIVATE platform/portal_system_theme.cpp platform/portal_system_theme.h)
  target_link_libraries(app PRIVATE Qt6::DBus)
endif()

# The type registrar includes each header by its bare name.
target_include_directories(app PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/app ${CMAKE_CURRENT_SOURCE_DIR}/features/setup
    ${CMAKE_CURRENT_SOURCE_DIR}/features/login ${CMAKE_CURRENT_SOURCE_DIR}/features/home)

# The C++ types above register themselves (QML_ELEMENT) through the module's type registrar.
qt_target_qml_sources(app
    QML_FILES
        app/IlvaraApp.qml app/Gate.qml app/StartupFailure.qml
        app/Icon.qml app/TillButton.qml app/FilledButton.qml app/ScreenHeader.qml app/StackPage.qml app/FormFlickable.qml app/OutlinedButton.qml app/LabelledField.qml app/SnackBar.qml app/TillDialog.qml app/ConfirmDialog.qml app/SectionTitle.qml app/ChoiceRow.qml app/RowBackground.qml app/ReadAhead.qml app/LazyDialog.qml app/MadeWhenWanted.qml app/MadeLater.qml app/AfterFrame.qml
        features/setup/SetupPage.qml features/setup/LanguageChooser.qml features/setup/ShopTypeChooser.qml
        features/login/LoginPage.qml
        features/home/HomePage.qml features/home/SyncBar.qml features/home/SignInHoldDialog.qml features/home/PlaceholderPage.qml
)

file(GLOB _shell_icons RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/app/icons/*.svg)
qt_target_qml_sources(app RESOURCES ${_shell_icons})

# The shop-type icons, where the shop types name them: qrc:/icons/shop/<icon>.svg.
file(GLOB _shop_icons RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/features/setup/icons CONFIGURE_DEPENDS
     ${CMAKE_CURRENT_SOURCE_DIR}/features/setup/icons/*.svg)
list(TRANSFORM _shop_icons PREPEND features/setup/icons/)
qt_add_resources(app "shop_icons" PREFIX "/icons/shop" BASE features/setup/icons FILES ${_shop_icons})

# The program's icon, drawn once in packaging/ (packaging/make-icons makes the sizes).
file(GLOB _app_icon_sizes CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/packaging/icons/ilvara-*.png)
qt_add_resources(app "app_icon" PREFIX "/icons/ilvara" BASE ${CMAKE_SOURCE_DIR}/packaging/icons
    FILES ${_app_icon_sizes})

# The printer settings screen: the connection, the paper, the copies, the drawer and a test page.
target_sources(app PRIVATE
    features/printer/printer_settings_model.cpp features/printer/printer_settings_model.h
    features/printer/printer_choices.cpp features/printer/printer_choices.h
)
target_include_directories(app PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/features/printer)

qt_target_qml_sources(app
    QML_FILES
        features/printer/PrinterPage.qml features/printer/PrintOptions.qml features/printer/OptionRow.qml
        features/printer/InstalledPrintersSection.qml
        features/printer/NetworkPrinterSection.qml features/printer/PairedPrintersSection.qml
)

# Business: the link into the full web system.
target_sources(app PRIVATE
    features/erp/web_system_model.cpp features/erp/web_system_model.h
)
target_include_directories(app PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/features/erp)

qt_target_qml_sources(app
    QML_FILES
        features/erp/WebSystemPage.qml
)

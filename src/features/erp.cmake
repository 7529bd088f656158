# Business: today's figures, the shop's figures, the day-end reports and
# exports, and the link into the full web system.
target_sources(app PRIVATE
    features/erp/business_model.cpp features/erp/business_model.h
    features/erp/web_system_model.cpp features/erp/web_system_model.h
)
target_include_directories(app PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/features/erp)

qt_target_qml_sources(app
    QML_FILES
        features/erp/ErpPage.qml features/erp/StatGrid.qml features/erp/HourlyChart.qml
        features/erp/ReportEntry.qml features/erp/WebSystemPage.qml
)

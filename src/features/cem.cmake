# Customers: the customer picker that checkout opens.
target_sources(app PRIVATE
    features/cem/customer_picker_model.cpp features/cem/customer_picker_model.h
)
target_include_directories(app PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/features/cem)

qt_target_qml_sources(app
    QML_FILES
        features/cem/CustomerPickerPage.qml features/cem/NewCustomerDialog.qml
    RESOURCES
        features/cem/icons/person-add.svg
)

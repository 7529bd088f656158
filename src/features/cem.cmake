# Customers: the customer picker that checkout opens, and the customers tab
# (who owes, reminders, the message log).
target_sources(app PRIVATE
    features/cem/customer_picker_model.cpp features/cem/customer_picker_model.h
    features/cem/debtors_model.cpp features/cem/debtors_model.h
    features/cem/message_log_model.cpp features/cem/message_log_model.h
)
target_include_directories(app PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/features/cem)

qt_target_qml_sources(app
    QML_FILES
        features/cem/CustomerPickerPage.qml features/cem/NewCustomerDialog.qml
        features/cem/CemPage.qml features/cem/DebtorsTab.qml features/cem/DebtorRow.qml
        features/cem/ReminderDialog.qml features/cem/MessageLogTab.qml features/cem/MessageRow.qml
    RESOURCES
        features/cem/icons/person-add.svg features/cem/icons/call.svg features/cem/icons/sim.svg
        features/cem/icons/chat.svg features/cem/icons/cloud.svg
)

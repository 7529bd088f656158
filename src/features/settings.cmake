# Settings: the settings list, the SMS settings and the shop details.
target_sources(app PRIVATE
    features/settings/settings_model.cpp features/settings/settings_model.h
    features/settings/sms_settings_model.cpp features/settings/sms_settings_model.h
    features/settings/shop_profile_model.cpp features/settings/shop_profile_model.h
)
target_include_directories(app PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/features/settings)

qt_target_qml_sources(app
    QML_FILES
        features/settings/SettingsPage.qml features/settings/SettingsRow.qml
        features/settings/AccountBlock.qml
        features/settings/LanguageSheet.qml features/settings/ShopTypeSheet.qml
        features/settings/StuckSheet.qml features/settings/SignOutDialog.qml
        features/settings/SmsPage.qml
        features/settings/SignatureDialog.qml
        features/settings/ShopProfilePage.qml features/settings/LabelledArea.qml
    RESOURCES
        features/settings/icons/logout.svg features/settings/icons/edit.svg
)

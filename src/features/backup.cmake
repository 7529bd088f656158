# Backup screen: the last run, backing up now, automatic backup, the passphrase and restore.
target_sources(app PRIVATE
    features/backup/backup_page_model.cpp features/backup/backup_page_model.h
    features/backup/archive_rows.cpp features/backup/archive_rows.h
)
target_include_directories(app PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/features/backup)

qt_target_qml_sources(app
    QML_FILES
        features/backup/BackupPage.qml features/backup/BackupStatusCard.qml
        features/backup/ArchiveRow.qml features/backup/PassphraseDialog.qml features/backup/RestoreQuestions.qml features/backup/DestinationRows.qml features/backup/ProtectionRow.qml
    RESOURCES
        features/backup/icons/lock.svg features/backup/icons/lock-open.svg features/backup/icons/warning.svg
)

# Files: the saved documents, their folder's size, and clearing out old ones.
target_sources(app PRIVATE
    features/files/files_model.cpp features/files/files_model.h
    features/files/file_rows.cpp features/files/file_rows.h
)
target_include_directories(app PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/features/files)

qt_target_qml_sources(app
    QML_FILES
        features/files/FilesPage.qml features/files/FileRow.qml
)

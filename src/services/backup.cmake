# Backup: the archive, its encryption and restore; the copy on Google Drive.
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
find_package(Qt6 6.4 REQUIRED COMPONENTS NetworkAuth)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)

target_sources(app PRIVATE
    services/backup.cpp services/backup.h services/backup_restore.cpp
    services/backup_archive.cpp services/backup_archive.h
    services/backup_crypto.cpp services/backup_crypto.h
    services/durable_file.cpp services/durable_file.h
    services/drive_backup.cpp services/drive_backup.h
    services/drive_client.cpp services/drive_client.h
    services/drive_sign_in.cpp services/drive_sign_in.h
)
target_link_libraries(app PRIVATE OpenSSL::Crypto PkgConfig::LIBZIP Qt6::NetworkAuth)

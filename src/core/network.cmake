# The server client, the session and the sync engine, with the platform
# reports they use.
find_package(Qt6 REQUIRED COMPONENTS Concurrent)
target_sources(app PRIVATE
    core/network/api.cpp core/network/api.h core/network/api_exception.h
    core/session.cpp core/session.h
    platform/connectivity.cpp platform/connectivity.h
    platform/qt_connectivity.cpp platform/qt_connectivity.h
    platform/device_info.cpp platform/device_info.h
    platform/desktop_device_info.cpp platform/desktop_device_info.h
    data/sync.cpp data/sync.h
)
target_include_directories(app PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/platform)
target_link_libraries(app PUBLIC Qt6::Concurrent)

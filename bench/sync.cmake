add_executable(sync_bench sync_bench.cpp)
target_link_libraries(sync_bench PRIVATE app Qt6::Network)
target_compile_definitions(sync_bench PRIVATE DEMO_SERVER="$<TARGET_FILE:ilvara-demo-server>")
add_dependencies(sync_bench ilvara-demo-server)

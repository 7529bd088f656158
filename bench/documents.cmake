add_executable(documents_bench documents_bench.cpp)
target_include_directories(documents_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/documents)
target_link_libraries(documents_bench PRIVATE app benchmark::benchmark)

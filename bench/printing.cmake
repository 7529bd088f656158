add_executable(printing_bench printing_bench.cpp)
target_include_directories(printing_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/printing)
target_link_libraries(printing_bench PRIVATE app benchmark::benchmark Qt6::Gui ilvara_warnings)

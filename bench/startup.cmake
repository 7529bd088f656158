add_executable(startup_bench startup_bench.cpp)
target_link_libraries(startup_bench PRIVATE app Qt6::Quick Qt6::QuickControls2)

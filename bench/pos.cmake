add_executable(pos_bench pos_bench.cpp)
target_link_libraries(pos_bench PRIVATE app Qt6::Quick Qt6::QuickControls2)

add_executable(checkout_bench checkout_bench.cpp stored_sales.h timed_runs.h)
target_link_libraries(checkout_bench PRIVATE app Qt6::Quick Qt6::QuickControls2)

add_executable(backup_bench backup_bench.cpp stall_watch.h stored_sales.h timed_runs.h)
target_link_libraries(backup_bench PRIVATE app)

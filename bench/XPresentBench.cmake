# The present on X: a program of its own, since it needs the xcb platform and an X server
# (scripts/bench starts one), where gyrelle_bench runs on the offscreen platform.
find_path(XCB_BENCH_INCLUDE_DIR xcb/xcb.h REQUIRED)
find_library(XCB_BENCH_LIBRARY xcb REQUIRED)
add_executable(gyrelle_present_bench XPresentBench.cpp Patterns.cpp)
target_include_directories(gyrelle_present_bench PRIVATE ${XCB_BENCH_INCLUDE_DIR})
target_link_libraries(gyrelle_present_bench
    PRIVATE gyrelle_qt gyrelle_core gyrelle_warnings ${XCB_BENCH_LIBRARY})

# The do-nothing window scripts/bench measures the whole saver against.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
add_executable(gyrelle_idle_window IdleWindow.cpp)
target_link_libraries(gyrelle_idle_window PRIVATE Qt6::Widgets gyrelle_warnings)

# The least a saver of these patterns costs on X: the seeded ticks' own pixels stored and their
# tiles presented, at the default delay.
add_executable(gyrelle_floor_window FloorWindow.cpp PeerTicks.cpp Patterns.cpp)
target_link_libraries(gyrelle_floor_window
    PRIVATE Qt6::Gui gyrelle_core gyrelle_raster gyrelle_warnings)

# Additional clean files
cmake_minimum_required(VERSION 3.16)

if("${CONFIG}" STREQUAL "" OR "${CONFIG}" STREQUAL "Release")
  file(REMOVE_RECURSE
  "CMakeFiles/velmora-cli_autogen.dir/AutogenUsed.txt"
  "CMakeFiles/velmora-cli_autogen.dir/ParseCache.txt"
  "CMakeFiles/velmora_autogen.dir/AutogenUsed.txt"
  "CMakeFiles/velmora_autogen.dir/ParseCache.txt"
  "CMakeFiles/velmora_report_print_autogen.dir/AutogenUsed.txt"
  "CMakeFiles/velmora_report_print_autogen.dir/ParseCache.txt"
  "CMakeFiles/velmora_report_qt_autogen.dir/AutogenUsed.txt"
  "CMakeFiles/velmora_report_qt_autogen.dir/ParseCache.txt"
  "CMakeFiles/velmora_ui_autogen.dir/AutogenUsed.txt"
  "CMakeFiles/velmora_ui_autogen.dir/ParseCache.txt"
  "bench/CMakeFiles/velmora_bench_autogen.dir/AutogenUsed.txt"
  "bench/CMakeFiles/velmora_bench_autogen.dir/ParseCache.txt"
  "bench/velmora_bench_autogen"
  "velmora-cli_autogen"
  "velmora_autogen"
  "velmora_report_print_autogen"
  "velmora_report_qt_autogen"
  "velmora_ui_autogen"
  )
endif()

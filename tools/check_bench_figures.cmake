# Runs the bench in its short mode and checks that it printed every figure
# line, each with a number, and ended well. What the numbers are is the
# bench's business, not a test's.
set(expected_figures
  frame_ms_median frame_ms_p99 sim_ms_median render_ms_median bound_ms_median frame_to_bound
  match_ms_p50 match_ms_p99 match_worst_ms
  effect_start_warm_ratio effect_start_cold_ratio
  sim_ms_25 sim_ms_100 sim_ms_1000
  window_s title_s_warm title_s_cold playable_s_warm playable_s_cold
  rss_peak_mb)

execute_process(COMMAND ${BENCH} --short RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
message("${output}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "bench --short ended with ${status}: ${errors}")
endif()

# Each figure is a line of its own, the first one included.
set(output "\n${output}")
set(number "-?[0-9]+(\\.[0-9]+)?([eE][-+]?[0-9]+)?")
foreach(name ${expected_figures})
  string(REGEX MATCH "\nfigure ${name} ${number} [^ \n]+\n" line "${output}")
  if(NOT line)
    message(FATAL_ERROR "no numeric figure line for ${name}")
  endif()
endforeach()

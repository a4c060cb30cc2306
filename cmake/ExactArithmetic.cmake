# The sound must come out the same to the bit whatever instruction set a build targets. GCC fuses
# a multiply and an add into one instruction (one rounding instead of two) by default in C++
# wherever the target has fused multiply-add, so a build with -march=native or -march=x86-64-v3
# would change every filter's output. The files that make or feed the sound keep the two
# roundings. Call after trillix_strict_warnings, which sets the files' options anew.
function(trillix_exact_arithmetic)
    set_property(SOURCE ${ARGN} APPEND PROPERTY COMPILE_OPTIONS -ffp-contract=off)
endfunction()

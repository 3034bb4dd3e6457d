# Warnings are private to each of our targets; the build is kept warning-free.
function(tarvelin_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
endfunction()

# Results are compared bit for bit, so a*b + c must never be fused into one rounding, and no fast-math.
add_compile_options(-ffp-contract=off -fno-fast-math)

# Empty dependencies file for gscour_kernel_avx512.
# This may be replaced when dependencies are built.

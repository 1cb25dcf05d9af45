# Empty dependencies file for gscour_kernel_sse2.
# This may be replaced when dependencies are built.

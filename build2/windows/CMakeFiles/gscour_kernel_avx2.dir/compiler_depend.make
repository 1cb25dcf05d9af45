# Empty compiler generated dependencies file for gscour_kernel_avx2.
# This may be replaced when dependencies are built.

# Empty dependencies file for gscour_kernel_ssse3.
# This may be replaced when dependencies are built.

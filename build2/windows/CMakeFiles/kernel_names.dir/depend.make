# Empty dependencies file for kernel_names.
# This may be replaced when dependencies are built.

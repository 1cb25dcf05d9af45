# Empty dependencies file for close_fails.
# This may be replaced when dependencies are built.

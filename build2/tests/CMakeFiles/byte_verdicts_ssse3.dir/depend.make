# Empty dependencies file for byte_verdicts_ssse3.
# This may be replaced when dependencies are built.

# Empty dependencies file for byte_verdicts_avx2.
# This may be replaced when dependencies are built.

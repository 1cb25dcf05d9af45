# Empty dependencies file for byte_verdicts_sse2.
# This may be replaced when dependencies are built.

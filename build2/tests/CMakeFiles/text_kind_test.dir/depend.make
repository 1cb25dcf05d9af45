# Empty dependencies file for text_kind_test.
# This may be replaced when dependencies are built.

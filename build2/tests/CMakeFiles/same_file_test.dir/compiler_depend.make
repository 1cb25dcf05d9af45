# Empty compiler generated dependencies file for same_file_test.
# This may be replaced when dependencies are built.

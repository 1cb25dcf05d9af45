# Empty compiler generated dependencies file for command_test.
# This may be replaced when dependencies are built.

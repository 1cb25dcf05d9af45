# Empty compiler generated dependencies file for reference.
# This may be replaced when dependencies are built.

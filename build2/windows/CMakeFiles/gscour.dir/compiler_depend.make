# Empty compiler generated dependencies file for gscour.
# This may be replaced when dependencies are built.

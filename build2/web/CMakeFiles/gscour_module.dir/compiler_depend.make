# Empty compiler generated dependencies file for gscour_module.
# This may be replaced when dependencies are built.

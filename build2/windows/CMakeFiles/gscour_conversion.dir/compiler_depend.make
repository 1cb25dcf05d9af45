# Empty compiler generated dependencies file for gscour_conversion.
# This may be replaced when dependencies are built.

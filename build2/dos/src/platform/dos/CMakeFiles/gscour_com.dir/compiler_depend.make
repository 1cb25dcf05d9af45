# Empty compiler generated dependencies file for gscour_com.
# This may be replaced when dependencies are built.

# Empty custom commands generated dependencies file for gscour_dos.
# This may be replaced when dependencies are built.

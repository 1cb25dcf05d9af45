# Empty custom commands generated dependencies file for gscour_windows.
# This may be replaced when dependencies are built.

# Empty custom commands generated dependencies file for gscour_web.
# This may be replaced when dependencies are built.

# Empty custom commands generated dependencies file for gscour_page.
# This may be replaced when dependencies are built.

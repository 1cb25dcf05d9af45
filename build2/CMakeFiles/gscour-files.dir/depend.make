# Empty dependencies file for gscour-files.
# This may be replaced when dependencies are built.

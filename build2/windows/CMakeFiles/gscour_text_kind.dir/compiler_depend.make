# Empty compiler generated dependencies file for gscour_text_kind.
# This may be replaced when dependencies are built.

# Empty compiler generated dependencies file for launch_com.
# This may be replaced when dependencies are built.

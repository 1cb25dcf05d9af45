# Empty compiler generated dependencies file for launch_exe.
# This may be replaced when dependencies are built.

# Empty dependencies file for copy_com.
# This may be replaced when dependencies are built.

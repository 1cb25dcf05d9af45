set(GSCOUR_BUILT [==[/work/h-release/build2/windows/gscour.exe;/work/h-release/build2/windows/gscour-files.exe;/work/h-release/build2/windows/tests/windows/launch.exe]==])

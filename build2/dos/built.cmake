set(GSCOUR_BUILT [==[/work/h-release/build2/gscour.com;/work/h-release/build2/dos/tests/launch.com]==])

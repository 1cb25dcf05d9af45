set(GSCOUR_BUILT [==[/work/h-release/build2/web/gscour.wasm;/work/h-release/build2/web/gscour.html]==])

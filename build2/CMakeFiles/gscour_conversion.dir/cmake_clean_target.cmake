file(REMOVE_RECURSE
  "libgscour_conversion.a"
)

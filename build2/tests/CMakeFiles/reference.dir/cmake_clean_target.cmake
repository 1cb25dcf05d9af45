file(REMOVE_RECURSE
  "libreference.a"
)

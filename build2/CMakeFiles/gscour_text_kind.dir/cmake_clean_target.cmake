file(REMOVE_RECURSE
  "libgscour_text_kind.a"
)

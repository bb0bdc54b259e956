# Sourced by the shell tests that run `arbook` as a user would: `scratch_home ARBOOK SOURCE_DIR` makes
# a scratch folder (removed at exit) with `arbook` on PATH, the source tree's books and tests beside
# it, and a home and data folder of its own; `$scratch` names it.
scratch_home() {
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  mkdir -p "$scratch/bin" "$scratch/home"
  ln -s "$1" "$scratch/bin/arbook"
  ln -s "$2/books" "$scratch/books"
  ln -s "$2/tests" "$scratch/tests"
  export PATH="$scratch/bin:$PATH" HOME="$scratch/home" XDG_DATA_HOME="$scratch/home/data"
}

# Sourced by the scripts that configure a build dir: every build uses Ninja.
# vell_configure <build dir> <cmake options>...: a dir that another generator
# (make, say) configured before is set up anew, as cmake itself advises,
# instead of failing with "generator does not match".
vell_configure() {
  local dir=$1
  shift
  if [ -f "$dir/CMakeCache.txt" ] &&
    ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$dir/CMakeCache.txt"; then
    rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
  fi
  cmake -S "$(dirname "${BASH_SOURCE[0]}")/.." -B "$dir" -G Ninja "$@"
}

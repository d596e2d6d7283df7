#!/usr/bin/env bash
# Counts the mutable objects of static storage in each layer's library of a build:
#   tools/count_statics.sh [BUILD_DIR] [--list]
# (BUILD_DIR defaults to build/release.) A symbol counts when `nm -C --defined-only` gives it
# the class b, B, d, D or u; guard variables, type information, vtables, the standard library's
# and nlohmann's own symbols are left out, and so are constants: a symbol placed in a read-only
# section (.rodata, or .data.rel.ro for a constant holding addresses), and a constant built at
# start (a `const std::string`, which lands in .bss) by its name, kName or NAME_IN_CAPITALS as
# the code names every constant. A name is counted once, in the lowest layer that
# defines it (an engine inline variable that a higher layer also emits stays the engine's).
# --list prints every counted name under its layer.
set -euo pipefail
build=${1:-build/release}
list=${2:-}
layers=(engine common brixa scenes app)
declare -A libs=(
  [engine]="src/engine/libbrixa_engine.a src/engine/libbrixa_engine_sdl.a"
  [common]="src/common/libbrixa_common.a"
  [brixa]="src/brixa/libbrixa_game.a"
  [scenes]="src/scenes/libbrixa_scenes.a"
  [app]="src/app/libbrixa_app.a"
)
seen=$(mktemp)
trap 'rm -f "$seen"' EXIT
for layer in "${layers[@]}"; do
  names=$(mktemp)
  for lib in ${libs[$layer]}; do
    [[ -f $build/$lib ]] || continue
    # The read-only objects of the library, by name: the constants.
    readonly_names=$(objdump -t -C "$build/$lib" |
      awk -F'\t' '{ split($1, f, " "); sec = f[length(f)]; if (sec ~ /^\.rodata|^\.data\.rel\.ro/) { sub(/^[0-9a-f]+ /, "", $2); print $2 } }' |
      sort -u)
    nm -C --defined-only "$build/$lib" 2>/dev/null |
      awk '$2 ~ /^[bBdDu]$/ { cls = $2; $1 = ""; $2 = ""; sub(/^  /, ""); print cls "\t" $0 }' |
      grep -v -E $'\t(guard variable for |typeinfo |vtable for |VTT for |construction vtable )' |
      grep -v -E $'\t(std::|nlohmann::|__gnu_cxx::|__cxxabiv1::)' |
      while IFS=$'\t' read -r cls name; do
        if grep -qxF -- "$name" <<<"$readonly_names"; then continue; fi
        last=${name##*::}
        last=${last%%\[*}
        if [[ $last =~ ^k[A-Z] || $last =~ ^[A-Z][A-Z0-9_]*$ ]]; then continue; fi
        echo "$name"
      done >>"$names"
  done
  sort -u "$names" | comm -23 - <(sort -u "$seen") >"$names.new"
  count=$(wc -l <"$names.new")
  echo "$layer: $count"
  [[ $list == --list ]] && sed 's/^/  /' "$names.new"
  cat "$names.new" >>"$seen"
  sort -u -o "$seen" "$seen"
  rm -f "$names" "$names.new"
done

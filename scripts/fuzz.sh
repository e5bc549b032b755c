#!/usr/bin/env bash
# Construit les cibles de fuzz (clang 14, libFuzzer, ASan et UBSan) dans
# build-fuzz et mène chacune [secondes] secondes (60 par défaut) depuis son
# corpus de régression. Les découvertes vont dans build-fuzz/decouvertes/<cible>/ ;
# une entrée qui casse une cible est à copier dans tests/fuzz/corpus/<cible>/.
# Usage : scripts/fuzz.sh [secondes] [cible…]
# QUOREL_FUZZ_GRAINE=n : les mêmes mutations d'un passage à l'autre (sinon une
# graine au hasard, pour chercher plus loin).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/preparer.sh

secondes=${1:-60}
shift || true
cibles=("$@")
[ ${#cibles[@]} -gt 0 ] || cibles=(json markdown enLigne api svg theme rtf lecteur arbreax journal bureau refus fichiers liens page)
travaux=${QUOREL_TRAVAUX:-2}

source scripts/drapeaux-clang.sh
# Les lignes seules pour le débogage : les piles des découvertes se lisent, et
# la construction en coûte un quart de moins.
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -gline-tables-only -DNDEBUG" \
  -DCMAKE_CXX_COMPILER=clang++-14 -DQUOREL_FUZZ=ON -DQUOREL_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$drapeaux_clang" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build build-fuzz -j"$travaux" --target "${cibles[@]/#/fuzz_}"
# QUOREL_FUZZ_CONSTRUIRE=1 : les cibles construites, sans les mener.
[ -z "${QUOREL_FUZZ_CONSTRUIRE:-}" ] || exit 0

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Une cible : son journal dans build-fuzz/decouvertes/<cible>.journal, puis une
# ligne de bilan (exécutions, entrée la plus lente).
mener() {
  local cible=$1 decouvertes=build-fuzz/decouvertes/$1 journal=build-fuzz/decouvertes/$1.journal
  mkdir -p "$decouvertes"
  if build-fuzz/tests/fuzz/fuzz_"$cible" -max_total_time="$secondes" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$decouvertes/" -print_final_stats=1 ${QUOREL_FUZZ_GRAINE:+-seed="$QUOREL_FUZZ_GRAINE"} \
      "$decouvertes" tests/fuzz/corpus/"$cible" >"$journal" 2>&1; then
    echo "== $cible ($secondes s) : $(sed -n 's/^stat::number_of_executed_units: *//p' "$journal") exécutions," \
      "entrée la plus lente $(sed -n 's/^stat::slowest_unit_time_sec: *//p' "$journal") s"
  else
    tail -n 40 "$journal"
    echo "!! $cible : une entrée casse la cible (voir $decouvertes/ et $journal)"
    return 1
  fi
}

# QUOREL_FUZZ_ENSEMBLE=1 : toutes les cibles à la fois, une par cœur.
echec=0
if [ -n "${QUOREL_FUZZ_ENSEMBLE:-}" ]; then
  pids=()
  for cible in "${cibles[@]}"; do
    mener "$cible" &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do
    wait "$pid" || echec=1
  done
else
  for cible in "${cibles[@]}"; do
    mener "$cible" || echec=1
  done
fi
exit $echec

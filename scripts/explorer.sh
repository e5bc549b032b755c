#!/usr/bin/env bash
# Mène la marche au hasard dans le vrai programme (tests/Exploration) plus
# longtemps que la CI : des passages de graines au hasard, l'un après l'autre,
# tant que [secondes] ne sont pas passées (600 par défaut). Chaque passage qui
# échoue laisse sa graine et ses pas dans <construction>/exploration/<graine>.txt
# (l'écran et la pile des fils à côté, dans <construction>/rendus/) ; il se
# rejoue par scripts/explorer.sh 0 <graine> [pas] : une graine refait les mêmes pas.
# Usage : scripts/explorer.sh [secondes] [graine [pas]]
# QUOREL_CONSTRUCTION : le dossier de construction (build-rel par défaut ;
#   build-asan pour les sanitizers), déjà configuré ;
# QUOREL_EXPLORATION_PAS : les pas connus d'un passage (60 par défaut) ;
# QUOREL_EXPLORATION_SANS : des pas connus à laisser de côté (voir le test).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/preparer.sh

secondes=${1:-600}
graine=${2:-}
pas=${3:-${QUOREL_EXPLORATION_PAS:-60}}
construction=${QUOREL_CONSTRUCTION:-build-rel}
[ -d "$construction" ] || { echo "pas de construction dans $construction (cmake -S . -B $construction …)" >&2; exit 2; }
cmake --build "$construction" -j"${QUOREL_TRAVAUX:-3}" --target tests_exploration
programme=$construction/tests/Exploration/tests_exploration
sortie=$construction/exploration
mkdir -p "$sortie"

source scripts/environnement-de-test.sh
source scripts/son-de-test.sh
demarrer_environnement_de_test
trap 'arreter_son_de_test; arreter_environnement_de_test' EXIT
demarrer_son_de_test

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:suppressions=$(pwd)/scripts/ubsan.supp}
export QT_QPA_PLATFORM=offscreen

# Un passage : sa graine ; vrai quand il passe.
mener() {
  local g=$1 journal=$sortie/$1.txt
  echo "== graine $g, $pas pas"
  if QUOREL_EXPLORATION_GRAINE=$g QUOREL_EXPLORATION_PAS=$pas "$programme" >"$journal" 2>&1; then
    grep -F '[exploration]' "$journal" | tail -n 1
    rm -f "$journal"
    return 0
  fi
  grep -F -A 12 '[exploration] ÉCHEC' "$journal" || tail -n 40 "$journal"
  echo "!! graine $g : la marche casse le programme (voir $journal)"
  return 1
}

echec=0
if [ -n "$graine" ]; then
  mener "$graine" || echec=1
  exit $echec
fi
debut=$SECONDS
passages=0
while [ $((SECONDS - debut)) -lt "$secondes" ]; do
  g=$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')
  mener "$g" || echec=1
  passages=$((passages + 1))
done
echo "== $passages passage(s) en $((SECONDS - debut)) s ; les échecs dans $sortie/"
exit $echec

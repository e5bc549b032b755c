#!/usr/bin/env bash
# Mène la marche au hasard dans le vrai programme (tests/Exploration) plus
# longtemps que la CI : des passages de graines au hasard, l'un après l'autre,
# jusqu'à ce que [secondes] soient passées (600 par défaut). Chaque passage qui
# échoue laisse sa graine et ses pas dans <construction>/exploration/<graine>.txt
# (l'écran et la pile des fils à côté, dans <construction>/rendus/) ; il se
# rejoue par scripts/explorer.sh <secondes> <graine>.
# Usage : scripts/explorer.sh [secondes] [graine]
# QUOREL_CONSTRUCTION : le dossier de construction (build-rel par défaut ;
#   build-asan pour les sanitizers), déjà configuré ;
# QUOREL_EXPLORATION_PASSAGE : la durée d'un passage (300 s par défaut) ;
# QUOREL_EXPLORATION_SANS : des pas connus à laisser de côté (voir le test).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/preparer.sh

secondes=${1:-600}
graine=${2:-}
construction=${QUOREL_CONSTRUCTION:-build-rel}
passage=${QUOREL_EXPLORATION_PASSAGE:-300}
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

# Un passage : sa graine, sa durée ; vrai quand il passe.
mener() {
  local g=$1 s=$2 journal=$sortie/$1.txt
  echo "== graine $g, $s s"
  if QUOREL_EXPLORATION_GRAINE=$g QUOREL_EXPLORATION_SECONDES=$s "$programme" >"$journal" 2>&1; then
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
  mener "$graine" "$secondes" || echec=1
  exit $echec
fi
debut=$SECONDS
passages=0
while [ $((SECONDS - debut)) -lt "$secondes" ]; do
  reste=$((secondes - (SECONDS - debut)))
  # Le lancement et l'entrée prennent une minute : un passage trop court ne marche pas.
  [ "$reste" -ge 60 ] || break
  g=$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')
  mener "$g" $((reste < passage ? reste : passage)) || echec=1
  passages=$((passages + 1))
done
echo "== $passages passage(s) en $((SECONDS - debut)) s ; les échecs dans $sortie/"
exit $echec

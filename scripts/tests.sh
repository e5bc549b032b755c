#!/usr/bin/env bash
# Tout pour les tests sur une Debian 12 neuve : paquets, une construction sous
# AddressSanitizer et UBSan dans l'optimisation des utilisateurs, tous les tests,
# puis un court passage de fuzz.
#   scripts/tests.sh                      tout
#   QUOREL_SANS_ASAN=1 scripts/tests.sh   sans les sanitizers (construction plus rapide)
#   QUOREL_SANS_FUZZ=1 scripts/tests.sh   sans le passage de fuzz
set -euo pipefail
racine=$(cd "$(dirname "$0")/.." && pwd)
cd "$racine"

source scripts/preparer.sh
coeurs=$(nproc)

# Une seule construction, optimisée comme celle des utilisateurs (RelWithDebInfo,
# -O2 et NDEBUG ; des informations de débogage réduites) : les sanitizers y voient
# tout le code, visuel compris, tel qu'il tourne chez eux.
sanitizers=ON
[ -z "${QUOREL_SANS_ASAN:-}" ] || sanitizers=OFF
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DQUOREL_SANITIZERS=$sanitizers -DQUOREL_BENCH=OFF >/dev/null
cmake --build build -j "$coeurs"

# Les tests du son et du bureau ont leur propre bus D-Bus et leur serveur de son.
source scripts/environnement-de-test.sh
source scripts/son-de-test.sh
demarrer_environnement_de_test
trap 'arreter_son_de_test; arreter_environnement_de_test' EXIT
demarrer_son_de_test

(cd build && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
   ctest --output-on-failure -j "$coeurs" -LE temps-reel)
# Les instants mesurés sur le vrai serveur de son, seuls : un cycle perdu en
# chemin peut décaler pour de bon la suite d'un quantum ; un échec se rejoue.
(cd build && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
   ctest --output-on-failure -L temps-reel --repeat until-pass:3)

# Chaque cible de fuzz, un court moment, depuis son corpus de régression, d'une
# graine fixe : ce passage rejoue les mêmes mutations ; chercher plus loin, c'est
# scripts/fuzz.sh sans graine, plus longtemps.
if [ -z "${QUOREL_SANS_FUZZ:-}" ]; then
  QUOREL_FUZZ_GRAINE=${QUOREL_FUZZ_GRAINE:-1} QUOREL_TRAVAUX=$coeurs QUOREL_FUZZ_ENSEMBLE=1 bash scripts/fuzz.sh "${QUOREL_FUZZ_SECONDES:-20}"
fi

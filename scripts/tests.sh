#!/usr/bin/env bash
# Tout pour les tests sur une Debian 12 neuve : paquets, construction, tests,
# puis le code non visuel et ses tests sous AddressSanitizer et UBSan.
#   scripts/tests.sh            tout
#   QUOREL_SANS_ASAN=1 scripts/tests.sh   sans la passe des sanitizers
set -euo pipefail
racine=$(cd "$(dirname "$0")/.." && pwd)
cd "$racine"

source scripts/preparer.sh
coeurs=$(nproc)

construire() {  # dossier, options cmake…
  local dossier=$1; shift
  cmake -S . -B "$dossier" -G Ninja "$@" >/dev/null
  cmake --build "$dossier" -j "$coeurs"
}

# Les tests du son et du bureau ont leur propre bus D-Bus et leur serveur de son.
source scripts/environnement-de-test.sh
source scripts/son-de-test.sh
demarrer_environnement_de_test
trap 'arreter_son_de_test; arreter_environnement_de_test' EXIT
demarrer_son_de_test

construire build -DQUOREL_BENCH=OFF
(cd build && ctest --output-on-failure -j "$coeurs")

if [ -z "${QUOREL_SANS_ASAN:-}" ]; then
  construire build-asan -DCMAKE_BUILD_TYPE=Debug -DQUOREL_SANITIZERS=ON -DQUOREL_NON_VISUEL=ON -DQUOREL_BENCH=OFF
  (cd build-asan && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
     ctest --output-on-failure -j "$coeurs")
fi

#!/usr/bin/env bash
# Mène une commande dans un environnement de test à elle (bus de session,
# écran Xvfb et son gestionnaire de fenêtres, serveur de son), arrêté après :
#   scripts/dans-l-environnement-de-test.sh build-rel/tests/Parcours/tests_parcours --gtest_filter='Frappe*'
# Plusieurs peuvent tourner à la fois, chacune dans le sien.
set -euo pipefail
racine=$(cd "$(dirname "$0")/.." && pwd)
source "$racine/scripts/environnement-de-test.sh"
source "$racine/scripts/son-de-test.sh"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:suppressions=$racine/scripts/ubsan.supp}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
demarrer_environnement_de_test
trap 'arreter_son_de_test; arreter_environnement_de_test' EXIT
demarrer_son_de_test
"$@"

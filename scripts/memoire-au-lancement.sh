#!/usr/bin/env bash
# La mémoire résidente de pointe du vrai programme (build-rel), lancé hors
# écran avec ses dossiers (XDG) dans <dossier>, sans service joignable, après
# [secondes] (25 par défaut) ; à mener dans l'environnement des tests :
#   scripts/dans-l-environnement-de-test.sh scripts/memoire-au-lancement.sh <dossier> [secondes]
# Pour comparer : un dossier vide, puis le même où l'on a posé ce qu'on éprouve
# (une attente.json creuse de 1 Gio dans donnees/Quorel/boite-partage/partage…).
set -euo pipefail
racine=$(cd "$(dirname "$0")/.." && pwd)
dossier=$(cd "$1" && pwd)
secondes=${2:-25}
export QTWEBENGINE_DISABLE_SANDBOX=1 QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu QT_QPA_PLATFORM=offscreen
export XDG_DATA_HOME=$dossier/donnees XDG_CONFIG_HOME=$dossier/config XDG_STATE_HOME=$dossier/etat
export XDG_CACHE_HOME=$dossier/cache QUOREL_SERVEUR=http://127.0.0.1:9
"${QUOREL_CONSTRUCTION:-$racine/build-rel}/App/quorel" >"$dossier/sortie.txt" 2>&1 &
pid=$!
sleep "$secondes"
if ! grep -E '^VmHWM' "/proc/$pid/status"; then
  echo "le programme s'est arrêté : $dossier/sortie.txt" >&2
  exit 1
fi
kill -TERM "$pid"
wait "$pid" || true

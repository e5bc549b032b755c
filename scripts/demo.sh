#!/usr/bin/env bash
# Lance la doublure du service avec un compte de démonstration, sur une Debian 12
# neuve : paquets, construction, puis le serveur sur http://127.0.0.1:8765.
#   QUOREL_DEMO_EMAIL, QUOREL_DEMO_MOT_DE_PASSE : le compte (sinon un mot de passe tiré au sort)
#   QUOREL_DEMO_PORT : le port (8765 par défaut)
set -euo pipefail
racine=$(cd "$(dirname "$0")/.." && pwd)
cd "$racine"

source scripts/preparer.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$(nproc)" --target quorel-serveur-local quorel

export QUOREL_DEMO_EMAIL=${QUOREL_DEMO_EMAIL:-demo@quorel.test}
if [ -z "${QUOREL_DEMO_MOT_DE_PASSE:-}" ]; then
  QUOREL_DEMO_MOT_DE_PASSE=$(head -c 12 /dev/urandom | base64 | tr -d '/+=')
  echo "Compte de démonstration : $QUOREL_DEMO_EMAIL, mot de passe $QUOREL_DEMO_MOT_DE_PASSE"
fi
export QUOREL_DEMO_MOT_DE_PASSE
echo "Pour y brancher l'application : QUOREL_SERVEUR=http://127.0.0.1:${QUOREL_DEMO_PORT:-8765} build/App/quorel"
# Les options de démonstration passent telles quelles : --organisation NOM, --candidature NOM,
# --accord-ia, --fournisseurs LISTE, --deux-facteurs (voir quorel-serveur-local --aide).
exec build/ServeurLocal/quorel-serveur-local --port "${QUOREL_DEMO_PORT:-8765}" "$@"

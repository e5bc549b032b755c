#!/usr/bin/env bash
# Ouvre l'application contre la doublure du service, avec un compte de
# démonstration, sur une Debian 12 neuve : paquets, construction, la doublure
# sur http://127.0.0.1:8765 (et son flux des versions, que lit cette construction),
# puis l'application ; la doublure s'arrête avec elle.
#   QUOREL_DEMO_SERVEUR_SEUL=1 : la doublure seule, au premier plan
#   QUOREL_DEMO_EMAIL, QUOREL_DEMO_MOT_DE_PASSE : le compte (sinon un mot de passe tiré au sort
#     au premier lancement, gardé dans le dossier de la doublure et repris ensuite)
#   QUOREL_DEMO_NOM : le nom affiché du compte (Camille Martin par défaut)
#   QUOREL_DEMO_PORT : le port (8765 par défaut)
# La doublure garde tout (notes, conversations, session ouverte…) d'un lancement
# à l'autre dans ${XDG_DATA_HOME:-~/.local/share}/quorel-serveur-local/magasin.json ;
# scripts/demo.sh --vide repart de rien. Un magasin vide reçoit une bibliothèque de
# démonstration (dossiers, notes, un projet, des conversations, des annonces).
set -euo pipefail
racine=$(cd "$(dirname "$0")/.." && pwd)
cd "$racine"

source scripts/preparer.sh
port=${QUOREL_DEMO_PORT:-8765}
export QUOREL_DEMO_EMAIL=${QUOREL_DEMO_EMAIL:-demo@quorel.test}
export QUOREL_DEMO_NOM=${QUOREL_DEMO_NOM:-Camille Martin}
dossier_doublure=${XDG_DATA_HOME:-$HOME/.local/share}/quorel-serveur-local
magasin=$dossier_doublure/magasin.json
source scripts/mot-de-passe-demo.sh
if [ -n "${QUOREL_DEMO_MOT_DE_PASSE:-}" ]; then
  compte="Compte de démonstration : $QUOREL_DEMO_EMAIL, mot de passe celui de QUOREL_DEMO_MOT_DE_PASSE"
else
  QUOREL_DEMO_MOT_DE_PASSE=$(mot_de_passe_demo "$dossier_doublure")
  compte="Compte de démonstration : $QUOREL_DEMO_EMAIL, mot de passe $QUOREL_DEMO_MOT_DE_PASSE
  (gardé dans $dossier_doublure/mot-de-passe-demo d'un lancement à l'autre)"
fi
export QUOREL_DEMO_MOT_DE_PASSE
echo "$compte"
# Hors du dossier des tests, qui se construit sous les sanitizers. Le flux des
# versions de cette construction est celui de la doublure.
cmake -S . -B build-app -G Ninja -DQUOREL_FLUX_MISES_A_JOUR="http://127.0.0.1:$port/mises-a-jour/flux.json" >/dev/null
cmake --build build-app -j "$(nproc)" --target quorel-serveur-local quorel

# Les pages web des notes : le bac à sable du moteur refuse de tourner sous root.
if [ "$(id -u)" = 0 ]; then
  export QTWEBENGINE_DISABLE_SANDBOX=1
fi
# Les options de démonstration passent telles quelles : --organisation NOM, --candidature NOM,
# --accord-ia, --fournisseurs LISTE, --deux-facteurs, --vide (voir quorel-serveur-local --aide).
if [ -n "${QUOREL_DEMO_SERVEUR_SEUL:-}" ]; then
  echo "$compte"
  echo "Pour y brancher l'application : QUOREL_SERVEUR=http://127.0.0.1:$port build-app/App/quorel"
  exec build-app/ServeurLocal/quorel-serveur-local --port "$port" --magasin "$magasin" --bibliotheque "$@"
fi
# L'entrée de bureau de cette construction reçoit les liens « quorel: » (retours
# du navigateur, partages) et les mène à l'application branchée sur la doublure.
entrees=${XDG_DATA_HOME:-$HOME/.local/share}/applications
mkdir -p "$entrees"
sed -e "s|^Exec=quorel |Exec=env QUOREL_SERVEUR=http://127.0.0.1:$port $racine/build-app/App/quorel |" \
  -e "s|^TryExec=quorel$|TryExec=$racine/build-app/App/quorel|" \
  App/quorel.desktop >"$entrees/fr.quorel.assistant.desktop"
if command -v xdg-mime >/dev/null 2>&1; then
  xdg-mime default fr.quorel.assistant.desktop x-scheme-handler/quorel x-scheme-handler/quorel-partage || true
fi
build-app/ServeurLocal/quorel-serveur-local --port "$port" --magasin "$magasin" --bibliotheque "$@" &
serveur=$!
trap 'kill "$serveur" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
  kill -0 "$serveur" 2>/dev/null || { echo "la doublure n'a pas démarré" >&2; exit 1; }
  sleep 0.1
done
# Redit juste avant la fenêtre : la construction a pu l'enfouir sous ses lignes.
echo "$compte"
QUOREL_SERVEUR="http://127.0.0.1:$port" build-app/App/quorel

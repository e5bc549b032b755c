#!/usr/bin/env bash
# Le coût d'une construction, lu dans son .ninja_log : le total des secondes de
# compilation et les dix unités de traduction les plus lourdes.
#   scripts/cout-construction.sh [dossier]     (build par défaut)
# Une unité reconstruite plusieurs fois compte pour sa dernière construction ;
# une reprise de ccache compte pour le temps de la reprise.
set -euo pipefail
dossier=${1:-build}
journal=$dossier/.ninja_log
[ -f "$journal" ] || { echo "pas de $journal" >&2; exit 1; }

python3 - "$journal" <<'PY'
import sys

# Colonnes : début (ms), fin (ms), date, sortie, empreinte de la commande.
derniere = {}
with open(sys.argv[1], encoding="utf-8", errors="replace") as f:
    for ligne in f:
        if ligne.startswith("#"):
            continue
        champs = ligne.rstrip("\n").split("\t")
        if len(champs) < 5:
            continue
        debut, fin, _, sortie = int(champs[0]), int(champs[1]), champs[2], champs[3]
        derniere[sortie] = (fin - debut) / 1000.0

compilations = {s: d for s, d in derniere.items() if s.endswith((".o", ".gch"))}
total = sum(compilations.values())
print(f"Compilation : {total:.1f} s pour {len(compilations)} unités")
print("Les dix plus lourdes :")
for sortie, duree in sorted(compilations.items(), key=lambda e: -e[1])[:10]:
    print(f"  {duree:8.1f} s  {sortie}")
PY

#!/usr/bin/env bash
# Le coût d'une construction, lu dans son .ninja_log : le total des secondes de
# compilation, par genre d'unité, celui des liaisons et les dix unités de
# traduction les plus lourdes. Ce sont des durées, pas du calcul : sur une
# machine chargée, le calcul se mesure par /usr/bin/time autour de cmake --build.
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

# Par genre : les sources du code, celles des tests, les unités de moc, les
# en-têtes précompilés ; puis les liaisons des programmes et bibliothèques.
def genre(sortie):
    if sortie.endswith(".gch"):
        return "en-têtes précompilés"
    if "_autogen/" in sortie or "/.rcc/" in sortie:
        return "moc et ressources"
    if sortie.startswith(("tests/", "bench/")):
        return sortie.split("/")[0]
    return "code"
genres = {}
for sortie, duree in compilations.items():
    g = genre(sortie)
    genres[g] = genres.get(g, 0.0) + duree
for g, duree in sorted(genres.items(), key=lambda e: -e[1]):
    print(f"  {duree:8.1f} s  {g}")
liaisons = {s: d for s, d in derniere.items()
            if not s.endswith((".o", ".gch", ".a", "timestamp", ".cpp", ".h")) and "autogen" not in s
            and not s.startswith("/")}
print(f"Liaisons : {sum(liaisons.values()):.1f} s pour {len(liaisons)} cibles")
print("Les dix plus lourdes :")
for sortie, duree in sorted(compilations.items(), key=lambda e: -e[1])[:10]:
    print(f"  {duree:8.1f} s  {sortie}")
PY

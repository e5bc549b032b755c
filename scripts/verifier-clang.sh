#!/usr/bin/env bash
# L'arbre entier, tests et bancs compris, compilé par clang 14 aux options du
# fuzz : les cibles de fuzz construites dans build-fuzz (scripts/fuzz.sh), puis
# chaque autre unité de build/, une fois ce qu'elle lit produit (le moc des
# bancs, qui ne s'y construisent pas), vérifiée sans rien produire
# (scripts/verifier-clang.py).
#   scripts/verifier-clang.sh [construction, build par défaut]
#   QUOREL_TRAVAUX : le nombre de travaux (2)
set -euo pipefail
cd "$(dirname "$0")/.."
construction=${1:-build}
travaux=${QUOREL_TRAVAUX:-2}
QUOREL_FUZZ_CONSTRUIRE=1 bash scripts/fuzz.sh
mapfile -t generes < <(ninja -C "$construction" -t targets all | sed -n 's/^\(bench\/[^:]*\): CUSTOM_COMMAND.*/\1/p' |
  grep -v '\.util$' || true)
[ ${#generes[@]} -eq 0 ] || ninja -C "$construction" -j "$travaux" "${generes[@]}" >/dev/null
source scripts/drapeaux-clang.sh
QUOREL_DRAPEAUX_CLANG=$drapeaux_clang python3 scripts/verifier-clang.py "$construction" "$travaux" build-fuzz

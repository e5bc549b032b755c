#!/usr/bin/env bash
# La CI telle qu'une petite machine la vit : `.ci/run` depuis un clone neuf du
# dernier commit, un cache du compilateur vide, sur les premiers cœurs seulement.
#   scripts/mesurer-ci.sh          sur 2 cœurs
#   scripts/mesurer-ci.sh 0        sur tous les cœurs
# Le journal va dans /tmp/quorel-ci-<cœurs>-<date>.log ; la dernière ligne dit la durée.
set -euo pipefail
racine=$(cd "$(dirname "$0")/.." && pwd)
coeurs=${1:-2}
quand=$(date +%Y%m%d-%H%M%S)
travail=$(mktemp -d /tmp/quorel-ci-XXXXXX)
journal=/tmp/quorel-ci-$coeurs-$quand.log
git clone -q "$racine" "$travail/depot"
mkdir -p "$travail/cache"
cd "$travail/depot"
debut=$(date +%s)
etat=0
if [ "$coeurs" -gt 0 ]; then
  CCACHE_DIR=$travail/cache taskset -c "0-$((coeurs - 1))" bash .ci/run >"$journal" 2>&1 || etat=$?
else
  CCACHE_DIR=$travail/cache bash .ci/run >"$journal" 2>&1 || etat=$?
fi
fin=$(date +%s)
echo "mesure : $(git log -1 --format=%h), ${coeurs/#0/tous les} cœurs, cache vide : $(( (fin - debut) / 60 )) min $(( (fin - debut) % 60 )) s, sortie $etat" | tee -a "$journal"
# Ce qui dit où le temps est passé reste à côté du journal : les temps de chaque
# objet et de chaque cas.
traces=${journal%.log}
mkdir -p "$traces"
cp build/.ninja_log "$traces/ninja-build.log" 2>/dev/null || true
cp build-fuzz/.ninja_log "$traces/ninja-fuzz.log" 2>/dev/null || true
cp build/tests-*.log build/Testing/Temporary/LastTest*.log "$traces/" 2>/dev/null || true
echo "journal : $journal (traces dans $traces)"
cd /
rm -rf "$travail"
exit "$etat"
